#pragma once
// The banner of the in-game scene: a strip of text near the top of the screen that slides in
// from the left, stays for a time that grows with the length of the text, and slides out to the
// right. Its letters take a three-colour pattern that restarts at every word.
//
// Phases (_t): -1 before the first text and while sliding in; 0 and up while shown (seconds
// since the slide-in ended); -2 while sliding out and after it.
//
// Registered as "objects.TextDisplay".

#include <memory>
#include <string>

#include "game/render/BlitText.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineNumTween.hpp"

namespace objects {

class TextDisplay : public platform::engine::EngineEntity {
    PM_CLASS(TextDisplay)
public:
    static constexpr double TEXT_APPEAR_TIME = 1.0;
    static constexpr double MIN_DISPLAY_TIME = 4.0;
    static constexpr double MAX_DISPLAY_TIME = 6.0;
    /// Seconds of display per code point, held between the two bounds above.
    static constexpr double TIME_PER_CHARACTER = 0.05;
    /// Letter colours (0xRRGGBB) by colour index.
    static constexpr int COLORS[3] = {0x68A941, 0x1E8BD8, 0xFBC52A};

    TextDisplay();

    /// Shows the text: replaces the old one at once and slides the banner in from the left.
    void display(const std::string& text);
    void update() override;
    /// The end of a slide.
    void onMoveComplete(platform::engine::EngineTween& tween);

    /// How long a text of that many code points stays.
    static double displayTimeFor(std::size_t codePoints);

    std::string text;
    std::shared_ptr<render::BlitText> txt;
    bool busy = false;
    std::shared_ptr<platform::engine::EngineNumTween> motion;
    double _t = -1;
    double displayTime = 0;
};

}  // namespace objects
