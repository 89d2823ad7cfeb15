#pragma once
// One laid-out line of a text: its pieces left to right, the pen extent, the tallest piece and
// the line's top below the text's top.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/render/TextPiece.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace render {

class TextLine : public platform::core::Object {
    PM_CLASS(TextLine)
public:
    explicit TextLine(std::int32_t y = 0) : y(y) {}

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t y = 0;
    std::vector<std::shared_ptr<TextPiece>> pieces;
};

}  // namespace render
