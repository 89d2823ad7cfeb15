#pragma once
// The single focus controller of every menu and of the HUD.
// Minimal: the frame clears and steps it; focus, navigation and modal layers are not here yet.

#include "platform/core/ClassBuilder.hpp"

namespace gui {

class GuiController : public platform::core::Object {
    PM_CLASS(GuiController)
public:
    GuiController() = default;

    /// Drops every active selectable and modal layer (called when the scene switches).
    virtual void clear() {}
    /// The controller's step of one frame, after the engine update.
    virtual void update() {}
};

}  // namespace gui
