#pragma once
// Reads the frames of a (possibly animated) GIF file through giflib. Every frame is composited
// onto the full logical screen as a viewer shows it (transparency and the disposal of the
// previous frame applied), so each frame is a complete picture.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/PixelBuffer.hpp"

namespace platform::formats {

class GifReader {
public:
    struct Frame {
        /// The part of one row of the screen that the frames so far have drawn on: every pixel of
        /// the row outside [left, right) is 0 (none is drawn when left == right).
        struct DrawnRow {
            int left = 0;
            int right = 0;
        };

        int width = 0;   // the logical screen of the file
        int height = 0;
        core::PixelBuffer pixels;   // 0xAARRGGBB, rows from the top; uncovered pixels are 0
        int delay = 0;                       // milliseconds
        // Nothing is drawn on the rows above drawnTop, nor on drawnBottom and those below it; the
        // rows between have their drawn parts in drawnRows, from the top.
        int drawnTop = 0;
        int drawnBottom = 0;
        std::vector<DrawnRow> drawnRows;

        /// The same frame in storage of its own that holds only the drawn part of each row: the
        /// pixels no frame has drawn on take no memory in the copy either.
        Frame drawnCopy() const;
        /// Copies the drawn part of each row to `to`, whose rows are `stride` pixels apart and
        /// whose other pixels are left as they are.
        void copyDrawnTo(std::uint32_t* to, std::size_t stride) const;
    };

    /// The logical screen and how many frames the file holds, found without decoding any image.
    struct Outline {
        int width = 0;
        int height = 0;
        std::size_t frames = 0;
    };

    /// The frames in file order, each as drawnCopy() keeps it; core::Error when the bytes are not a
    /// readable GIF file, a side is over LargestTexture::side() (refused from the header), the
    /// frames together hold more than maxPixels, or a frame has more pixels than the rest of the
    /// file can decode to (each refused before anything is allocated for the frames), or the
    /// memory for the frames cannot be had. A file that only lacks its trailer is accepted.
    static std::vector<Frame> parseBytes(std::span<const std::uint8_t> bytes);

    /// The first frame alone, as parseBytes would return it: it costs one screen whatever follows.
    /// Errors as parseBytes for the header and that frame, and for frames together over
    /// maxPixels; the frames after the first are counted, not decoded, so a fault or a lack of
    /// image data there does not matter.
    static Frame firstFrame(std::span<const std::uint8_t> bytes);

    /// Each frame with the pixels parseBytes returns for it, handed to `take` in file order as
    /// soon as it is composed: it is the screen the reading composes on, valid during the call
    /// only. Errors as parseBytes, raised after the frames before the fault were handed over (a
    /// frame past what the image data can fill is refused before it is composed).
    using FrameSink = std::function<void(const Frame&)>;
    static void composeEach(std::span<const std::uint8_t> bytes, const FrameSink& take);

    /// The screen and the number of frames; core::Error as parseBytes for the file's header and
    /// screen, and for frames together over maxPixels.
    /// Counting stops at the first record that cannot be read, whose error composing the frames
    /// reports.
    static Outline outline(std::span<const std::uint8_t> bytes);

    /// True when the bytes start with a GIF signature.
    static bool isGif(std::span<const std::uint8_t> bytes);

    static constexpr std::uint64_t maxPixels = 64ull * 1024 * 1024;   // over all frames together
    /// A screen of up to this many pixels is made whatever the file holds: its frames may cover
    /// any small part of it, the rest being background. A larger screen needs the image data to
    /// fill it.
    static constexpr int freeScreenSide = 4096;
    static constexpr std::uint64_t freeScreenPixels = std::uint64_t{freeScreenSide} * freeScreenSide;

private:
    // The frames up to the `most`-th handed to `take`, which may keep the last one's pixels.
    static void compose(std::span<const std::uint8_t> bytes, const std::function<void(Frame&)>& take,
                        std::uint64_t most);
};

}  // namespace platform::formats
