#pragma once
// The conversation box of the in-game scene, made once by the scene.
// Minimal: whether the box is shown, its per-frame step and closing it; its pages, portraits,
// voices, answers and the hero's "dialog" lock are not here yet, so nothing opens it.

#include "platform/core/ClassBuilder.hpp"

namespace gui {

class Dialog : public platform::core::Object {
    PM_CLASS(Dialog)
public:
    Dialog() = default;

    /// The per-frame step while the box is shown.
    void update() {}
    /// Closes the box and hides the in-game scene's coin counter.
    void hide();

    /// The box is on screen.
    bool shown = false;
};

}  // namespace gui
