#include "platform/formats/PngReader.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/formats/LargestTexture.hpp"

namespace platform::formats {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in a PNG file, whose first chunk is always the header: bit depth and interlace method.
constexpr std::size_t kBitDepthAt = 24;
constexpr std::size_t kInterlaceAt = 28;

bool isInterlaced16Bit(std::span<const std::uint8_t> bytes) {
    return bytes.size() > kInterlaceAt && bytes[kBitDepthAt] == 16 && bytes[kInterlaceAt] != 0;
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
// file stores it (samples unchanged, no filter byte), one after the other. Returns libpng's
// reason when the file cannot be read, else an empty text.
std::string readInterlacedRows(std::span<const std::uint8_t> bytes, Bytes& rows, std::size_t& rowBytes) {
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
    rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    rows.assign(rowBytes * height, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows.data() + rowBytes * y, nullptr);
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
    std::size_t rowBytes = 0;
    const std::string reason = readInterlacedRows(bytes, rows, rowBytes);
    if (!reason.empty()) throw core::Error("broken PNG file: " + reason);

    Bytes out(bytes.begin(), bytes.begin() + 8);
    // The row reader has read every chunk up to the image data, so they are whole.
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t chunkSize = std::size_t{12} + length;  // length, type, data and CRC
        if (type == "IDAT" || bytes.size() - at < chunkSize) break;
        if (type == "IHDR") {
            Bytes header(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            header[kInterlaceAt - 16] = 0;
            putChunk(out, "IHDR", header);
        } else {
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + chunkSize));
        }
        at += chunkSize;
    }

    Bytes filtered;
    filtered.reserve(rows.size() + rows.size() / rowBytes);
    for (std::size_t start = 0; start < rows.size(); start += rowBytes) {
        filtered.push_back(0);
        filtered.insert(filtered.end(), rows.begin() + static_cast<std::ptrdiff_t>(start),
                        rows.begin() + static_cast<std::ptrdiff_t>(start + rowBytes));
    }
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), Z_BEST_SPEED) !=
        Z_OK)
        throw core::Error("cannot decode PNG file: out of memory");
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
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
    // libpng's simplified reader puts the passes of an interlaced 16-bit picture together wrongly;
    // such a file is put together here and decoded as the plain file it stands for.
    if (isInterlaced16Bit(bytes)) {
        png_image_free(&image);
        return decode(plainCopyOfInterlaced(bytes));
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
