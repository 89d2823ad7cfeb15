#pragma once
// Decodes PNG files (every colour type, bit depth and interlacing that libpng reads) into
// 32-bit ARGB pixels.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/PixelBuffer.hpp"

namespace platform::formats {

class PngReader {
public:
    /// Pixels 0xAARRGGBB (not premultiplied), row by row from the top.
    struct Image {
        int width = 0;
        int height = 0;
        core::PixelBuffer pixels;
    };

    /// Decodes a whole PNG file; core::Error with libpng's reason when the bytes are not a
    /// readable PNG image, when the header declares a side over LargestTexture::side() or more
    /// pixels than the file's image data can inflate to (both refused before anything is
    /// allocated for the pixels), or when the memory for the pixels cannot be had. A 16-bit file
    /// that carries no colour-space chunk (gAMA, sRGB, cHRM, iCCP) holds sRGB values like an
    /// 8-bit one: 0x8080 becomes 0x80.
    static Image decode(std::span<const std::uint8_t> bytes);

    /// True when the bytes start with the PNG signature.
    static bool isPng(std::span<const std::uint8_t> bytes);
};

}  // namespace platform::formats
