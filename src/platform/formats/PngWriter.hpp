#pragma once
// Encodes 32-bit ARGB pixels (0xAARRGGBB, rows from the top) as a PNG file with alpha.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::formats {

class PngWriter {
public:
    /// The PNG file of a width x height picture; core::Error when the size does not match the
    /// pixels or libpng fails.
    static std::vector<std::uint8_t> encode(int width, int height, std::span<const std::uint32_t> argb);

    /// Writes the PNG file to path; core::Error naming the path when it cannot be written.
    static void writeFile(const std::string& path, int width, int height, std::span<const std::uint32_t> argb);
};

}  // namespace platform::formats
