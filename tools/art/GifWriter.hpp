#pragma once
// Encodes an animated picture as a looping GIF file through giflib. Every frame is a whole
// picture of the same size; a pixel is transparent when its alpha is below 128, otherwise opaque
// with its colour. All frames share one palette of at most 255 colours (plus transparency).

#include <cstdint>
#include <string>
#include <vector>

namespace tools::art {

class GifWriter {
public:
    struct Frame {
        std::vector<std::uint32_t> pixels;   // 0xAARRGGBB, rows from the top
        int delay = 0;                       // milliseconds, a multiple of 10
    };

    /// The GIF file of the frames; core::Error when there is no frame, a frame has the wrong
    /// number of pixels, a delay is not a multiple of 10 milliseconds, the frames use more than
    /// 255 colours, or giflib fails.
    static std::vector<std::uint8_t> encode(int width, int height, const std::vector<Frame>& frames);
};

}  // namespace tools::art
