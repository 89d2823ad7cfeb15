#pragma once
// Rainbow colouring of texts: each word starts in colour 0 of a palette and its following letters
// alternate between colours 1 and 2; a space takes the colour of its place and starts the next
// word at 0 again; a line break counts as a letter. `makeRainbow` paints any text graphic so;
// the entity shows one such text in the font "main", with an optional dark background.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/render/Align.hpp"
#include "game/render/BlitText.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui::shared {

class RainbowText : public platform::engine::EngineEntity {
    PM_CLASS(RainbowText)
public:
    static constexpr std::array<std::int32_t, 3> PALETTE = {0x68A941, 0x1E8BD8, 0xFBC52A};
    static constexpr std::array<std::int32_t, 3> PALETTE_ALT = {0x06942B, 0xF4B619, 0x0073CE};
    static constexpr std::int32_t BACKGROUND_ALT = static_cast<std::int32_t>(0xFF002237u);
    static constexpr std::int32_t BACKGROUND_DARK = static_cast<std::int32_t>(0xFF1C374Eu);
    /// Canvas height of one line.
    static constexpr int LINE_HEIGHT = 14;

    /// Replaces the target's text by the text painted with the default palette (or the
    /// alternative one), one run per code point; the canvas gets 14 pixels per line.
    static void makeRainbow(const std::string& text, render::BlitText& target, bool alt = false);

    /// The entity at (x, y) showing the text in a canvas of the given width, aligned; `alt` takes
    /// the alternative palette on its background, `dark` the dark background of the default one.
    RainbowText(const std::string& text, int x, int y, render::Align align, int width = 255, bool alt = false,
                bool dark = false);

    std::shared_ptr<render::BlitText> txt;
};

}  // namespace gui::shared
