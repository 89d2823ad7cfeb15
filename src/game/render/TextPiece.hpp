#pragma once
// A run of placed glyphs in one font and one colour on one line of a text, or an inline image
// (text "[image]", no font). `w` is the pen advance without the last glyph's spacing, which is
// kept in `space` and given back when another piece follows on the same line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/render/CharRender.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/BitmapFontDesc.hpp"

namespace render {

class TextPiece : public platform::core::Object {
    PM_CLASS(TextPiece)
public:
    TextPiece(std::string text, std::shared_ptr<platform::engine::BitmapFontDesc> font, std::int32_t x,
              std::int32_t tint, double red, double green, double blue,
              std::vector<std::shared_ptr<CharRender>> glyphs, std::int32_t w, std::int32_t h, std::int32_t space)
        : text(std::move(text)), font(std::move(font)), x(x), tint(tint), red(red), green(green), blue(blue),
          glyphs(std::move(glyphs)), w(w), h(h), space(space) {}

    std::string text;
    std::shared_ptr<platform::engine::BitmapFontDesc> font;
    std::int32_t x = 0;      // left edge within the line
    std::int32_t tint = 0;   // 0xRRGGBB of the markup colour, 0 for none
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    std::vector<std::shared_ptr<CharRender>> glyphs;
    bool lineEnd = true;
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int32_t space = 0;
};

}  // namespace render
