#include "tools/art/PassagePictures.hpp"

#include <cmath>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kOutline = 0xFF1A1422;

Frames one(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

/// The stone arch around a door, 16 x 20: two jambs and a lintel, open in the middle.
Canvas arch() {
    constexpr std::uint32_t stone = 0xFF8A8C96, light = 0xFFB4B6C0;
    Canvas c(16, 20);
    c.fillRect(0, 0, 16, 4, stone);
    c.fillRect(0, 0, 16, 1, light);
    c.fillRect(0, 4, 3, 16, stone);
    c.fillRect(13, 4, 3, 16, stone);
    return c;
}

/// An open doorway, 16 x 20: darkness inside the arch, the door leaf folded against the left jamb.
Frames doorOpen() {
    Canvas c = arch();
    c.fillRect(3, 4, 10, 16, 0xFF100C18);
    c.fillRect(3, 4, 2, 16, 0xFF7A4E2C);
    c.outline(kOutline);
    return one(std::move(c));
}

/// A closed door, 16 x 20: planks with an iron band and a keyhole.
Frames doorClosed() {
    constexpr std::uint32_t wood = 0xFF7A4E2C, seam = 0xFF5A3820, iron = 0xFF4A4A56;
    Canvas c(16, 20);
    c.fillRect(3, 4, 10, 16, wood);
    for (int x : {6, 9}) c.fillRect(x, 4, 1, 16, seam);
    c.fillRect(3, 9, 10, 2, iron);
    c.fillRect(10, 13, 2, 3, 0xFF100C18);
    c.outline(kOutline);
    return one(std::move(c));
}

/// The arch alone, drawn in front of the hero passing through.
Frames doorFrame() {
    Canvas c = arch();
    c.outline(kOutline);
    return one(std::move(c));
}

/// A warp pad, 16 x 16: a glowing ring on the floor.
Frames warpPad() {
    Canvas c(16, 16);
    c.fillEllipse(8, 13, 7, 2.5, 0xFF3A7AD8);
    c.fillEllipse(8, 13, 5, 1.5, 0xFF9AD8FF);
    c.fillRect(7, 6, 2, 6, 0x889AD8FF);
    return one(std::move(c));
}

/// The pad appearing, 16 x 16, four pictures of a growing ring.
Frames warpAppear() {
    Frames frames;
    for (int step = 1; step <= 4; ++step) {
        Canvas c(16, 16);
        c.fillEllipse(8, 13, 1.75 * step, 0.6 * step + 0.5, 0xFF9AD8FF);
        frames.push_back({std::move(c), 100});
    }
    return frames;
}

/// A rolled scroll, 12 x 10.
Frames scroll() {
    Canvas c(12, 10);
    c.fillRect(1, 2, 10, 6, 0xFFE8D8A8);
    c.fillRect(0, 1, 2, 8, 0xFFC8A868);
    c.fillRect(10, 1, 2, 8, 0xFFC8A868);
    for (int y : {3, 5}) c.fillRect(3, y, 6, 1, 0xFF6A5A3A);
    c.outline(kOutline);
    return one(std::move(c));
}

/// A question mark that flickers, 8 x 8: the picture of a prompt that names nothing known.
Frames unknown() {
    Frames frames;
    for (const std::uint32_t ink : {0xFFF0C850u, 0xFFA88830u}) {
        Canvas c(8, 8);
        c.fillRect(2, 0, 4, 1, ink);
        c.fillRect(5, 1, 1, 2, ink);
        c.fillRect(3, 3, 2, 2, ink);
        c.fillRect(3, 6, 2, 2, ink);
        frames.push_back({std::move(c), 200});
    }
    return frames;
}

/// The dark backdrop of an information sign, the whole screen.
Frames signBackground() { return one(Canvas(256, 160, 0xC0100C18)); }

/// The parchment the sign's picture lies on, 240 x 146.
Frames signScroll() {
    Canvas c(240, 146, 0xFFE8D8A8);
    c.fillRect(0, 0, 240, 6, 0xFFC8A868);
    c.fillRect(0, 140, 240, 6, 0xFFC8A868);
    c.outline(kOutline);
    return one(std::move(c));
}

/// The sign's own picture: a small map of the hall, 200 x 120.
Frames signMap() {
    Canvas c(200, 120);
    c.fillRect(20, 20, 160, 80, 0xFF8E6A3A);
    c.fillRect(24, 24, 152, 72, 0xFFD8C090);
    c.fillRect(96, 24, 8, 72, 0xFFB08850);  // the ladder
    c.line(40, 80, 160, 80, 0xFF3A2A1C);
    c.fillEllipse(60, 78, 4, 2, 0xFF3A7AD8);  // the warp pad
    return one(std::move(c));
}

/// A hooded sage, 12 x 20.
Frames sage() {
    Canvas c(12, 20);
    c.fillRect(2, 6, 8, 14, 0xFF5A3A8A);
    c.fillEllipse(6, 5, 4, 4, 0xFF5A3A8A);
    c.fillRect(4, 4, 4, 3, 0xFFE8C0A0);
    c.set(5, 5, kOutline);
    c.set(7, 5, kOutline);
    c.fillRect(3, 9, 6, 1, 0xFFF0C850);
    c.outline(kOutline);
    return one(std::move(c));
}

}  // namespace

void addPassageDrawings(std::map<std::string, std::function<Frames()>>& table) {
    table["doorOpen"] = doorOpen;
    table["doorClosed"] = doorClosed;
    table["doorFrame"] = doorFrame;
    table["warpPad"] = warpPad;
    table["warpAppear"] = warpAppear;
    table["scroll"] = scroll;
    table["unknown"] = unknown;
    table["signBackground"] = signBackground;
    table["signScroll"] = signScroll;
    table["signMap"] = signMap;
    table["sage"] = sage;
}

}  // namespace tools::art
