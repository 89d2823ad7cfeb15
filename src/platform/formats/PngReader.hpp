#pragma once
// Decodes PNG files (every colour type, bit depth and interlacing that libpng reads) into
// 32-bit ARGB pixels.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::formats {

class PngReader {
public:
    /// Pixels 0xAARRGGBB (not premultiplied), row by row from the top.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };

    /// Decodes a whole PNG file; core::Error with libpng's reason when the bytes are not a
    /// readable PNG image or the image is larger than maxPixels.
    static Image decode(std::span<const std::uint8_t> bytes);

    /// True when the bytes start with the PNG signature.
    static bool isPng(std::span<const std::uint8_t> bytes);

    static constexpr std::uint64_t maxPixels = 64ull * 1024 * 1024;
};

}  // namespace platform::formats
