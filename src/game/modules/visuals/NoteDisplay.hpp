#pragma once
// The found-note overlay of the in-game scene: a parchment picture with a word-wrapped text and a
// one-pixel shadow under it, shown while the backdrop darkens and the hero is held ("note"). It
// closes after 5 seconds or on the player's next press (jump, back, the pad's B button, a mouse
// button), then unlocks the diary entry that came with the note and releases the hero on the
// next frame. The scene makes one for its whole life, on an entity of its own whose graphic is the
// note and whose `visible` flag is the note's open state. No saved fields of its own.
//
// Opening a note that is already open only replaces its text and diary entry and restarts its
// timer: the colour to return to stays the one from before the first note. Closing a closed note
// does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/modules/Module.hpp"

namespace render {
class BlitText;
}

namespace modules::visuals {

class NoteDisplay : public Module {
    PM_CLASS(NoteDisplay)
public:
    static constexpr const char* FONT = "hangyaboly";
    static constexpr const char* BACKGROUND = "assets/gui/diary/note_bg.png";
    static constexpr int CANVAS_WIDTH = 220;
    static constexpr int CANVAS_HEIGHT = 64;
    static constexpr std::uint32_t DARK_COLOR = 0x0A0708;
    static constexpr double OPEN_TIME = 5.0;
    static constexpr const char* LOCK = "note";

    NoteDisplay() = default;

    /// Makes both texts and the note picture (the parchment only when the atlas holds it) and
    /// hides the note.
    void init() override;
    /// Counts the open time down and closes the note when it runs out or the player presses on.
    void update() override;
    /// Closes an open note on the player's press to go on, which it takes: the in-game scene asks
    /// before its menu hotkeys, so Escape or C that closes a note does not also pause. True when
    /// the note closed.
    bool closeOnPress();

    /// Opens the note with the text, holding the hero; `diary` (may be empty) is unlocked on close.
    void show(const std::string& text, const std::optional<std::string>& diary);
    /// Closes an open note: the backdrop back, the diary entry unlocked, the hero released on the
    /// next frame.
    void hide();
    /// Releases the hero's "note" lock.
    void unlockPlayer();
    /// The note is on screen.
    bool isOpen() const;

    std::shared_ptr<render::BlitText> txt;
    std::shared_ptr<render::BlitText> shadow;
    std::optional<std::string> diary;
    double _t = 0;
    std::uint32_t restoreColor = 0;
};

}  // namespace modules::visuals
