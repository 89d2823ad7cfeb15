#include "tools/art/CollectionPictures.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kFrameDark = 0xFF091726;
constexpr std::uint32_t kFrameLight = 0xFF478445;
constexpr std::uint32_t kPanel = 0xFF12283A;

Frames one(Canvas c) {
    Frames frames;
    frames.push_back({std::move(c), 0});
    return frames;
}

/// The emblem of an achievement drawn into a square of `size` pixels at (x, y): 0 a banner on a
/// pole, 1 two footprints, 2 a crate, 3 a crescent moon, 4 a padlock, 5 a question mark.
void emblem(Canvas& c, int kind, int x, int y, int size, std::uint32_t ink, std::uint32_t back) {
    const auto px = [&](double fx, double fy, double fw, double fh) {
        c.fillRect(x + static_cast<int>(fx * size), y + static_cast<int>(fy * size),
                   std::max(1, static_cast<int>(fw * size)), std::max(1, static_cast<int>(fh * size)), ink);
    };
    switch (kind) {
        case 0:
            px(0.25, 0.12, 0.08, 0.78);
            px(0.33, 0.12, 0.45, 0.3);
            break;
        case 1:
            px(0.2, 0.5, 0.2, 0.3);
            px(0.22, 0.38, 0.16, 0.1);
            px(0.58, 0.2, 0.2, 0.3);
            px(0.6, 0.08, 0.16, 0.1);
            break;
        case 2:
            px(0.18, 0.18, 0.64, 0.64);
            c.fillRect(x + size * 26 / 100, y + size * 26 / 100, size * 48 / 100, size * 48 / 100, back);
            c.line(x + size * 26 / 100, y + size * 26 / 100, x + size * 73 / 100, y + size * 73 / 100, ink);
            c.line(x + size * 73 / 100, y + size * 26 / 100, x + size * 26 / 100, y + size * 73 / 100, ink);
            break;
        case 3:
            c.fillEllipse(x + size * 0.5, y + size * 0.5, size * 0.34, size * 0.34, ink);
            c.fillEllipse(x + size * 0.64, y + size * 0.4, size * 0.28, size * 0.28, back);
            break;
        case 4:
            px(0.25, 0.45, 0.5, 0.4);
            px(0.3, 0.18, 0.1, 0.3);
            px(0.6, 0.18, 0.1, 0.3);
            px(0.3, 0.15, 0.4, 0.08);
            break;
        default:
            px(0.3, 0.15, 0.4, 0.1);
            px(0.62, 0.2, 0.1, 0.25);
            px(0.45, 0.42, 0.2, 0.1);
            px(0.45, 0.5, 0.1, 0.15);
            px(0.45, 0.75, 0.1, 0.1);
            break;
    }
}

/// A 64 x 64 portrait: a framed square of the background colour with the emblem in the ink.
Frames portrait(int kind, std::uint32_t back, std::uint32_t ink) {
    Canvas c(64, 64);
    c.fillRect(0, 0, 64, 64, kFrameDark);
    c.fillRect(1, 1, 62, 62, kFrameLight);
    c.bandedGradient(3, 61, back, Canvas::mix(back, 0xFF000000, 0.35), 5);
    c.fillRect(0, 0, 3, 64, kFrameLight);
    c.fillRect(61, 0, 3, 64, kFrameLight);
    c.fillRect(0, 0, 64, 3, kFrameLight);
    c.fillRect(0, 61, 64, 3, kFrameLight);
    c.outline(kFrameDark);
    emblem(c, kind, 8, 8, 48, ink, Canvas::mix(back, 0xFF000000, 0.2));
    return one(std::move(c));
}

/// A 16 x 16 icon of the row: the emblem on a rounded tile.
Frames icon(int kind, std::uint32_t back, std::uint32_t ink) {
    Canvas c(16, 16);
    c.fillRect(1, 0, 14, 16, kFrameLight);
    c.fillRect(0, 1, 16, 14, kFrameLight);
    c.fillRect(2, 2, 12, 12, back);
    emblem(c, kind, 2, 2, 12, ink, back);
    return one(std::move(c));
}

/// A full-screen background: a dark band for the tab bar and a framed panel below it.
Frames background(std::uint32_t top, std::uint32_t body, int panelTop, int panelHeight) {
    Canvas c(256, 160);
    c.fillRect(0, 0, 256, 160, body);
    // The band ends below the descenders of the tab labels (they stand at y 27).
    c.fillRect(0, 0, 256, 37, top);
    c.fillRect(0, 37, 256, 1, kFrameLight);
    c.fillRect(6, panelTop, 244, panelHeight, kFrameLight);
    c.fillRect(7, panelTop + 1, 242, panelHeight - 2, kPanel);
    return one(std::move(c));
}

}  // namespace

void addCollectionPictures(DrawingTable& table) {
    // The achievements of the sample world: banner, footprints, crate, moon, and a pale banner on
    // the sky for the airship.
    struct Medal {
        const char* name;
        int kind;
        std::uint32_t back;
        std::uint32_t ink;
    };
    for (const Medal& m : {Medal{"achievementTheGame", 0, 0xFF3A549B, 0xFFF9C021},
                           Medal{"achievementPlease", 1, 0xFF4E7A3A, 0xFFF3E8C8},
                           Medal{"achievementMario", 2, 0xFF7A4E2A, 0xFFF38B23},
                           Medal{"achievementDizzy", 3, 0xFF1C2C4E, 0xFFF0E6C8},
                           Medal{"achievementAirship", 0, 0xFF5C8FC4, 0xFFE8E0D0}}) {
        const std::string name = m.name;
        table[name] = [m] { return portrait(m.kind, m.back, m.ink); };
        table[name + "Icon"] = [m] { return icon(m.kind, m.back, m.ink); };
    }
    table["achievementLocked"] = [] { return portrait(4, 0xFF2A3440, 0xFF6A7480); };
    table["achievementUnknown"] = [] { return portrait(5, 0xFF2A3440, 0xFF1E8BD8); };
    table["achievementLockedIcon"] = [] { return icon(4, 0xFF2A3440, 0xFF6A7480); };
    // The collection screens' background (achievements, diary): the row of icons on a panel,
    // the portrait and texts below it.
    table["collectionBack"] = [] { return background(0xFF12283A, 0xFF1C374E, 37, 23); };
    // The hints screen: the control legend on a panel, the hint row, and a light plate under the
    // hint's name (drawn in the dark menu colour).
    table["hintsBack"] = [] {
        Frames frames = background(0xFF12283A, 0xFF1C374E, 40, 32);
        Canvas& c = frames.front().canvas;
        // Rows 101 to 112: the name's line (rows 105 to 112, descenders included) inside. The
        // description's first line starts at y 113, right under it, so the plate has no frame
        // row at the bottom: its light inside is its lower edge.
        c.fillRect(90, 101, 76, 12, kFrameLight);
        c.fillRect(91, 102, 74, 11, 0xFFE8DCC0);
        return frames;
    };
}

}  // namespace tools::art
