/*
 * Builds a GIF in memory in two passes. The first pass checks every frame and gathers one shared
 * palette, so nothing is written for bad input. The second pass has giflib write into a byte
 * vector through appendBytes: the screen description with the palette, the loop extension, and
 * then, for each frame, a control block and a full-size image. GifFile owns the giflib handle, so
 * every thrown Error closes it.
 */
#include "tools/art/GifWriter.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <map>

#include "platform/core/Error.hpp"

namespace tools::art {

namespace {

using platform::core::Error;

// Alpha 127 is transparent; alpha 128 is opaque.
bool opaque(std::uint32_t argb) { return (argb >> 24) >= 128; }

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    // UserData is the vector given to EGifOpen. Returning the full length tells giflib everything
    // was written.
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

/// Closes the file on every path; giflib frees it with the close.
struct GifFile {
    GifFileType* gif = nullptr;
    ~GifFile() {
        if (gif) EGifCloseFile(gif, nullptr);
    }
    void check(int result, const char* what) const {
        if (result != GIF_OK)
            throw Error(std::string("GIF encoding failed in ") + what + ": " + GifErrorString(gif->Error));
    }
};

}  // namespace

std::vector<std::uint8_t> GifWriter::encode(int width, int height, const std::vector<Frame>& frames) {
    if (frames.empty()) throw Error("A GIF picture needs at least one frame");
    // A GIF header stores each size in 16 bits.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        throw Error("Invalid GIF size " + std::to_string(width) + " x " + std::to_string(height));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

    // Index 0 is the transparent colour; the opaque colours follow in order of first use.
    std::map<std::uint32_t, int> palette;
    std::vector<GifColorType> colours(1, GifColorType{0, 0, 0});
    for (const Frame& frame : frames) {
        if (frame.pixels.size() != count) throw Error("A GIF frame does not have " + std::to_string(count) + " pixels");
        // GIF stores delays in hundredths of a second, so 100 ms becomes 10.
        if (frame.delay < 0 || frame.delay % 10 != 0)
            throw Error("GIF frame delays are whole hundredths of a second, not " + std::to_string(frame.delay) +
                        " ms");
        for (std::uint32_t argb : frame.pixels) {
            if (!opaque(argb)) continue;
            // Alpha is dropped, so opaque pixels that differ only in alpha share one entry.
            const std::uint32_t rgb = argb & 0xFFFFFFu;
            if (palette.count(rgb)) continue;
            // Entry 0 is reserved, so 255 opaque colours fill all 256 entries and a 256th distinct
            // colour is refused.
            if (colours.size() == 256) throw Error("A GIF picture may use at most 255 colours");
            palette.emplace(rgb, static_cast<int>(colours.size()));
            colours.push_back(GifColorType{static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                                           static_cast<GifByteType>(rgb)});
        }
    }
    // GIF colour tables hold a power of two entries, at least 2. Example: 4 colours plus
    // transparency give 8 entries and 3 bits; a wholly transparent picture gives 2 entries and 1
    // bit.
    int tableSize = 2;
    while (tableSize < static_cast<int>(colours.size())) tableSize *= 2;
    colours.resize(static_cast<std::size_t>(tableSize), GifColorType{0, 0, 0});
    int bits = 1;
    while ((1 << bits) < tableSize) ++bits;

    // out is declared before file, so it outlives the close in GifFile's destructor.
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFile file;
    file.gif = EGifOpen(&out, &appendBytes, &error);
    if (!file.gif) throw Error(std::string("GIF encoding failed: ") + GifErrorString(error));
    // Selects GIF89a, which the extension blocks need.
    EGifSetGifVersion(file.gif, true);

    ColorMapObject* map = GifMakeMapObject(tableSize, colours.data());
    if (!map) throw Error("GIF encoding failed: no memory for the palette");
    const int screen = EGifPutScreenDesc(file.gif, width, height, bits, 0, map);
    GifFreeMapObject(map);   // the file keeps its own copy
    file.check(screen, "the screen description");

    // Loop for ever.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    file.check(EGifPutExtensionLeader(file.gif, APPLICATION_EXT_FUNC_CODE), "the loop extension");
    file.check(EGifPutExtensionBlock(file.gif, sizeof application, application), "the loop extension");
    file.check(EGifPutExtensionBlock(file.gif, sizeof loop, loop), "the loop extension");
    file.check(EGifPutExtensionTrailer(file.gif), "the loop extension");

    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (const Frame& frame : frames) {
        GraphicsControlBlock control{};
        // Clearing each frame's area before the next means a later frame's transparent pixels do
        // not show the earlier frame.
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        control.DelayTime = frame.delay / 10;
        control.TransparentColor = 0;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        file.check(EGifPutExtension(file.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
                   "a frame's control block");
        // Each frame covers the whole screen at (0, 0), is not interlaced, and uses the global
        // palette.
        file.check(EGifPutImageDesc(file.gif, 0, 0, width, height, false, nullptr), "a frame's description");
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t argb = frame.pixels[static_cast<std::size_t>(y) * width + x];
                // palette.at finds every opaque colour, because the first pass added all of them.
                row[static_cast<std::size_t>(x)] =
                    opaque(argb) ? static_cast<GifPixelType>(palette.at(argb & 0xFFFFFFu)) : GifPixelType{0};
            }
            file.check(EGifPutLine(file.gif, row.data(), width), "a frame's pixels");
        }
    }
    // The handle is taken out of GifFile before the close, so the destructor does not close it a
    // second time and this close's error can be reported.
    GifFileType* gif = file.gif;
    file.gif = nullptr;
    if (EGifCloseFile(gif, &error) != GIF_OK) throw Error(std::string("GIF encoding failed: ") + GifErrorString(error));
    return out;
}

}  // namespace tools::art
