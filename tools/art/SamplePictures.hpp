#pragma once
// The sample world's pictures, drawn procedurally by name. A still picture has one frame; an
// animated one has several, each with its display time.

#include <string>
#include <vector>

#include "tools/art/Canvas.hpp"

namespace tools::art {

class SamplePictures {
public:
    struct Frame {
        Canvas canvas;
        int delay = 0;   // milliseconds
    };

    /// Every drawing's name, in alphabetical order.
    static std::vector<std::string> names();
    /// The frames of the drawing; core::Error naming an unknown drawing.
    static std::vector<Frame> draw(const std::string& name);
};

}  // namespace tools::art
