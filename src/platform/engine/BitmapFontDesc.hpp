#pragma once
// A loaded bitmap font: the values and glyphs of its ".bfont" description (read by
// formats::BitmapFontFile) and, once cut from the font sheet, the region of each glyph.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/BitmapFontGlyph.hpp"

namespace platform::engine {

class BitmapFontDesc : public core::Object {
    PM_CLASS(BitmapFontDesc)
public:
    using GlyphMap = std::unordered_map<std::int32_t, std::shared_ptr<BitmapFontGlyph>>;

    BitmapFontDesc() = default;

    /// Fills the font from the text of a ".bfont" file; within one file a later glyph with the
    /// same "id" replaces an earlier one. A description the reader refuses raises its
    /// core::Error (naming `source`) and leaves the font unchanged. Glyphs have no region yet.
    void load(std::string_view text, std::string_view source = "bitmap font");

    /// Gives every glyph the region of its rectangle on the font sheet.
    void cutRegions(const TextureRegion& sheet);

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

}  // namespace platform::engine
