#include "tools/art/ControlsPictures.hpp"

#include <algorithm>
#include <cstdint>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kLit = 0xFFFBC52A;
constexpr std::uint32_t kDim = 0xFF478445;
constexpr std::uint32_t kTile = 0xFF243A4E;

Frames one(Canvas c) {
    Frames frames;
    frames.push_back({std::move(c), 0});
    return frames;
}

// The switch stands at y 35, right under the descenders of the tab labels above it (they reach
// y 34): its pictures leave their top row empty, so a clear row stays between the two.

/// A 30 x 15 switch tile, its top row empty, with a small keyboard on it.
Frames keyboardIcon(bool lit) {
    const std::uint32_t ink = lit ? kLit : kDim;
    Canvas c(30, 15);
    c.fillRect(0, 1, 30, 14, kTile);
    c.fillRect(5, 3, 20, 9, ink);
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 4; ++key) c.fillRect(7 + key * 4, 5 + row * 3, 2, 1, kTile);
    c.fillRect(10, 10, 10, 1, kTile);  // the space bar
    return one(std::move(c));
}

/// A 30 x 15 switch tile, its top row empty, with a small game pad on it.
Frames gamepadIcon(bool lit) {
    const std::uint32_t ink = lit ? kLit : kDim;
    Canvas c(30, 15);
    c.fillRect(0, 1, 30, 14, kTile);
    c.fillEllipse(10, 8, 5, 4, ink);
    c.fillEllipse(20, 8, 5, 4, ink);
    c.fillRect(10, 4, 10, 7, ink);
    c.fillRect(8, 7, 5, 1, kTile);
    c.fillRect(10, 5, 1, 5, kTile);
    c.set(20, 6, kTile);
    c.set(22, 8, kTile);
    return one(std::move(c));
}

/// A 34 x 15 frame laid over a switch icon, its top row empty like the icons'.
Frames highlight() {
    Canvas c(34, 15);
    c.fillRect(0, 1, 34, 1, kLit);
    c.fillRect(0, 14, 34, 1, kLit);
    c.fillRect(0, 1, 1, 14, kLit);
    c.fillRect(33, 1, 1, 14, kLit);
    return one(std::move(c));
}

/// The 120 x 72 game pad. Its buttons carry the label colours, and a lead runs from each
/// control to the right edge at the height of its label (labels at x 146, the picture at
/// (22, 61) on the screen).
Frames gamepad() {
    constexpr std::uint32_t green = 0xFF68A941, blue = 0xFF1E8BD8, red = 0xFFD83533, yellow = 0xFFFBC52A;
    constexpr std::uint32_t body = 0xFFB8C0C8, shade = 0xFF8A949E, dark = 0xFF2B3440;
    Canvas c(120, 72);
    // Body and grips.
    c.fillEllipse(24, 46, 20, 22, shade);
    c.fillEllipse(72, 46, 20, 22, shade);
    c.fillRect(24, 20, 48, 30, body);
    c.fillEllipse(24, 40, 18, 20, body);
    c.fillEllipse(72, 40, 18, 20, body);
    // Movement: the direction pad on the left.
    c.fillRect(14, 34, 14, 4, dark);
    c.fillRect(19, 29, 4, 14, dark);
    // Select and start in the middle.
    c.fillRect(38, 30, 6, 3, dark);
    c.fillRect(52, 30, 6, 3, dark);
    // Leads to the labels: y on the picture = label y - 61 + 4 (the middle of a text row).
    struct Lead {
        int fromX, fromY, labelY;
        std::uint32_t colour;
    };
    for (const Lead& lead : {Lead{75, 27, 58, green}, Lead{66, 30, 69, blue}, Lead{72, 42, 80, red},
                             Lead{81, 33, 90, yellow}, Lead{55, 31, 102, green}, Lead{41, 31, 113, green},
                             Lead{21, 43, 124, green}}) {
        const int y = std::clamp(lead.labelY - 61 + 4, 0, 71);
        c.line(lead.fromX, lead.fromY, lead.fromX, y, lead.colour);
        c.line(lead.fromX, y, 119, y, lead.colour);
    }
    // Over the leads, the four face buttons on the right: fire on top, reset on the left, back on the right,
    // jump at the bottom.
    c.fillEllipse(72, 27, 3, 3, green);
    c.fillEllipse(66, 33, 3, 3, blue);
    c.fillEllipse(78, 33, 3, 3, yellow);
    c.fillEllipse(72, 39, 3, 3, red);
    return one(std::move(c));
}

}  // namespace

void addControlsPictures(DrawingTable& table) {
    table["controlsKeyboardOn"] = [] { return keyboardIcon(true); };
    table["controlsKeyboardOff"] = [] { return keyboardIcon(false); };
    table["controlsGamepadOn"] = [] { return gamepadIcon(true); };
    table["controlsGamepadOff"] = [] { return gamepadIcon(false); };
    table["controlsHover"] = highlight;
    table["controlsGamepad"] = gamepad;
}

}  // namespace tools::art
