#pragma once
// One plain run handed to BlitText::setFormattedText: its text, font and tint, and whether the
// line ends after it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/BitmapFontDesc.hpp"

namespace render {

class TextPieceFormat : public platform::core::Object {
    PM_CLASS(TextPieceFormat)
public:
    TextPieceFormat(std::string text, std::shared_ptr<platform::engine::BitmapFontDesc> font, std::int32_t tint)
        : text(std::move(text)), font(std::move(font)), tint(tint) {}

    std::string text;
    std::shared_ptr<platform::engine::BitmapFontDesc> font;
    std::int32_t tint = 0;
    bool lineEnd = false;
};

}  // namespace render
