/*
 * Counts matching pixels by scaling the logical box by the zoom and testing each window pixel
 * under the mask.
 */
#include "harness/ScreenPixels.hpp"

namespace harness {

int pixelsOfColour(const platform::display::PixelImage& shot, int zoom, const LogicalBox& box, std::uint32_t colour,
                   std::uint32_t mask) {
    int count = 0;
    // For example, the box {1, 1, 3, 2} at zoom 2 scans x 2 to 5 and y 2 to 3, eight pixels;
    // pixels outside the image are skipped.
    for (int y = box.top * zoom; y < box.bottom * zoom; ++y)
        for (int x = box.left * zoom; x < box.right * zoom; ++x)
            if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && (shot.getPixel32(x, y) & mask) == colour)
                ++count;
    return count;
}

}  // namespace harness
