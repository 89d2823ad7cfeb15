#include "platform/formats/GifReader.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/formats/LargestTexture.hpp"

namespace platform::formats {

namespace {

struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0)),
                                                in->bytes.size() - in->position);
    if (n > 0) std::memcpy(out, in->bytes.data() + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

[[noreturn]] void fail(const std::string& what, int code) {
    const char* reason = GifErrorString(code);
    throw core::Error("broken GIF file: " + what + (reason ? std::string(" (") + reason + ")" : std::string()));
}

// LZW turns one 12-bit code into at most 4096 pixels, and a shorter code into fewer.
std::uint64_t mostPixelsFrom(std::size_t bytes) { return (std::uint64_t{bytes} * 8 / 12 + 1) * 4096; }

std::string pictureSize(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The frames of the file composed on its logical screen of width x height, read from the first
// record after the screen descriptor.
std::vector<GifReader::Frame> composeFrames(GifFileType* gif, const MemoryInput& input, int width, int height) {
    const std::span<const std::uint8_t> bytes = input.bytes;
    const std::uint64_t canvasPixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const int maxSide = LargestTexture::side();
    std::vector<GifReader::Frame> frames;
    std::vector<std::uint32_t> canvas(canvasPixels, 0);
    std::vector<std::uint32_t> saved;   // the canvas before a frame that is disposed "to previous"
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    // Disposal of the previous frame, applied before the next one is drawn.
    int pendingDisposal = DISPOSAL_UNSPECIFIED;
    int prevLeft = 0, prevTop = 0, prevRight = 0, prevBottom = 0;
    std::vector<GifPixelType> raster;

    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            // Some encoders leave the trailer out: keep the complete frames read so far.
            if (!frames.empty() && input.position >= bytes.size()) break;
            fail("record", gif->Error);
        }
        if (type == TERMINATE_RECORD_TYPE) break;

        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) fail("extension", gif->Error);
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                DGifExtensionToGCB(block[0], block + 1, &control);
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) fail("extension", gif->Error);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif) == GIF_ERROR) fail("image descriptor", gif->Error);
        const GifImageDesc& desc = gif->Image;
        const std::uint64_t area = static_cast<std::uint64_t>(desc.Width) * static_cast<std::uint64_t>(desc.Height);
        if (desc.Width > maxSide || desc.Height > maxSide ||
            (frames.size() + 1) * canvasPixels > GifReader::maxPixels) {
            throw core::Error("GIF file too large to decode");
        }
        if (area > mostPixelsFrom(bytes.size() - input.position)) {
            throw core::Error("broken GIF file: too little image data for a frame of " +
                              pictureSize(desc.Width, desc.Height));
        }
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (colors == nullptr) throw core::Error("broken GIF file: a frame has no colour table");

        raster.assign(area, 0);
        if (desc.Interlace) {
            static constexpr int start[] = {0, 4, 2, 1};
            static constexpr int step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int row = start[pass]; row < desc.Height; row += step[pass]) {
                    if (DGifGetLine(gif, raster.data() + static_cast<std::size_t>(row) * desc.Width,
                                    desc.Width) == GIF_ERROR) {
                        fail("image data", gif->Error);
                    }
                }
            }
        } else {
            for (int row = 0; row < desc.Height; ++row) {
                if (DGifGetLine(gif, raster.data() + static_cast<std::size_t>(row) * desc.Width,
                                desc.Width) == GIF_ERROR) {
                    fail("image data", gif->Error);
                }
            }
        }

        // Dispose of the previous frame.
        if (pendingDisposal == DISPOSE_BACKGROUND) {
            for (int y = prevTop; y < prevBottom; ++y) {
                std::fill(canvas.begin() + static_cast<std::ptrdiff_t>(y) * width + prevLeft,
                          canvas.begin() + static_cast<std::ptrdiff_t>(y) * width + prevRight, 0u);
            }
        } else if (pendingDisposal == DISPOSE_PREVIOUS && !saved.empty()) {
            canvas = saved;
        }
        if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;

        // Draw this frame's pixels inside the logical screen.
        const int left = std::clamp(desc.Left, 0, width);
        const int top = std::clamp(desc.Top, 0, height);
        const int right = std::clamp(desc.Left + desc.Width, 0, width);
        const int bottom = std::clamp(desc.Top + desc.Height, 0, height);
        for (int y = top; y < bottom; ++y) {
            const GifPixelType* src = raster.data() + static_cast<std::size_t>(y - desc.Top) * desc.Width;
            std::uint32_t* dst = canvas.data() + static_cast<std::size_t>(y) * width;
            for (int x = left; x < right; ++x) {
                const int index = src[x - desc.Left];
                if (index == control.TransparentColor || index >= colors->ColorCount) continue;
                const GifColorType& c = colors->Colors[index];
                dst[x] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
            }
        }

        GifReader::Frame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels = canvas;
        frame.delay = control.DelayTime * 10;
        frames.push_back(std::move(frame));

        pendingDisposal = control.DisposalMode;
        prevLeft = left;
        prevTop = top;
        prevRight = right;
        prevBottom = bottom;
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }

    if (frames.empty()) throw core::Error("broken GIF file: no frame");
    return frames;
}

}  // namespace

bool GifReader::isGif(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

std::vector<GifReader::Frame> GifReader::parseBytes(std::span<const std::uint8_t> bytes) {
    if (!isGif(bytes)) throw core::Error("not a GIF file");

    MemoryInput input{bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readFromMemory, &error));
    if (!gif) fail("header", error);

    const int width = gif->SWidth;
    const int height = gif->SHeight;
    const std::uint64_t canvasPixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const int maxSide = LargestTexture::side();
    if (canvasPixels == 0 || width > maxSide || height > maxSide) {
        throw core::Error("GIF picture size not supported: " + pictureSize(width, height) + " (at most " +
                          pictureSize(maxSide, maxSide) + ")");
    }
    // Refused before the screen is made: a file too large for the frames together, or a large
    // screen its image data could not fill (a smaller one may be all background but for a few
    // pixels).
    if (canvasPixels > maxPixels) throw core::Error("GIF file too large to decode");
    if (canvasPixels > freeScreenPixels && canvasPixels > mostPixelsFrom(bytes.size() - input.position))
        throw core::Error("broken GIF file: too little image data for a screen of " + pictureSize(width, height));
    try {
        return composeFrames(gif.get(), input, width, height);
    } catch (const std::bad_alloc&) {
        throw core::Error("not enough memory for a picture of " + pictureSize(width, height));
    }
}

}  // namespace platform::formats
