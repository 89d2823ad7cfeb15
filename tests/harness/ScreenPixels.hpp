#pragma once
// Counting the pixels of one colour in a part of a screenshot, the part given in logical pixels
// of a screen drawn at a whole-number zoom.

#include <cstdint>

#include "platform/display/PixelImage.hpp"

namespace harness {

/// A rectangle of logical pixels: left and top included, right and bottom not.
struct LogicalBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// The window pixels of `shot` inside the box (at `zoom` window pixels a logical pixel) whose
/// bits under `mask` equal `colour`; pixels outside the picture are not counted.
int pixelsOfColour(const platform::display::PixelImage& shot, int zoom, const LogicalBox& box, std::uint32_t colour,
                   std::uint32_t mask = 0xFFFFFFFFu);

}  // namespace harness
