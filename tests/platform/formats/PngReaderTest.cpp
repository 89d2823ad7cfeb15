// PNG pictures built chunk by chunk in the test: what a stored value becomes in each bit depth
// and colour chunk, and headers that declare pictures no texture can hold.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/formats/PngReader.hpp"

using platform::core::Error;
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
    // A header that declares 8000 x 8000 with a few bytes of data: refused by its size, not
    // after room for its pixels was made and the data found missing.
    Bytes lying = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(lying, "IHDR", ihdrData(8000, 8000, 8, 6));
    putChunk(lying, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    putChunk(lying, "IEND", {});
    EXPECT_LT(lying.size(), 100u);
    EXPECT_EQ(decodeResult(lying), "PNG image size not supported: 8000 x 8000 (at most 2048 x 2048)");

    const int side = PngReader::maxSide;
    EXPECT_EQ(decodeResult(pngFile(side + 1, 1, 8, 0, Bytes(side + 1, 7))),
              "PNG image size not supported: 2049 x 1 (at most 2048 x 2048)");
    EXPECT_NE(decodeResult(pngFile(1, side + 1, 8, 0, {7})).find("1 x 2049"), std::string::npos);
    EXPECT_EQ(decodeResult(pngFile(side, 1, 8, 0, Bytes(side, 7))), "decoded 2048 x 1");
    EXPECT_EQ(decodeResult(pngFile(1, side, 8, 0, {7})), "decoded 1 x 2048");
}
