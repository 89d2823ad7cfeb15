#pragma once
// The saved state of the layer below a modal layer of the focus controller: its reachable set in
// activation order, its two flags and the element that had the focus when the layer was pushed.

#include <memory>
#include <vector>

#include "game/gui/ISelectable.hpp"

namespace gui {

/// One reachable element: its registered hitbox and the element.
struct ActiveEntry {
    std::shared_ptr<platform::display::Rect> rect;
    ISelectable* element = nullptr;
};

struct GuiLayer {
    /// The reachable set, in the order its elements were activated.
    std::vector<ActiveEntry> order;
    bool deselectable = true;
    bool leftRightAllowed = true;
    /// The focused element when the layer above was pushed, or null.
    ISelectable* hover = nullptr;
};

}  // namespace gui
