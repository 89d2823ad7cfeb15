#pragma once
// The conversation box of the in-game scene, made once by the scene.
// Minimal: whether the box is shown, its per-frame step, opening it with pages (the page texts of
// the locale keys taken in, the portrait name, voices, diary entry and chatter sound kept as
// given), with or without the accept and deny answers, the answer, and closing it (the close
// callback runs once); drawing the pages and portrait, revealing letters, sounds, answer buttons
// and the hero's "dialog" lock are not here yet.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Callback.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace platform::engine {
class EngineSound;
}

namespace gui {

class Dialog : public platform::core::Object {
    PM_CLASS(Dialog)
public:
    Dialog() = default;

    /// The per-frame step while the box is shown.
    void update() {}
    /// Closes the box and hides the in-game scene's coin counter; the close callback runs once.
    void hide();
    /// Opens the box like show, with accept and deny; `accepted` is cleared.
    void showAccept(const std::vector<std::string>& texts, const std::string& icon);
    /// Opens a conversation with the pages and the portrait name; nothing while shown. The texts
    /// of the page keys (context "auto") replace the pages at their index, the list growing when
    /// there are more keys.
    void show(std::vector<std::string> texts, const std::string& icon);
    void setVoices(const std::vector<std::shared_ptr<platform::engine::EngineSound>>& list) { voices = list; }
    void setDiary(const std::string& name) { diary = name; }
    void setLocaleKeys(const std::vector<std::string>& list) { keys = list; }

    /// The box is on screen.
    bool shown = false;
    /// A conversation is under way: no other may start.
    bool busy = false;
    /// The accept answer was chosen.
    bool accepted = false;
    /// Runs once when the box has gone.
    platform::core::Callback<> onComplete;
    /// The pages of the conversation under way.
    std::vector<std::string> texts;
    /// The page keys set by setLocaleKeys.
    std::optional<std::vector<std::string>> keys;
    /// The portrait's name.
    std::string iconName;
    /// The lines and portrait shown (the pages and the portrait's name).
    std::vector<std::string> lines;
    std::string portrait;
    std::optional<std::vector<std::shared_ptr<platform::engine::EngineSound>>> voices;
    std::optional<std::string> diary;
    /// The chatter sound of the next page.
    std::string dialogSound = "dialog";
};

}  // namespace gui
