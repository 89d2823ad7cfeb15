// PNG pictures built chunk by chunk in the test, or written with libpng: what a stored value
// becomes in each bit depth and colour chunk, interlaced pictures against their plain twins, and
// headers that declare pictures no texture can hold.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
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

void appendWritten(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

/// A 16-bit picture written by libpng: `samples` row by row, `channels` to a pixel, and the
/// colour chunks a test asks for (linear light by its gamma; a transparent grey or colour).
struct Png16 {
    int width = 3;
    int height = 3;
    int colourType = PNG_COLOR_TYPE_GRAY;
    bool linearGamma = false;
    bool transparentSample = false;

    int channels() const {
        switch (colourType) {
            case PNG_COLOR_TYPE_GRAY: return 1;
            case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
            case PNG_COLOR_TYPE_RGB: return 3;
            default: return 4;
        }
    }

    /// A different value in every sample, over the whole 16-bit range, except in the second row,
    /// whose pixels repeat the top-left one (the transparent value when there is one).
    std::uint16_t sample(int x, int y, int channel) const {
        if (y == 1 && channel < channels()) return sample(0, 0, channel);
        return static_cast<std::uint16_t>(0x1234 * (y * width + x + 1) + 0x2F0B * channel);
    }

    Bytes write(bool interlaced) const {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<Bytes> rows(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels(); ++c) {
                    const std::uint16_t v = sample(x, y, c);
                    rows[y].insert(rows[y].end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
                }
        std::vector<png_bytep> rowPointers;
        for (auto& row : rows) rowPointers.push_back(row.data());
        if (setjmp(png_jmpbuf(png))) {
            ADD_FAILURE() << "libpng could not write the test picture";
            png_destroy_write_struct(&png, &info);
            return {};
        }
        png_set_write_fn(png, &out, appendWritten, nullptr);
        png_set_IHDR(png, info, width, height, 16, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (linearGamma) png_set_gAMA_fixed(png, info, PNG_GAMMA_LINEAR);
        if (transparentSample) {
            png_color_16 key{};
            key.gray = sample(0, 0, 0);
            key.red = sample(0, 0, 0);
            key.green = sample(0, 0, 1);
            key.blue = sample(0, 0, 2);
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        png_write_info(png, info);
        png_write_image(png, rowPointers.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }
};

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

TEST(PngReader, AnInterlaced16BitPictureDecodesLikeItsPlainTwin) {
    struct Case {
        const char* label;
        Png16 picture;
    };
    const std::vector<Case> cases = {
        {"grey", {3, 3, PNG_COLOR_TYPE_GRAY}},
        {"grey and alpha", {3, 3, PNG_COLOR_TYPE_GRAY_ALPHA}},
        {"colour", {3, 3, PNG_COLOR_TYPE_RGB}},
        {"colour and alpha", {3, 3, PNG_COLOR_TYPE_RGB_ALPHA}},
        // Large enough for all seven passes, and with colour chunks that change the values.
        {"colour and alpha, every pass", {10, 9, PNG_COLOR_TYPE_RGB_ALPHA}},
        {"grey in linear light", {10, 9, PNG_COLOR_TYPE_GRAY, true}},
        {"grey with a transparent value", {10, 9, PNG_COLOR_TYPE_GRAY, false, true}},
        {"colour with a transparent value", {10, 9, PNG_COLOR_TYPE_RGB, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Png16& picture = c.picture;
        const auto plain = PngReader::decode(picture.write(false));
        const auto interlaced = PngReader::decode(picture.write(true));
        ASSERT_EQ(interlaced.width, picture.width);
        ASSERT_EQ(interlaced.height, picture.height);
        for (std::size_t i = 0; i < plain.pixels.size(); ++i)
            EXPECT_EQ(interlaced.pixels[i], plain.pixels[i]) << "pixel " << i << std::hex << ": " << interlaced.pixels[i]
                                                              << " where the plain file gives " << plain.pixels[i];

        // The plain twin is right too: without a colour chunk each sample is scaled to 8 bits.
        if (picture.linearGamma || picture.transparentSample) continue;
        const auto eightBit = [](std::uint16_t v) { return static_cast<std::uint32_t>((v * 255u + 32895u) >> 16); };
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const int n = picture.channels();
                const bool alpha = n == 2 || n == 4;
                const int colours = alpha ? n - 1 : n;
                const std::uint32_t r = eightBit(picture.sample(x, y, 0));
                const std::uint32_t g = colours == 3 ? eightBit(picture.sample(x, y, 1)) : r;
                const std::uint32_t b = colours == 3 ? eightBit(picture.sample(x, y, 2)) : r;
                const std::uint32_t a = alpha ? eightBit(picture.sample(x, y, n - 1)) : 0xFF;
                EXPECT_EQ(plain.pixels[static_cast<std::size_t>(y * picture.width + x)],
                          (a << 24) | (r << 16) | (g << 8) | b)
                    << "pixel " << x << ", " << y;
            }
    }
    // A transparent value makes those pixels clear, in the interlaced file as in the plain one.
    Png16 keyed{10, 9, PNG_COLOR_TYPE_GRAY, false, true};
    const auto interlaced = PngReader::decode(keyed.write(true));
    EXPECT_EQ(interlaced.pixels[0] >> 24, 0u);
    EXPECT_EQ(interlaced.pixels[static_cast<std::size_t>(keyed.width)] >> 24, 0u);
    EXPECT_EQ(interlaced.pixels[1] >> 24, 0xFFu);
}

TEST(PngReader, ABrokenInterlaced16BitPictureIsRefused) {
    Png16 picture{10, 9, PNG_COLOR_TYPE_RGB_ALPHA};
    Bytes file = picture.write(true);
    file.resize(file.size() - 30);  // into the image data
    EXPECT_EQ(decodeResult(file).rfind("broken PNG file: ", 0), 0u) << decodeResult(file);
}
