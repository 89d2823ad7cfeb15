#include "platform/formats/GifReader.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <limits>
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

// Over the cap on the pixels of all frames together.
const char* const TOO_LARGE = "GIF file too large to decode";

std::string pictureSize(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string freeScreen() {
    return std::to_string(GifReader::freeScreenPixels) + " pixels (" +
           pictureSize(GifReader::freeScreenSide, GifReader::freeScreenSide) + ")";
}

using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The file opened and read up to its first record, once its screen passed the checks that need
// nothing allocated: its sides, the cap on pixels, and for a screen over the free one the image
// data to fill it.
GifFile openScreen(MemoryInput& input) {
    if (!GifReader::isGif(input.bytes)) throw core::Error("not a GIF file");
    int error = 0;
    GifFile gif(DGifOpen(&input, readFromMemory, &error));
    if (!gif) fail("header", error);

    const int width = gif->SWidth;
    const int height = gif->SHeight;
    const std::uint64_t canvasPixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const int maxSide = LargestTexture::side();
    if (canvasPixels == 0 || width > maxSide || height > maxSide) {
        throw core::Error("GIF picture size not supported: " + pictureSize(width, height) + " (at most " +
                          pictureSize(maxSide, maxSide) + ")");
    }
    if (canvasPixels > GifReader::maxPixels) throw core::Error(TOO_LARGE);
    if (canvasPixels > GifReader::freeScreenPixels &&
        canvasPixels > mostPixelsFrom(input.bytes.size() - input.position)) {
        throw core::Error("GIF screen of " + pictureSize(width, height) +
                          " too large for its image data: a screen over " + freeScreen() +
                          " must be filled by its frames");
    }
    return gif;
}

// Passes the image data of the frame whose descriptor was read last, without decoding it.
bool skipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Passes an extension record whose type was read last; false when it cannot be read.
bool readExtension(GifFileType* gif, GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        DGifExtensionToGCB(block[0], block + 1, &control);
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The frames of the file composed on its logical screen and handed to `take` one by one, read
// from the first record after the screen descriptor; the reading stops after the `most`-th frame,
// whose screen `take` may then keep. Only what the frames change is saved for a frame disposed
// "to previous", so one screen is all the composing holds.
void composeFrames(GifFileType* gif, const MemoryInput& input, const std::function<void(GifReader::Frame&)>& take,
                   std::uint64_t most) {
    const std::span<const std::uint8_t> bytes = input.bytes;
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    const std::uint64_t canvasPixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const int maxSide = LargestTexture::side();
    GifReader::Frame canvas;   // the screen as the frames so far left it
    canvas.width = width;
    canvas.height = height;
    canvas.pixels = core::PixelBuffer(canvasPixels);   // zero pages until the frames draw on them
    std::uint64_t count = 0;
    std::vector<std::uint32_t> saved;   // the area of a frame disposed "to previous", before it was drawn
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    // Disposal of the previous frame, applied before the next one is drawn.
    int pendingDisposal = DISPOSAL_UNSPECIFIED;
    int prevLeft = 0, prevTop = 0, prevRight = 0, prevBottom = 0;
    std::vector<GifPixelType> raster;

    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            // Some encoders leave the trailer out: keep the complete frames read so far.
            if (count > 0 && input.position >= bytes.size()) break;
            fail("record", gif->Error);
        }
        if (type == TERMINATE_RECORD_TYPE) break;

        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, control)) fail("extension", gif->Error);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif) == GIF_ERROR) fail("image descriptor", gif->Error);
        const GifImageDesc& desc = gif->Image;
        const std::uint64_t area = static_cast<std::uint64_t>(desc.Width) * static_cast<std::uint64_t>(desc.Height);
        if (desc.Width > maxSide || desc.Height > maxSide || (count + 1) * canvasPixels > GifReader::maxPixels) {
            throw core::Error(TOO_LARGE);
        }
        if (area > mostPixelsFrom(bytes.size() - input.position)) {
            throw core::Error("broken GIF file: too little image data for a frame of " +
                              pictureSize(desc.Width, desc.Height));
        }
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (colors == nullptr) throw core::Error("broken GIF file: a frame has no colour table");

        raster.assign(area, 0);
        if (area == 0) {
            // No line to read: its (empty) image data still comes before the next record.
            if (!skipImageData(gif)) fail("image data", gif->Error);
        } else if (desc.Interlace) {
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

        auto& screen = canvas.pixels;
        const auto rowOf = [&](int y, int x) { return screen.begin() + static_cast<std::ptrdiff_t>(y) * width + x; };
        // Dispose of the previous frame: only its area changed since the screen before it.
        if (pendingDisposal == DISPOSE_BACKGROUND) {
            for (int y = prevTop; y < prevBottom; ++y) std::fill(rowOf(y, prevLeft), rowOf(y, prevRight), 0u);
        } else if (pendingDisposal == DISPOSE_PREVIOUS) {
            auto from = saved.begin();
            for (int y = prevTop; y < prevBottom; ++y, from += prevRight - prevLeft)
                std::copy(from, from + (prevRight - prevLeft), rowOf(y, prevLeft));
        }

        // This frame's pixels inside the logical screen.
        const int left = std::clamp(desc.Left, 0, width);
        const int top = std::clamp(desc.Top, 0, height);
        const int right = std::clamp(desc.Left + desc.Width, 0, width);
        const int bottom = std::clamp(desc.Top + desc.Height, 0, height);
        if (control.DisposalMode == DISPOSE_PREVIOUS && count + 1 < most) {
            saved.clear();
            for (int y = top; y < bottom; ++y) saved.insert(saved.end(), rowOf(y, left), rowOf(y, right));
        }
        for (int y = top; y < bottom; ++y) {
            const GifPixelType* src = raster.data() + static_cast<std::size_t>(y - desc.Top) * desc.Width;
            std::uint32_t* dst = screen.data() + static_cast<std::size_t>(y) * width;
            for (int x = left; x < right; ++x) {
                const int index = src[x - desc.Left];
                if (index == control.TransparentColor || index >= colors->ColorCount) continue;
                const GifColorType& c = colors->Colors[index];
                dst[x] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
            }
        }

        if (left < right && top < bottom) {
            // The rows the frame reaches beyond those drawn so far join them, none drawn yet: what
            // this costs is the frame's own rows, never the whole screen's.
            auto& rows = canvas.drawnRows;
            if (rows.empty()) canvas.drawnTop = canvas.drawnBottom = top;
            if (top < canvas.drawnTop) {
                rows.insert(rows.begin(), static_cast<std::size_t>(canvas.drawnTop - top), {});
                canvas.drawnTop = top;
            }
            if (bottom > canvas.drawnBottom) {
                rows.resize(static_cast<std::size_t>(bottom - canvas.drawnTop));
                canvas.drawnBottom = bottom;
            }
            for (int y = top; y < bottom; ++y) {
                GifReader::Frame::DrawnRow& drawn = rows[static_cast<std::size_t>(y - canvas.drawnTop)];
                const bool first = drawn.left == drawn.right;
                drawn.left = first ? left : std::min(drawn.left, left);
                drawn.right = first ? right : std::max(drawn.right, right);
            }
        }
        canvas.delay = control.DelayTime * 10;
        ++count;
        take(canvas);
        if (count == most) return;

        pendingDisposal = control.DisposalMode;
        prevLeft = left;
        prevTop = top;
        prevRight = right;
        prevBottom = bottom;
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }

    if (count == 0) throw core::Error("broken GIF file: no frame");
}

}  // namespace

