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
#include "platform/formats/LargestTexture.hpp"
#include "platform/formats/PngReader.hpp"
#include "platform/formats/PngChunks.hpp"

using platform::core::Error;
using platform::formats::LargestTexture;
using platform::formats::PngReader;

namespace {

using Bytes = std::vector<std::uint8_t>;

using png_chunks::putBig32;
using png_chunks::putChunk;

// Builds the 13-byte IHDR body: width and height as big-endian 32-bit numbers, then bit depth and
// colour type, then three zero bytes for the compression, filter and interlace methods.
// packedTight later overwrites the last of these to ask for interlacing.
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
    // Each row gets a leading filter byte 0, which in PNG means no filtering, so the row bytes
    // reach the decoder exactly as given.
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the largest size compress can need; compress writes the size it used
    // back into size, and resize trims the buffer to it. EXPECT_EQ is used here rather than
    // ASSERT_EQ because gtest's ASSERT macros only work in functions returning void.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    packed.resize(size);

    // The eight-byte signature that begins every PNG file.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", ihdrData(width, height, bitDepth, colourType));
    // Extra chunks go between IHDR and IDAT, the place where the PNG standard requires sRGB and
    // gAMA to sit.
    for (const auto& [type, data] : extra) putChunk(out, type, data);
    // The whole compressed stream goes into one IDAT chunk, followed by an empty IEND.
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

Bytes gammaChunk(std::uint32_t value) {
    Bytes data;
    putBig32(data, value);
    return data;
}

// Write callback for libpng: the io pointer is the Bytes handed to png_set_write_fn in
// Png16::write, and each block libpng produces is appended to it in order.
void appendWritten(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

/// A 16-bit picture written by libpng: `samples` row by row, `channels` to a pixel, and the
/// colour chunks a test asks for (linear light by its gamma; a transparent grey or colour).
struct Png16 {
    // Aggregate initialisers such as {10, 9, PNG_COLOR_TYPE_GRAY, false, true} fill these fields
    // in declaration order, so reordering them changes what every test case means.
    int width = 3;
    int height = 3;
    int colourType = PNG_COLOR_TYPE_GRAY;
    bool linearGamma = false;
    bool transparentSample = false;

    // Samples per pixel for the colour type; any type not listed, in these tests only
    // PNG_COLOR_TYPE_RGB_ALPHA, counts as four.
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
        // The channel < channels() test limits the copy to channels the pixel has. When the
        // transparent key asks for green and blue of a grey picture, channels 1 and 2 fall through
        // to the formula instead of recursing.
        if (y == 1 && channel < channels()) return sample(0, 0, channel);
        // The cast cuts the product to 16 bits, so larger pictures wrap around. Pixel (0,0)
        // channel 0 gives 0x1234, pixel (1,0) gives 0x2468, and channel 1 adds 0x2F0B to either.
        return static_cast<std::uint16_t>(0x1234 * (y * width + x + 1) + 0x2F0B * channel);
    }

    // Returns the encoded file, or an empty buffer after reporting a failure when libpng could not
    // write it.
    Bytes write(bool interlaced) const {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<Bytes> rows(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels(); ++c) {
                    const std::uint16_t v = sample(x, y, c);
                    // PNG stores 16-bit samples high byte first, so each sample becomes two bytes
                    // in that order.
                    rows[y].insert(rows[y].end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
                }
        std::vector<png_bytep> rowPointers;
        for (auto& row : rows) rowPointers.push_back(row.data());
        // libpng reports errors by jumping back to this setjmp. The branch taken after such a jump
        // frees both structures and returns no bytes. It is armed before png_set_write_fn and
        // every later libpng call that can fail.
        if (setjmp(png_jmpbuf(png))) {
            ADD_FAILURE() << "libpng could not write the test picture";
            png_destroy_write_struct(&png, &info);
            return {};
        }
        png_set_write_fn(png, &out, appendWritten, nullptr);
        png_set_IHDR(png, info, width, height, 16, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (linearGamma) png_set_gAMA_fixed(png, info, PNG_GAMMA_LINEAR);
        // One key serves both colour types: libpng reads gray for a grey picture and red, green
        // and blue for a colour one. Every field holds the top-left pixel's value, so that pixel
        // and all of row 1 match the key.
        if (transparentSample) {
            png_color_16 key{};
            key.gray = sample(0, 0, 0);
            key.red = sample(0, 0, 0);
            key.green = sample(0, 0, 1);
            key.blue = sample(0, 0, 2);
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        // libpng needs this order: header and colour chunks first, then all rows, then the end
        // chunk. png_write_image runs every interlace pass by itself.
        png_write_info(png, info);
        png_write_image(png, rowPointers.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }
};

// Turns a decode into one comparable string: the picture size on success, the error text
// otherwise.
std::string decodeResult(const Bytes& bytes) {
    try {
        const auto image = PngReader::decode(bytes);
        return "decoded " + std::to_string(image.width) + " x " + std::to_string(image.height);
    } catch (const Error& e) {
        return e.text();
    }
}

}  // namespace

// Expected pixels are 0xAARRGGBB. 16-bit samples 0x8080, 0x4040 and 0xC0C0 come out as 0x80, 0x40
// and 0xC0. An alpha of 0xFFFF becomes 0xFF, and pictures without alpha are opaque. Of these cases
// only the gAMA one changes the stored value.
TEST(PngReader, StoredValuesComeOutAsStoredUnlessAColourChunkSaysOtherwise) {
    // Colour type codes as the PNG standard numbers them.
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
        // ASSERT stops the case before pixels[0] is read from an empty result.
        ASSERT_EQ(image.pixels.size(), 1u);
        EXPECT_EQ(image.pixels[0], c.pixel) << std::hex << image.pixels[0];
    }
}

// Each case sets the side the renderer reports. The expected texts show that 0 and -1 both leave
// the limit at 16384, while 4096 lowers it to 4096 in width and height alike.
TEST(PngReader, APictureLargerThanATextureIsRefusedFromItsHeader) {
    /// A header that declares the size, with a few bytes of data.
    const auto lyingHeader = [](std::uint32_t width, std::uint32_t height) {
        Bytes lying = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // 8-bit colour and alpha: 16385 x 16385 pixels of four bytes would take over a gigabyte.
        // The IDAT holds only a few bytes, so the refusals match only if the reader stops at the
        // header.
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
        // reset comes before setSide so no side from an earlier case carries over; the reset after
        // the loop keeps the 4096 limit from reaching later tests.
        LargestTexture::reset();
        LargestTexture::setSide(c.reported);
        EXPECT_EQ(decodeResult(c.file), c.result);
    }
    LargestTexture::reset();
}

// Each file holds only zero samples behind filter byte 0, compressed at level 9, so its data is as
// small as a picture of that size allows; the decoder must still build the full picture.
TEST(PngReader, PicturesAsPackedAsTheirDataCanBeStillRead) {
    // Rows of zeros deflated as tightly as zlib can: no file holds more pixels for its data.
    const auto packedTight = [](std::uint32_t side, int bitDepth, int colourType, int bitsPerPixel, bool interlaced) {
        struct Pass {
            std::uint32_t x, y, xStep, yStep;
        };
        // The seven Adam7 passes of the PNG standard: first column and row, then the step between
        // columns and between rows.
        const std::vector<Pass> adam7 = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        const std::vector<Pass> passes = interlaced ? adam7 : std::vector<Pass>{{0, 0, 1, 1}};
        std::size_t rawSize = 0;   // each row of each pass with its filter byte
        for (const Pass& p : passes) {
            // Ceiling division counts a pass's pixels in each direction. For side 1024, pass one
            // has (1024 + 7) / 8 = 128 columns and 128 rows. side must exceed every pass start, at
            // most 4, or the unsigned subtraction wraps.
            const std::size_t columns = (side - p.x + p.xStep - 1) / p.xStep;
            const std::size_t rows = (side - p.y + p.yStep - 1) / p.yStep;
            // Row bytes round bits up to whole bytes, plus the filter byte. At 64 bits a pixel,
            // pass one's rows take 1 + 1024 bytes each. Without interlacing, 4096 rows of 4096
            // one-bit pixels take 4096 * (1 + 512) = 2,101,248 bytes.
            rawSize += rows * (1 + (columns * static_cast<std::size_t>(bitsPerPixel) + 7) / 8);
        }
        const Bytes raw(rawSize, 0);
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        Bytes packed(size);
        EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
        packed.resize(size);
        Bytes header = ihdrData(side, side, bitDepth, colourType);
        // The last IHDR byte is the interlace method: 1 for Adam7, 0 for none.
        header.back() = interlaced ? 1 : 0;
        Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        putChunk(out, "IHDR", header);
        putChunk(out, "IDAT", packed);
        putChunk(out, "IEND", {});
        return out;
    };
    struct Case {
        const char* what;
        int side;
        bool alpha;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"a sheet of 4096 x 4096 in colour and alpha", 4096, true, packedTight(4096, 8, 6, 32, false)},
        {"one-bit grey, 32 bytes of pixels for each byte of data", 4096, false, packedTight(4096, 1, 0, 1, false)},
        {"interlaced 16-bit colour and alpha", 1024, true, packedTight(1024, 16, 6, 64, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = PngReader::decode(c.file);
        EXPECT_EQ(image.width, c.side);
        EXPECT_EQ(image.height, c.side);
        // ASSERT keeps back() below from reading an empty vector. All samples are zero, so the
        // last pixel is 0 with alpha and opaque black 0xFF000000 without.
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.side) * static_cast<std::size_t>(c.side));
        EXPECT_EQ(image.pixels.back(), c.alpha ? 0u : 0xFF000000u);
    }
}

// Writes each Png16 twice with libpng, plain and Adam7-interlaced, and requires the same pixels
// from both. For pictures without colour chunks, it also checks the plain decode against the
// test's own 16-to-8-bit scaling.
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
        // Rounded scaling from 0..65535 to 0..255: 0 gives 0, 0x8080 gives (32896 * 255 + 32895)
        // >> 16 = 128, and 0xFFFF gives 255.
        const auto eightBit = [](std::uint16_t v) { return static_cast<std::uint32_t>((v * 255u + 32895u) >> 16); };
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const int n = picture.channels();
                // With two or four channels, the last one is alpha; a grey picture repeats its
                // single colour value into green and blue.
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
    // Pixel 0 and pixel width, the first of row 1, both hold the key sample, so their alpha is 0.
    // Pixel 1 holds 0x2468, which differs from the key, so it stays opaque.
    const auto interlaced = PngReader::decode(keyed.write(true));
    EXPECT_EQ(interlaced.pixels[0] >> 24, 0u);
    EXPECT_EQ(interlaced.pixels[static_cast<std::size_t>(keyed.width)] >> 24, 0u);
    EXPECT_EQ(interlaced.pixels[1] >> 24, 0xFFu);
}

// libpng ends this file with a 12-byte IEND after the last IDAT's 4-byte CRC. Cutting 30 bytes
// therefore also removes 14 bytes of compressed data.
TEST(PngReader, ABrokenInterlaced16BitPictureIsRefused) {
    Png16 picture{10, 9, PNG_COLOR_TYPE_RGB_ALPHA};
    Bytes file = picture.write(true);
    file.resize(file.size() - 30);  // into the image data
    // rfind with position 0 can only match at the start, so this checks that the error begins with
    // the prefix.
    EXPECT_EQ(decodeResult(file).rfind("broken PNG file: ", 0), 0u) << decodeResult(file);
}
