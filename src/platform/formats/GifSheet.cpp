#include "platform/formats/GifSheet.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/LargestTexture.hpp"

namespace platform::formats {

namespace {

std::string sizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

GifSheet GifSheet::read(std::span<const std::uint8_t> bytes, int maxWidth) {
    // The layout comes from the frames the file holds, before any of them is decoded: as many to
    // a row as fit the width asked for, or more when the rows would then run taller than the
    // largest texture (the fewest to a row that keeps them within it), never wider than it.
    const GifReader::Outline outline = GifReader::outline(bytes);
    const int width = outline.width;
    const int height = outline.height;
    const std::uint64_t count = outline.frames;
    const std::uint64_t side = static_cast<std::uint64_t>(LargestTexture::side());
    const std::uint64_t most = std::max<std::uint64_t>(count, 1);
    const std::uint64_t widest = std::clamp<std::uint64_t>(side / width, 1, most);
    const std::uint64_t rowsAtMost = std::max<std::uint64_t>(side / height, 1);
    const std::uint64_t asked =
        std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::max(maxWidth, 0)) / width, 1, widest);
    const std::uint64_t columns = std::clamp<std::uint64_t>((count + rowsAtMost - 1) / rowsAtMost, asked, widest);
    const std::uint64_t rows = (count + columns - 1) / columns;
    if (rows * static_cast<std::uint64_t>(height) > side) {
        throw core::Error("GIF frames do not fit one texture: " + std::to_string(count) + " frames of " +
                          sizeText(width, height) + " need a sheet of " + sizeText(columns * width, rows * height) +
                          " (at most " + sizeText(side, side) + ")");
    }
    GifSheet sheet;
    if (count > 0) {
        sheet.width = static_cast<int>(columns) * width;
        sheet.height = static_cast<int>(rows) * height;
        sheet.frameWidth = width;
        sheet.frameHeight = height;
        try {
            sheet.pixels = core::PixelBuffer(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height));
        } catch (const std::bad_alloc&) {
            throw core::Error("not enough memory for a sheet of " + sizeText(sheet.width, sheet.height));
        }
    }
    // Each frame goes to its cell as soon as it is composed: only the part of each row its frames
    // have drawn on, since the rest of the screen and of the fresh cell are both 0.
    GifReader::composeEach(bytes, [&](const GifReader::Frame& frame) {
        const std::uint64_t i = sheet.frames.size();
        if (i >= count) throw core::Error("broken GIF file: more frames than counted");
        const Cell cell{static_cast<int>(i % columns) * width, static_cast<int>(i / columns) * height, frame.delay};
        const auto sheetWidth = static_cast<std::size_t>(sheet.width);
        frame.copyDrawnTo(sheet.pixels.data() + static_cast<std::size_t>(cell.y) * sheetWidth +
                              static_cast<std::size_t>(cell.x),
                          sheetWidth);
        sheet.frames.push_back(cell);
    });
    return sheet;
}

}  // namespace platform::formats
