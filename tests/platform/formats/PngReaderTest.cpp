// PNG pictures built chunk by chunk in the test: what a stored value becomes in each bit depth
// and colour chunk, and headers that declare pictures no texture can hold.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/formats/LargestTexture.hpp"
#include "platform/formats/PngReader.hpp"

using platform::core::Error;
using platform::formats::LargestTexture;
using platform::formats::PngReader;

namespace {

using Bytes = std::vector<std::uint8_t>;

void putBig32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes ihdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
    Bytes ihdr;
    putBig32(ihdr, width);
    putBig32(ihdr, height);
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    return ihdr;
}

/// A PNG of `height` rows of `row` (filter byte 0 added), with extra chunks before the data.
Bytes pngFile(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, const Bytes& row,
          const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    packed.resize(size);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", ihdrData(width, height, bitDepth, colourType));
    for (const auto& [type, data] : extra) putChunk(out, type, data);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

Bytes gammaChunk(std::uint32_t value) {
    Bytes data;
    putBig32(data, value);
    return data;
}

std::string decodeResult(const Bytes& bytes) {
    try {
        const auto image = PngReader::decode(bytes);
        return "decoded " + std::to_string(image.width) + " x " + std::to_string(image.height);
    } catch (const Error& e) {
        return e.text();
    }
}

}  // namespace

TEST(PngReader, StoredValuesComeOutAsStoredUnlessAColourChunkSaysOtherwise) {
    constexpr int kGrey = 0, kRgb = 2, kGreyAlpha = 4, kRgba = 6;
    struct Case {
        const char* label;
        Bytes file;
        std::uint32_t pixel;
    };
    const std::vector<Case> cases = {
        {"8-bit grey", pngFile(1, 1, 8, kGrey, {0x80}), 0xFF808080},
        {"16-bit grey", pngFile(1, 1, 16, kGrey, {0x80, 0x80}), 0xFF808080},
        {"16-bit colour", pngFile(1, 1, 16, kRgb, {0x80, 0x80, 0x40, 0x40, 0xC0, 0xC0}), 0xFF8040C0},
        {"16-bit grey and alpha", pngFile(1, 1, 16, kGreyAlpha, {0x80, 0x80, 0xFF, 0xFF}), 0xFF808080},
        {"16-bit colour and alpha", pngFile(1, 1, 16, kRgba, {0x80, 0x80, 0x40, 0x40, 0xC0, 0xC0, 0xFF, 0xFF}),
         0xFF8040C0},
        {"16-bit with an sRGB chunk", pngFile(1, 1, 16, kGrey, {0x80, 0x80}, {{"sRGB", {0}}}), 0xFF808080},
        // A file that says its values are linear light is still converted to what a screen shows.
        {"16-bit linear by its gamma chunk", pngFile(1, 1, 16, kGrey, {0x80, 0x80}, {{"gAMA", gammaChunk(100000)}}),
         0xFFBABABA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto image = PngReader::decode(c.file);
        ASSERT_EQ(image.pixels.size(), 1u);
        EXPECT_EQ(image.pixels[0], c.pixel) << std::hex << image.pixels[0];
    }
}

TEST(PngReader, APictureLargerThanATextureIsRefusedFromItsHeader) {
    /// A header that declares the size, with a few bytes of data.
    const auto lyingHeader = [](std::uint32_t width, std::uint32_t height) {
        Bytes lying = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        putChunk(lying, "IHDR", ihdrData(width, height, 8, 6));
        putChunk(lying, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
        putChunk(lying, "IEND", {});
        return lying;
    };
    struct Case {
        const char* what;
        int reported;   // what the renderer reports; 0: none (the software back end)
        Bytes file;
        std::string result;
    };
    const std::vector<Case> cases = {
        // Refused by its size, not after room for its pixels was made and the data found missing.
        {"a bomb header", 0, lyingHeader(16385, 16385), "PNG image size not supported: 16385 x 16385 (at most 16384 x 16384)"},
        {"one column over", 0, lyingHeader(16385, 1), "PNG image size not supported: 16385 x 1 (at most 16384 x 16384)"},
        {"one row over", 0, lyingHeader(1, 16385), "PNG image size not supported: 1 x 16385 (at most 16384 x 16384)"},
        {"an atlas sheet 4096 wide", 0, pngFile(4096, 2, 8, 0, Bytes(4096, 7)), "decoded 4096 x 2"},
        {"the software limit", 0, pngFile(16384, 1, 8, 0, Bytes(16384, 7)), "decoded 16384 x 1"},
        {"a device that holds 4096", 4096, pngFile(4096, 1, 8, 0, Bytes(4096, 7)), "decoded 4096 x 1"},
        {"over what the device holds", 4096, pngFile(1, 4097, 8, 0, {7}), "PNG image size not supported: 1 x 4097 (at most 4096 x 4096)"},
        {"a device that reports nothing", -1, lyingHeader(16385, 1), "PNG image size not supported: 16385 x 1 (at most 16384 x 16384)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LargestTexture::reset();
        LargestTexture::setSide(c.reported);
        EXPECT_EQ(decodeResult(c.file), c.result);
    }
    LargestTexture::reset();
}
