/*
 * Paints a text as one formatted run per code point, cycling through a three-colour palette, and
 * sets the canvas height from the line count. The entity builds a text graphic in the font "main",
 * sets the alignment and background, paints it, and takes the graphic's size as its own.
 */
#include "game/gui/shared/RainbowText.hpp"

#include <vector>

#include "game/render/TextPieceFormat.hpp"
#include "platform/core/Utf8Text.hpp"

PM_REGISTER_CLASS(gui::shared::RainbowText, "gui.shared.RainbowText", platform::engine::EngineEntity) {
    using T = gui::shared::RainbowText;
    // The scripting constructor defaults to empty text at (0, 0), left-aligned, 255 wide, with the
    // default palette and no dark background.
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0, ""), a.get<int>(1, 0), a.get<int>(2, 0),
                                   a.get<render::Align>(3, render::Align::Left), a.get<int>(4, 255),
                                   a.get<bool>(5, false), a.get<bool>(6, false));
    });
    c.readonlyField("txt", &T::txt);
}

namespace gui::shared {

void RainbowText::makeRainbow(const std::string& text, render::BlitText& target, bool alt) {
    const auto& palette = alt ? PALETTE_ALT : PALETTE;
    const auto font = target.findFont("main");
    std::vector<std::shared_ptr<render::TextPieceFormat>> runs;
    int height = LINE_HEIGHT;
    std::size_t i = 0;
    // Invalid UTF-8 is decoded leniently rather than rejected.
    for (char32_t c : platform::core::Utf8Text::decodeLenient(text)) {
        // The index runs 0, 1, 2, 1, 2 and so on within a word: "ab cdef" is coloured 0, 1, 2, 0,
        // 1, 2, 1.
        runs.push_back(std::make_shared<render::TextPieceFormat>(platform::core::Utf8Text::encode(std::u32string(1, c)),
                                                                  font, palette[i]));
        if (c == U' ') {
            i = 0;
            continue;
        }
        // A line break adds 14 pixels of canvas and also takes and advances a colour.
        if (c == U'\n') height += LINE_HEIGHT;
        if (++i == 3) i = 1;
    }
    // The height is set before the text, which then replaces the previous content.
    target.canvasHeight = height;
    target.setFormattedText(runs);
}

RainbowText::RainbowText(const std::string& text, int x, int y, render::Align align, int width, bool alt, bool dark)
    : EngineEntity(x, y) {
    txt = std::make_shared<render::BlitText>("main", width, 0);
    txt->align = align;
    // The alternative background wins when both alt and dark are set.
    if (alt) {
        txt->background = BACKGROUND_ALT;
    } else if (dark) {
        txt->background = BACKGROUND_DARK;
    }
    makeRainbow(text, *txt, alt);
    set_graphic(txt);
    // The entity's size is copied from the text graphic after painting.
    this->width = txt->width;
    this->height = txt->height;
}

}  // namespace gui::shared
