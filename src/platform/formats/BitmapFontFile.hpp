#pragma once
// The ".bfont" description of a bitmap font: a strict JSON object
//
//   {"spaceSize": advance of the space (which never has a glyph),
//    "lineHeight": minimum height of a line,
//    "leading": gap below a line before the next,
//    "glyphs": [{"id", "x", "y", "width", "height", "originX", "originY", "spacing"}, ...]}
//
// All numbers are whole pixels of the font sheet; a missing number reads as 0. The glyphs stay
// in file order, repeated ids included.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::formats {

class BitmapFontFile {
public:
    struct Glyph {
        std::int32_t id = 0;        // the code point drawn
        std::int32_t x = 0;         // rectangle on the font sheet
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t originX = 0;   // drawn this far left of the pen
        std::int32_t originY = 0;   // drawn this far above the line top
        std::int32_t spacing = 0;   // extra advance after the glyph
    };

    /// Reads the text of a ".bfont" file. Text that is not JSON, an object without a "glyphs"
    /// array, a glyph that is not an object, a value that is not a whole number, a negative
    /// glyph rectangle or a code point outside Unicode raise core::Error, with `source` (the
    /// file's name) at the start of the message.
    static BitmapFontFile read(std::string_view text, std::string_view source = "bitmap font");

    std::int32_t spaceSize = 0;
    std::int32_t lineHeight = 0;
    std::int32_t leading = 0;
    std::vector<Glyph> glyphs;
};

}  // namespace platform::formats
