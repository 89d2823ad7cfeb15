/*
 * Runs the in-game banner. display fills the text with per-letter colour runs, sets the display
 * time and starts the slide-in tween. update copies the tween into the text's x and counts the
 * display time. onMoveComplete, called at each slide's end, moves between phases. _t tells the two
 * slides apart.
 */
#include "game/objects/TextDisplay.hpp"

#include <algorithm>
#include <vector>

#include "game/render/TextPieceFormat.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace objects {

using platform::core::Arguments;
using platform::core::Callback;
using platform::core::Value;
using platform::engine::EngineTween;

PM_REGISTER_CLASS(objects::TextDisplay, "objects.TextDisplay", platform::engine::EngineEntity) {
    using T = objects::TextDisplay;
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.staticField("TEXT_APPEAR_TIME", [] { return Value(T::TEXT_APPEAR_TIME); });
    c.staticField("MIN_DISPLAY_TIME", [] { return Value(T::MIN_DISPLAY_TIME); });
    c.staticField("MAX_DISPLAY_TIME", [] { return Value(T::MAX_DISPLAY_TIME); });
    c.field("text", &T::text);
    c.readonlyField("txt", &T::txt);
    c.field("busy", &T::busy);
    c.readonlyField("motion", &T::motion);
    c.field("_t", &T::_t);
    c.field("displayTime", &T::displayTime);
    c.method("display", &T::display);
}

TextDisplay::TextDisplay() : EngineEntity(0, 10) {
    txt = std::make_shared<render::BlitText>("main", 256, 64, -4, 0);
    txt->background = static_cast<std::int32_t>(0xFF1C374Eu);
    txt->align = render::Align::Center;
    txt->scrollX = 0;
    txt->scrollY = 0;
    set_graphic(txt);
    motion = std::make_shared<platform::engine::EngineNumTween>(
        Callback<EngineTween&>::bind(this, &TextDisplay::onMoveComplete), platform::engine::TweenMode::Persist);
    addTween(motion);
}

double TextDisplay::displayTimeFor(std::size_t codePoints) {
    // For example, 100 code points give 5 s, 40 give 2 s raised to 4 s, and 200 give 10 s cut to 6
    // s.
    return std::clamp(static_cast<double>(codePoints) * TIME_PER_CHARACTER, MIN_DISPLAY_TIME, MAX_DISPLAY_TIME);
}

void TextDisplay::display(const std::string& value) {
    // Clears the old text first, so nothing of it shows while the new runs are built.
    txt->set_text(std::string());
    text = value;
    const std::u32string codes = platform::core::Utf8Text::decodeLenient(value);
    // Checked with count first so that operator[] never adds an empty "main" entry; a missing font
    // gives null runs' font.
    const auto font = render::BlitText::fonts.count("main") ? render::BlitText::fonts["main"] : nullptr;
    std::vector<std::shared_ptr<render::TextPieceFormat>> runs;
    runs.reserve(codes.size());
    int colour = 0;
    for (char32_t code : codes) {
        std::string character;
        platform::core::Utf8Text::append(character, code);
        runs.push_back(std::make_shared<render::TextPieceFormat>(character, font, COLORS[colour]));
        // For "abcd ef" the colours run 0,1,2,1 on the letters and 2 on the space, then 0,1: each
        // word starts at 0, then cycles 1 and 2.
        colour = (code == U' ' || code == U'\n') ? 0 : (colour + 1 == 3 ? 1 : colour + 1);
    }
    txt->setFormattedText(runs);
    displayTime = displayTimeFor(codes.size());
    // -1 makes onMoveComplete start the display clock when this slide ends.
    _t = -1;
    // Starts wholly off the left edge and stops at x = -1.
    motion->tween(-1 - txt->canvasWidth, -1, TEXT_APPEAR_TIME, &platform::engine::Easing::backOut);
    busy = true;
}

void TextDisplay::update() {
    if (busy) {
        // x follows the tween only while it runs; onMoveComplete writes the final value.
        if (motion->active) txt->x = motion->value;
        if (_t >= 0) {
            _t += platform::engine::EngineGlobals::elapsed;
            if (_t > displayTime) {
                // Slides out from wherever the text is now to the screen's right edge.
                motion->tween(txt->x, platform::engine::EngineGlobals::width, TEXT_APPEAR_TIME,
                              &platform::engine::Easing::backIn);
                            // -2 stops the clock, and onMoveComplete then takes the else branch
                            // and ends the banner.
                            _t = -2;
            }
        }
    }
    EngineEntity::update();
}

void TextDisplay::onMoveComplete(EngineTween&) {
    txt->x = motion->value;
    if (_t == -1) {
        _t = 0;
    } else {
        // The slide-out's end clears busy, so update stops driving the text until display is
        // called again.
        set_y(10);
        busy = false;
    }
}

}  // namespace objects
