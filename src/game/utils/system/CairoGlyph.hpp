#pragma once
// One glyph of the fallback outline font, drawn into a cell of the shared glyph sheet. It is a
// bitmap-font glyph, with `region` on the glyph sheet, plus the `scale` that turns sheet pixels
// into logical pixels, so the text layout uses a cached one as it is.

#include <memory>
#include <string_view>

#include "platform/engine/BitmapFontGlyph.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace utils::system {

class TextRender;

class CairoGlyph : public platform::engine::BitmapFontGlyph {
public:
    /// Measures the first code point of character at pixel size `size` with the renderer's layout
    /// and, when it shapes to at least one glyph, draws it into the next free cell of the sheet.
    /// The glyph is not `valid` when it shapes to nothing or the sheet has no room for it.
    /// Of the glyph fields, `width` is the advance and `height` the cell height in logical
    /// pixels, `id` the code point, `originY` the descent below the baseline in logical pixels
    /// (minus the scaled descender, rounded up), and `region` the glyph's cell on the glyph
    /// sheet (null when not valid).
    CairoGlyph(std::string_view character, int size, TextRender& renderer);

    /// Logical pixels per sheet pixel (1 / the screen's full x scale when the glyph was made).
    double scale = 1;
    /// Advance in sheet pixels.
    int scaledW = 0;
    /// Cell height in sheet pixels.
    int scaledH = 0;
    bool valid = false;
};

}  // namespace utils::system
