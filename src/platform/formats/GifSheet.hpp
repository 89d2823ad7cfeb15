#pragma once
// The frames of a GIF file laid out on one picture for a texture of their own: left to right,
// then row by row. A row holds as many frames as fit in a given width (at least one), or more
// when that many rows would be taller than the largest texture: then the fewest to a row that
// keep the sheet within it, up to as many as its side holds. Each frame is the complete picture
// that GifReader composes.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/PixelBuffer.hpp"

namespace platform::formats {

class GifSheet {
public:
    /// Where a frame lies on the sheet (its size is frameWidth x frameHeight) and how long it shows.
    struct Cell {
        int x = 0;
        int y = 0;
        int delay = 0;   // milliseconds
    };

    /// The sheet of the file's frames in file order; no frame when the file has none or its
    /// logical screen is empty. core::Error as GifReader::parseBytes raises it, when no row
    /// width up to LargestTexture::side() keeps the sheet within that side (refused before any
    /// frame is decoded, naming the sheet of the widest rows), or when the memory for the sheet
    /// cannot be had.
    static GifSheet read(std::span<const std::uint8_t> bytes, int maxWidth);

    int width = 0;    // of the whole sheet
    int height = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    core::PixelBuffer pixels;   // 0xAARRGGBB, rows from the top; unused cells are 0
    std::vector<Cell> frames;
};

}  // namespace platform::formats
