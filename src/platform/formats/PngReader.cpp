#include "platform/formats/PngReader.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/formats/LargestTexture.hpp"

namespace platform::formats {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in a PNG file, whose first chunk is always the header: bit depth, colour type and
// interlace method.
constexpr std::size_t kBitDepthAt = 24;
constexpr std::size_t kColourTypeAt = 25;
constexpr std::size_t kInterlaceAt = 28;

// Deflate turns one byte into at most 1032: a match of 258 bytes coded in two bits.
constexpr std::uint64_t kMostInflatedPerByte = 1032;

bool isInterlaced16Bit(std::span<const std::uint8_t> bytes) {
    return bytes.size() > kInterlaceAt && bytes[kBitDepthAt] == 16 && bytes[kInterlaceAt] != 0;
}

std::uint32_t big32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Calls visit(type, at, length) for each chunk after the signature, `at` the start of the chunk,
// while the file holds its length and type; stops early when visit returns false. The length
// may reach past the end of a cut file.
template <typename Visit>
void forEachChunk(std::span<const std::uint8_t> bytes, Visit visit) {
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint32_t length = big32At(bytes, at);
        if (!visit(std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 4), 4), at, length)) return;
        if (bytes.size() - at < std::size_t{12} + length) return;
        at += std::size_t{12} + length;   // length, type, data and CRC
    }
}

// Whether the image data the file holds can inflate to the pixels its header declares; the
// header has been read, so it is whole and its values are valid.
bool imageDataCanFill(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height) {
    std::uint64_t packed = 0;
    forEachChunk(bytes, [&](std::string_view type, std::size_t at, std::uint32_t length) {
        if (type == "IDAT") packed += std::min<std::uint64_t>(length, bytes.size() - (at + 8));
        return true;
    });
    static constexpr int kSamples[] = {1, 0, 3, 1, 2, 0, 4};   // by colour type
    const std::uint64_t bitsPerPixel = std::uint64_t{bytes[kBitDepthAt]} * kSamples[bytes[kColourTypeAt]];
    const std::uint64_t pixelBytes = (std::uint64_t{width} * height * bitsPerPixel + 7) / 8;
    return pixelBytes <= (packed + 1) * kMostInflatedPerByte;
}

struct PngMemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

void readPngFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
    if (input->bytes.size() - input->pos < count) png_error(png, "unexpected end of file");
    std::memcpy(out, input->bytes.data() + input->pos, count);
    input->pos += count;
}

struct RowReaderError {
    char message[256] = "unknown error";
};

void keepErrorAndLeave(png_structp png, png_const_charp message) {
    auto* error = static_cast<RowReaderError*>(png_get_error_ptr(png));
    std::snprintf(error->message, sizeof error->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The rows of an interlaced file put back together with libpng's row reader, each as a plain
// file stores it unfiltered (a filter byte 0, then the samples unchanged), one after the other.
// Returns libpng's reason when the file cannot be read, else an empty text.
std::string readInterlacedRows(std::span<const std::uint8_t> bytes, Bytes& rows) {
    RowReaderError error;
    PngMemoryInput input{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, keepErrorAndLeave, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    // Nothing that needs destroying may be made below: a libpng error jumps back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return error.message;
    }
    png_set_read_fn(png, &input, readPngFromMemory);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = png_get_rowbytes(png, info) + 1;
    const png_uint_32 height = png_get_image_height(png, info);
    try {
        rows.assign(stride * height, 0);
    } catch (const std::bad_alloc&) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows.data() + stride * y + 1, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
}

void putBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(Bytes& out, const char* type, std::span<const std::uint8_t> data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, static_cast<std::uint32_t>(
                      crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

// The plain (not interlaced) file of the same picture: every chunk before the image data as it
// stands (the colour chunks among them), the header with interlacing off, and the rows stored
// unfiltered.
Bytes plainCopyOfInterlaced(std::span<const std::uint8_t> bytes) {
    Bytes rows;
    const std::string reason = readInterlacedRows(bytes, rows);
    if (!reason.empty()) throw core::Error("broken PNG file: " + reason);

    Bytes out(bytes.begin(), bytes.begin() + 8);
    forEachChunk(bytes, [&](std::string_view type, std::size_t at, std::uint32_t length) {
        if (type == "IDAT" || bytes.size() - at < std::size_t{12} + length) return false;
        const auto chunk = bytes.subspan(at, std::size_t{12} + length);
        if (type == "IHDR") {
            Bytes header(chunk.begin() + 8, chunk.end() - 4);
            header[kInterlaceAt - 16] = 0;
            putChunk(out, "IHDR", header);
        } else {
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        return true;
    });

    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    // Only the part deflate writes is ever touched.
    const auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(packedSize);
    if (compress2(packed.get(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        throw core::Error("cannot decode PNG file: out of memory");
    putChunk(out, "IDAT", std::span<const std::uint8_t>(packed.get(), packedSize));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

bool PngReader::isPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

PngReader::Image PngReader::decode(std::span<const std::uint8_t> bytes) {
    if (!isPng(bytes)) throw core::Error("not a PNG file");

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Lets libpng's state go on every way out (freeing twice does nothing).
    const std::unique_ptr<png_image, decltype(&png_image_free)> release(&image, png_image_free);
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw core::Error(std::string("broken PNG file: ") + image.message);
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    const std::uint32_t maxSide = static_cast<std::uint32_t>(LargestTexture::side());
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
        throw core::Error("PNG image size not supported: " + size + " (at most " + std::to_string(maxSide) + " x " +
                          std::to_string(maxSide) + ")");
    }
    if (!imageDataCanFill(bytes, image.width, image.height))
        throw core::Error("broken PNG file: too little image data for a picture of " + size);
    // The simplified reader fills at most 4 GB of pixels (32768 x 32768 is just over).
    if (std::uint64_t{image.width} * image.height * 4 > 0xFFFFFFFFu)
        throw core::Error("PNG image size not supported: " + size + " (over 4 GB of pixels)");

    try {
        // libpng's simplified reader puts the passes of an interlaced 16-bit picture together
        // wrongly; such a file is put together here and decoded as the plain file it stands for.
        if (isInterlaced16Bit(bytes)) {
            png_image_free(&image);
            return decode(plainCopyOfInterlaced(bytes));
        }

        // Without this flag the simplified reader takes 16-bit values without a gAMA or sRGB
        // chunk for linear light and brightens them on the way to 8-bit sRGB; pictures are drawn
        // as stored.
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        // The byte order that puts each pixel in memory as the number 0xAARRGGBB.
        image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
        Image out;
        out.width = static_cast<int>(image.width);
        out.height = static_cast<int>(image.height);
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
        if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
            throw core::Error(std::string("broken PNG file: ") + image.message);
        return out;
    } catch (const std::bad_alloc&) {
        throw core::Error("not enough memory for a picture of " + size);
    }
}

}  // namespace platform::formats
