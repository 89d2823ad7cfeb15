#pragma once
// One glyph of a bitmap font: its rectangle on the font sheet, how it sits against the pen and
// the line top, and the region it draws (cut from the sheet when the font is registered).
//
// The pen advance of a glyph is width - originX + spacing; the glyph reaches height - originY
// pixels below the line top.

#include <cstdint>
#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/TextureRegion.hpp"
#include "platform/formats/BitmapFontFile.hpp"

namespace platform::engine {

class BitmapFontGlyph : public core::Object {
    PM_CLASS(BitmapFontGlyph)
public:
    BitmapFontGlyph() = default;
    /// The glyph as its description gives it, without a region.
    explicit BitmapFontGlyph(const formats::BitmapFontFile::Glyph& described);

    std::int32_t id = 0;        // the code point drawn
    std::int32_t x = 0;         // rectangle on the font sheet
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t originX = 0;   // drawn this far left of the pen
    std::int32_t originY = 0;   // drawn this far above the line top
    std::int32_t spacing = 0;   // extra advance after the glyph
    std::shared_ptr<TextureRegion> region;
};

}  // namespace platform::engine
