#include "platform/formats/PngReader.hpp"

#include <png.h>

#include <cstring>

#include "platform/core/Error.hpp"
#include "platform/formats/LargestTexture.hpp"

namespace platform::formats {

bool PngReader::isPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

PngReader::Image PngReader::decode(std::span<const std::uint8_t> bytes) {
    if (!isPng(bytes)) throw core::Error("not a PNG file");

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw core::Error("broken PNG file: " + reason);
    }
    const std::uint32_t maxSide = static_cast<std::uint32_t>(LargestTexture::side());
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
        png_image_free(&image);
        throw core::Error("PNG image size not supported: " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " (at most " + std::to_string(maxSide) + " x " +
                          std::to_string(maxSide) + ")");
    }
    // Without this flag the simplified reader takes 16-bit values without a gAMA or sRGB chunk
    // for linear light and brightens them on the way to 8-bit sRGB; pictures are drawn as stored.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw core::Error("broken PNG file: " + reason);
    }

    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    const std::uint8_t* p = rgba.data();
    for (auto& px : out.pixels) {
        px = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        p += 4;
    }
    return out;
}

}  // namespace platform::formats
