/*
 * Makes one glyph of the fallback font while holding the renderer's lock. The first code point is
 * shaped by the renderer's layout at the pixel size. The advance and the font's height and
 * descender give the cell in sheet pixels, and these are scaled to logical pixels.
 * TextRender::renderChar then draws the character into a sheet cell.
 */
#include "game/utils/system/CairoGlyph.hpp"

#include <cmath>
#include <mutex>
#include <string>

#include "game/utils/system/TextRender.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace utils::system {

CairoGlyph::CairoGlyph(std::string_view character, int size, TextRender& renderer) {
    std::lock_guard guard(TextRender::lock());
    scale = 1 / platform::engine::EngineGlobals::screen().get_fullScaleX();
    // Only the first four bytes are decoded, the most one UTF-8 code point takes.
    const std::u32string decoded = platform::core::Utf8Text::decodeLenient(character.substr(0, 4));
    std::string first;
    if (!decoded.empty()) {
        id = static_cast<int>(decoded.front());
        platform::core::Utf8Text::append(first, decoded.front());
    }
    // A size of zero or below, or larger than a sheet, returns with valid still false and no
    // region.
    if (size <= 0 || size > TextRender::sheetSize) return;

    auto& layout = renderer.layout();
    layout.setSize(size);
    layout.setText(first);
    x = 0;
    y = 0;
    const auto& positions = layout.positions();
    if (positions.empty()) return;

    const auto& font = renderer.font();
    const double unitsPerEM = font.unitsPerEM();
    scaledW = static_cast<int>(std::ceil(positions.front().xAdvance));
    scaledH = static_cast<int>(std::ceil(font.height() / unitsPerEM * size));
    width = static_cast<int>(std::ceil(scaledW * scale));
    height = static_cast<int>(std::ceil(scaledH * scale));
    originX = 0;
    originY = -static_cast<int>(std::ceil(font.descender() / unitsPerEM * size * scale));
    spacing = 1;
    region = TextRender::renderChar(first, size, scaledW, renderer);
    valid = region != nullptr;
}

}  // namespace utils::system