GifReader::Frame GifReader::Frame::drawnCopy() const {
    // Fresh zero pages: only the drawn rows are written.
    Frame copy{width, height, core::PixelBuffer(pixels.size()), delay, drawnTop, drawnBottom, drawnRows};
    copyDrawnTo(copy.pixels.data(), static_cast<std::size_t>(width));
    return copy;
}

void GifReader::Frame::copyDrawnTo(std::uint32_t* to, std::size_t stride) const {
    for (auto y = static_cast<std::size_t>(drawnTop); y < static_cast<std::size_t>(drawnBottom); ++y) {
        const DrawnRow& drawn = drawnRows[y - static_cast<std::size_t>(drawnTop)];
        const std::uint32_t* from = pixels.data() + y * static_cast<std::size_t>(width);
        std::copy(from + drawn.left, from + drawn.right, to + y * stride + static_cast<std::size_t>(drawn.left));
    }
}

bool GifReader::isGif(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

std::vector<GifReader::Frame> GifReader::parseBytes(std::span<const std::uint8_t> bytes) {
    // Every frame is kept: a file whose frames together are over the cap is refused from their
    // count, before the first of them is made. Each kept frame costs the rows its frames drew on.
    outline(bytes);
    std::vector<Frame> frames;
    composeEach(bytes, [&frames](const Frame& frame) { frames.push_back(frame.drawnCopy()); });
    return frames;
}

GifReader::Frame GifReader::firstFrame(std::span<const std::uint8_t> bytes) {
    // The cap on all frames together holds for a picture too; only the first frame is made.
    outline(bytes);
    Frame first;
    compose(bytes, [&first](Frame& frame) { first = std::move(frame); }, 1);
    return first;
}

void GifReader::composeEach(std::span<const std::uint8_t> bytes, const FrameSink& take) {
    compose(bytes, [&take](Frame& frame) { take(frame); }, std::numeric_limits<std::uint64_t>::max());
}

void GifReader::compose(std::span<const std::uint8_t> bytes, const std::function<void(Frame&)>& take,
                        std::uint64_t most) {
    MemoryInput input{bytes, 0};
    const GifFile gif = openScreen(input);
    try {
        composeFrames(gif.get(), input, take, most);
    } catch (const std::bad_alloc&) {
        throw core::Error("not enough memory for a picture of " + pictureSize(gif->SWidth, gif->SHeight));
    }
}

GifReader::Outline GifReader::outline(std::span<const std::uint8_t> bytes) {
    MemoryInput input{bytes, 0};
    const GifFile gif = openScreen(input);
    Outline outline{gif->SWidth, gif->SHeight, 0};
    GraphicsControlBlock control{};
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif.get(), control)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR || !skipImageData(gif.get())) break;
        ++outline.frames;
    }
    const auto screenPixels = static_cast<std::uint64_t>(outline.width) * static_cast<std::uint64_t>(outline.height);
    if (outline.frames * screenPixels > maxPixels) throw core::Error(TOO_LARGE);
    return outline;
}

}  // namespace platform::formats
