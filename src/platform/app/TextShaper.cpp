/*
 * Wraps one HarfBuzz font and buffer built over a FontFace's bytes, turning a UTF-8 text at a
 * pixel size into glyph positions in pixels. setSize and setText only record the change and clear
 * shaped_, and positions() shapes again lazily, keeping the result until the next change.
 */
#include "platform/app/TextShaper.hpp"

#include <climits>
#include <cmath>

#include "platform/core/Error.hpp"

namespace platform::app {

namespace {
// HarfBuzz works in whole units of the font's scale; 64 units to the pixel keep fractions.
constexpr double kUnitsPerPixel = 64;
}  // namespace

TextShaper::TextShaper(std::shared_ptr<const FontFace> font, std::string text, double size)
    : font_(std::move(font)), text_(std::move(text)) {
    if (!font_) throw core::Error("A text shaper needs a font");
    const auto& bytes = font_->bytes();
    // The font keeps its bytes alive for as long as this shaper holds it.
    blob_ = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face_ = hb_face_create(blob_, static_cast<unsigned>(font_->faceIndex()));
    hbFont_ = hb_font_create(face_);
    buffer_ = hb_buffer_create();
    setSize(size);
}

// Released in the reverse order of creation.
TextShaper::~TextShaper() {
    hb_buffer_destroy(buffer_);
    hb_font_destroy(hbFont_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

void TextShaper::setSize(double size) {
    // !(size >= 0) also rejects NaN, and the cap keeps size * 64 within an int scale, since 2^20 *
    // 64 is 2^26.
    if (!(size >= 0) || size > maxSize) throw core::Error("Invalid text size " + std::to_string(size));
    size_ = size;
    // Rounded to the nearest unit: size 12 gives scale 768, and size 12.3 gives 787.2 + 0.5,
    // floored to 787.
    const int scale = static_cast<int>(std::floor(size * kUnitsPerPixel + 0.5));
    hb_font_set_scale(hbFont_, scale, scale);
    shaped_ = false;
}

void TextShaper::setText(std::string text) {
    text_ = std::move(text);
    shaped_ = false;
}

const std::vector<TextShaper::GlyphPosition>& TextShaper::positions() {
    if (shaped_) return positions_;
    positions_.clear();
    // hb_buffer_add_utf8 takes int lengths, so a longer text could not be passed.
    if (text_.size() > static_cast<std::size_t>(INT_MAX)) throw core::Error("The text is too long to shape");
    hb_buffer_reset(buffer_);
    hb_buffer_add_utf8(buffer_, text_.data(), static_cast<int>(text_.size()), 0, static_cast<int>(text_.size()));
    // Direction, script and language are guessed from the text itself, since none are set on the
    // buffer.
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(hbFont_, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer_, &count);
    positions_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // Each value is divided back into pixels: an x_advance of 832 units becomes 13 pixels.
        positions_.push_back({infos[i].codepoint, infos[i].cluster, places[i].x_advance / kUnitsPerPixel,
                              places[i].y_advance / kUnitsPerPixel, places[i].x_offset / kUnitsPerPixel,
                              places[i].y_offset / kUnitsPerPixel});
    }
    shaped_ = true;
    return positions_;
}

}  // namespace platform::app
