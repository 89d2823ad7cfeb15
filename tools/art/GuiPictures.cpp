#include "tools/art/GuiPictures.hpp"

#include <cstdint>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kArrow = 0xFFE8D9A8, kArrowShade = 0xFF9C8A5A;

/// An 8 x 9 arrow head pointing left (dx -1) or right (dx 1): a triangle with its tip in the
/// middle row, its top and bottom rows shaded.
Frames arrow(int dx) {
    Canvas c(8, 9);
    for (int row = 0; row < 9; ++row) {
        const int length = 6 - (row < 4 ? 4 - row : row - 4);   // 2 at the corners, 6 at the tip
        for (int i = 0; i < length; ++i) {
            const int x = dx > 0 ? 1 + i : 6 - i;
            c.set(x, row, row == 0 || row == 8 ? kArrowShade : kArrow);
        }
    }
    Frames frames;
    frames.push_back({std::move(c), 0});
    return frames;
}

/// The 26 x 26 frame around the selected 16 x 16 icon (drawn 5 pixels up and left of it),
/// blinking between two colours.
Frames selection() {
    Frames frames;
    for (std::uint32_t color : {0xFFFBC52Au, 0xFFFFF0B0u}) {
        // Drawn 5 pixels above and left of a 16-pixel icon: the frame hugs the icon and leaves
        // the three rows above it clear (the labels of the tab bar end just above a strip).
        Canvas c(26, 26);
        c.fillRect(3, 3, 20, 2, color);
        c.fillRect(3, 21, 20, 2, color);
        c.fillRect(3, 3, 2, 20, color);
        c.fillRect(21, 3, 2, 20, color);
        for (auto [x, y] : {std::pair{3, 3}, {19, 3}, {3, 19}, {19, 19}}) c.fillRect(x, y, 4, 4, color);
        frames.push_back({std::move(c), 300});
    }
    return frames;
}

/// A 110 x 8 line: the empty bar (dark with a light rim) or a filled one in the given colour.
Frames line(std::uint32_t fill, std::uint32_t light) {
    Canvas c(110, 8);
    c.fillRect(0, 1, 110, 6, fill);
    c.fillRect(0, 1, 110, 1, light);
    c.fillRect(0, 6, 110, 1, 0xFF10202C);
    Frames frames;
    frames.push_back({std::move(c), 0});
    return frames;
}

}  // namespace

std::vector<std::pair<std::string, GuiDrawing>> guiDrawings() {
    return {
        {"guiArrowLeft", [] { return arrow(-1); }},
        {"guiArrowRight", [] { return arrow(1); }},
        {"guiSelection", selection},
        {"guiVolumeLine", [] { return line(0xFF243A4E, 0xFF3A5670); }},
        {"guiVolumeFill", [] { return line(0xFF68A941, 0xFF9AD070); }},
        {"guiVolumeFillZoom", [] { return line(0xFF1E8BD8, 0xFF6CB8F0); }},
    };
}

}  // namespace tools::art
