#pragma once
// A bitmap font as its ".bfont" description gives it: a strict JSON object
//
//   {"spaceSize": advance of the space (which never has a glyph),
//    "lineHeight": minimum height of a line,
//    "leading": gap below a line before the next,
//    "glyphs": [{"id", "x", "y", "width", "height", "originX", "originY", "spacing"}, ...]}
//
// All numbers are whole pixels of the font sheet; a missing number reads as 0; within one file
// a later glyph with the same "id" replaces an earlier one. The glyphs' regions are set by the
// font registry, not here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/BitmapFontGlyph.hpp"

namespace platform::formats {

class BitmapFontDesc : public core::Object {
    PM_CLASS(BitmapFontDesc)
public:
    using GlyphMap = std::unordered_map<std::int32_t, std::shared_ptr<BitmapFontGlyph>>;

    BitmapFontDesc() = default;

    /// Fills the font from the text of a ".bfont" file. Text that is not JSON, an object
    /// without a "glyphs" array, a glyph that is not an object, a value that is not a whole
    /// number, a negative glyph size or a code point outside Unicode raise core::Error, with
    /// `source` (the file's name) at the start of the message; the font is then left unchanged.
    void load(std::string_view text, std::string_view source = "bitmap font");

    /// Copies every glyph of the other font into this one by code point, replacing glyphs of
    /// the same code point; the font-level values stay as they are.
    void export_(const BitmapFontDesc& other);

    /// The glyph of the code point, or null.
    const BitmapFontGlyph* find(std::int32_t code) const {
        auto it = glyphs.find(code);
        return it == glyphs.end() ? nullptr : it->second.get();
    }

    std::int32_t spaceSize = 0;
    std::int32_t lineHeight = 0;
    std::int32_t leading = 0;
    GlyphMap glyphs;
};

}  // namespace platform::formats
