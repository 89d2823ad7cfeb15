#pragma once
// One shaping layout over a font (HarfBuzz): set a size in pixels and a text, then read the
// glyph positions. Advances and offsets are in pixels, in steps of 1/64 pixel. Not for use by
// two threads at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <hb.h>

#include "platform/app/FontFace.hpp"

namespace platform::app {

class TextShaper {
public:
    struct GlyphPosition {
        std::uint32_t glyph = 0;     // glyph number in the font
        std::uint32_t cluster = 0;   // byte offset of the text it came from
        double xAdvance = 0;
        double yAdvance = 0;
        double xOffset = 0;
        double yOffset = 0;
    };

    /// core::Error for a negative size.
    explicit TextShaper(std::shared_ptr<const FontFace> font, std::string text = "", double size = 12);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    /// The size in pixels per em; core::Error when negative or too large to shape.
    void setSize(double size);
    double size() const { return size_; }
    void setText(std::string text);
    const std::string& text() const { return text_; }

    /// The glyphs of the text at the size, shaped again after a change of either.
    const std::vector<GlyphPosition>& positions();

    static constexpr double maxSize = 1 << 20;

private:
    std::shared_ptr<const FontFace> font_;
    std::string text_;
    double size_ = 0;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    std::vector<GlyphPosition> positions_;
    bool shaped_ = false;
};

}  // namespace platform::app
