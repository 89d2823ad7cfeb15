#pragma once
// The conversation box of the in-game scene, made once by the scene.
// Minimal: whether the box is shown, opening it with its lines and portrait (with or without the
// accept and deny answers), the answer and the completion callback, its per-frame step and
// closing it; its pages on screen, portraits, voices, answer buttons and the hero's "dialog" lock
// are not here yet.

#include <string>
#include <vector>

#include "platform/core/Callback.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace gui {

class Dialog : public platform::core::Object {
    PM_CLASS(Dialog)
public:
    Dialog() = default;

    /// The per-frame step while the box is shown.
    void update() {}
    /// Opens the box with the lines and the portrait, with next and close.
    void show(const std::vector<std::string>& lines, const std::string& portrait);
    /// Opens the box with the lines and the portrait, with accept and deny; `accepted` is cleared.
    void showAccept(const std::vector<std::string>& lines, const std::string& portrait);
    /// Closes the box and hides the in-game scene's coin counter, then calls `onComplete` once
    /// (cleared before the call).
    void hide();

    /// The box is on screen.
    bool shown = false;
    /// A conversation is running.
    bool busy = false;
    /// The accept answer was chosen.
    bool accepted = false;
    /// Called once when the box closes; callers set it right after opening the box.
    platform::core::Callback<> onComplete;
    /// The lines and portrait shown.
    std::vector<std::string> lines;
    std::string portrait;
};

}  // namespace gui
