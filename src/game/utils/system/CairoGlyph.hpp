#pragma once
// One glyph of the fallback outline font, drawn into a cell of the shared glyph sheet. It is
// laid out like a bitmap-font glyph: the same fields, with `region` on the glyph sheet, plus the
// `scale` that turns sheet pixels into logical pixels.

#include <memory>
#include <string_view>

#include "platform/core/Object.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace utils::system {

class TextRender;

class CairoGlyph : public platform::core::Object {
public:
    /// Measures the first code point of character at pixel size `size` with the renderer's layout
    /// and, when it shapes to at least one glyph, draws it into the next free cell of the sheet.
    /// The glyph is not `valid` when it shapes to nothing or the sheet has no room for it.
    CairoGlyph(std::string_view character, int size, TextRender& renderer);

    int x = 0;
    int y = 0;
    /// Advance in logical pixels.
    int width = 0;
    /// Cell height in logical pixels.
    int height = 0;
    /// The code point.
    int id = 0;
    int originX = 0;
    /// The descent below the baseline in logical pixels (minus the scaled descender, rounded up).
    int originY = 0;
    int spacing = 0;
    /// The glyph's cell on the glyph sheet; null when not valid.
    std::shared_ptr<platform::engine::TextureRegion> region;

    /// Logical pixels per sheet pixel (1 / the screen's full x scale when the glyph was made).
    double scale = 1;
    /// Advance in sheet pixels.
    int scaledW = 0;
    /// Cell height in sheet pixels.
    int scaledH = 0;
    bool valid = false;
};

}  // namespace utils::system
