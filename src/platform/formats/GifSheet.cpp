#include "platform/formats/GifSheet.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/formats/GifReader.hpp"

namespace platform::formats {

GifSheet GifSheet::read(std::span<const std::uint8_t> bytes, int maxWidth) {
    std::vector<GifReader::Frame> decoded = GifReader::parseBytes(bytes);
    GifSheet sheet;
    if (decoded.empty()) return sheet;
    const int width = decoded.front().width;
    const int height = decoded.front().height;
    if (width <= 0 || height <= 0) return sheet;
    const int count = static_cast<int>(decoded.size());
    const int columns = std::clamp(maxWidth / width, 1, count);
    const int rows = (count + columns - 1) / columns;
    sheet.width = columns * width;
    sheet.height = rows * height;
    sheet.frameWidth = width;
    sheet.frameHeight = height;
    try {
        sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 0);
    } catch (const std::bad_alloc&) {
        throw core::Error("not enough memory for a sheet of " + std::to_string(sheet.width) + " x " +
                          std::to_string(sheet.height));
    }
    for (int i = 0; i < count; ++i) {
        const GifReader::Frame& frame = decoded[static_cast<std::size_t>(i)];
        const Cell cell{(i % columns) * width, (i / columns) * height, frame.delay};
        for (int row = 0; row < height; ++row) {
            const auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>(row) * width;
            const auto to = static_cast<std::size_t>(cell.y + row) * static_cast<std::size_t>(sheet.width) +
                            static_cast<std::size_t>(cell.x);
            std::copy(from, from + width, sheet.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
        sheet.frames.push_back(cell);
    }
    return sheet;
}

}  // namespace platform::formats
