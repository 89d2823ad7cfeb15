/*
 * Encodes ARGB pixels as PNG bytes with libpng's simplified writer. encode checks the size,
 * repacks the pixels as RGBA bytes, asks libpng once for the output's size, then writes into a
 * buffer of that size. writeFile runs encode before it opens the path, so bad input throws and
 * leaves the file untouched.
 */
#include "platform/formats/PngWriter.hpp"

#include <png.h>

#include <cstring>
#include <fstream>

#include "platform/core/Error.hpp"

namespace platform::formats {

std::vector<std::uint8_t> PngWriter::encode(int width, int height, std::span<const std::uint32_t> argb) {
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw core::Error("PNG encoding: " + std::to_string(width) + " x " + std::to_string(height) +
                          " does not match " + std::to_string(argb.size()) + " pixels");
    }
    // Each 0xAARRGGBB becomes the bytes R, G, B, A in memory whatever the host's byte order:
    // 0x80FF0000 gives FF 00 00 80.
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    std::uint8_t* p = rgba.data();
    for (std::uint32_t px : argb) {
        p[0] = static_cast<std::uint8_t>(px >> 16);
        p[1] = static_cast<std::uint8_t>(px >> 8);
        p[2] = static_cast<std::uint8_t>(px);
        p[3] = static_cast<std::uint8_t>(px >> 24);
        p += 4;
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;

    png_alloc_size_t size = 0;
    // A null buffer makes libpng only measure and set size; row stride 0 means rows packed at
    // width x 4 bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw core::Error("PNG encoding failed: " + reason);
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw core::Error("PNG encoding failed: " + reason);
    }
    out.resize(size);
    return out;
}

void PngWriter::writeFile(const std::string& path, int width, int height, std::span<const std::uint32_t> argb) {
    const std::vector<std::uint8_t> bytes = encode(width, height, argb);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // close flushes the stream, so a failure while writing or flushing shows in the state tested
    // here.
    if (!file) throw core::Error("Could not write \"" + path + "\"");
}

}  // namespace platform::formats
