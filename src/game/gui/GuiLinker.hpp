#pragma once
// Gives the elements of a screen their keyboard/pad neighbours from the positions of their
// hitboxes and makes them reachable. A screen opens a collection with `begin` (a new screen) or
// `beginLayer` (a modal popup), appends its elements to `buttons` and closes it with `end`.
//
// `end` sorts the elements by the truncated difference of their tops (so tops less than a pixel
// apart count as equal; ties keep the order of appending), then gives each element, per
// direction, the nearest element lying wholly on that side of it, measured between the facing
// edge midpoints; a link is only overwritten when a neighbour is found. Elements are activated
// in sorted order.

#include <memory>
#include <optional>
#include <vector>

#include "game/gui/components/ButtonComponent.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace gui {

class GuiLinker : public platform::core::Object {
    PM_CLASS(GuiLinker)
public:
    using ButtonList = std::vector<std::shared_ptr<components::ButtonComponent>>;

    /// A new collection for a new screen: the controller is cleared.
    static void begin();
    /// A new collection for a modal popup: the controller pushes a layer.
    static void beginLayer();
    /// Links and activates the collected elements and ends the collection.
    static void end();
    /// The integer part of a's top minus b's top.
    static int sort(const components::ButtonComponent& a, const components::ButtonComponent& b);

    /// The collection; none outside begin .. end.
    static inline std::optional<ButtonList> buttons;
};

}  // namespace gui
