#include "tools/art/LevelObjectPictures.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kSteel = 0xFF8C98A8, kSteelLight = 0xFFC4CED8, kSteelDark = 0xFF4C5664;
constexpr std::uint32_t kOutline = 0xFF1A1422;
constexpr std::uint32_t kRed = 0xFFE04838, kRedLight = 0xFFFF9A80, kGlow = 0xFFB03020;

Frames still(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

/// A floor plate, 16 x 4: raised (with a lamp that blinks over two pictures) or pressed flat.
Frames button() {
    Frames frames;
    for (int lit = 0; lit < 2; ++lit) {
        Canvas c(16, 4);
        c.fillRect(1, 1, 14, 3, kSteel);
        c.fillRect(1, 1, 14, 1, kSteelLight);
        c.fillRect(6, 0, 4, 1, lit ? kRedLight : kRed);
        c.fillRect(0, 3, 16, 1, kSteelDark);
        frames.push_back({std::move(c), 400});
    }
    return frames;
}
Frames buttonDown() {
    Canvas c(16, 4);
    c.fillRect(1, 2, 14, 2, kSteelDark);
    c.fillRect(6, 2, 4, 1, 0xFF50E070);
    return still(std::move(c));
}
/// A wall plate, 4 x 16, standing on the cell's left edge.
Frames buttonSide() {
    Frames frames;
    for (int lit = 0; lit < 2; ++lit) {
        Canvas c(4, 16);
        c.fillRect(0, 1, 3, 14, kSteel);
        c.fillRect(2, 1, 1, 14, kSteelLight);
        c.fillRect(3, 6, 1, 4, lit ? kRedLight : kRed);
        frames.push_back({std::move(c), 400});
    }
    return frames;
}
Frames buttonSideDown() {
    Canvas c(4, 16);
    c.fillRect(0, 1, 2, 14, kSteelDark);
    c.fillRect(1, 6, 1, 4, 0xFF50E070);
    return still(std::move(c));
}

/// A gate of iron bars, six pictures from closed (the bars fill the cell) to open (drawn into
/// the floor, or into the wall for a side gate).
Frames gate(bool side) {
    Frames frames;
    constexpr int kFrames = 6;
    for (int i = 0; i < kFrames; ++i) {
        const int w = side ? 17 : 16, h = side ? 16 : 17;
        Canvas c(w, h);
        const int hidden = i * 16 / (kFrames - 1);   // pixels drawn away
        for (int bar = 0; bar < 4; ++bar) {
            const int at = 1 + bar * 4;
            if (side) {
                if (16 - hidden > 0) c.fillRect(hidden, at, 16 - hidden, 2, kSteel);
            } else {
                if (17 - hidden > 0) c.fillRect(at, hidden, 2, 17 - hidden, kSteel);
            }
        }
        if (side)
            c.fillRect(16, 0, 1, 16, kSteelDark);
        else
            c.fillRect(0, 16, 16, 1, kSteelDark);
        frames.push_back({std::move(c), 50});
    }
    return frames;
}

/// A laser beam 256 pixels long and 10 wide around its middle line, flickering over two pictures.
Frames laserRay(bool vertical) {
    Frames frames;
    for (int i = 0; i < 2; ++i) {
        Canvas c(vertical ? 10 : 256, vertical ? 256 : 10);
        for (int along = 0; along < 256; ++along) {
            const bool pulse = (along / 4 + i) % 2 == 0;
            for (int across = 2; across < 8; ++across) {
                const std::uint32_t colour = across >= 4 && across < 6 ? 0xFFFFE0D0 : (pulse ? kRed : kGlow);
                if (vertical)
                    c.set(across, along, colour);
                else
                    c.set(along, across, colour);
            }
        }
        frames.push_back({std::move(c), 80});
    }
    return frames;
}

/// The emitter: a steel housing on the cell's edge with a red lens, in a 44 x 24 picture (side)
/// or 24 x 44 (vertical) whose far part stays clear.
Frames laserBody(bool vertical) {
    Canvas c(vertical ? 24 : 44, vertical ? 44 : 24);
    const auto box = [&c, vertical](int along, int across, int length, int width, std::uint32_t colour) {
        if (vertical)
            c.fillRect(across, along, width, length, colour);
        else
            c.fillRect(along, across, length, width, colour);
    };
    box(0, 4, 9, 16, kSteel);
    box(0, 4, 9, 2, kSteelLight);
    box(7, 9, 2, 6, kRed);
    box(8, 11, 1, 2, kRedLight);
    c.outline(kOutline);
    return still(std::move(c));
}

/// A ring anchor folding out of the wall, 8 x 16, over four pictures.
Frames hookTarget() {
    Frames frames;
    for (int i = 0; i < 4; ++i) {
        Canvas c(8, 16);
        c.fillRect(0, 6, 2 + i * 2, 4, kSteelDark);
        if (i == 3) {
            c.fillEllipse(5, 8, 2.6, 3.6, kSteelLight);
            c.fillEllipse(5, 8, 1.2, 2.0, 0);
        }
        frames.push_back({std::move(c), 80});
    }
    return frames;
}

/// A gravity pad with an arrow: pointing up (reversing) or down (normal).
Frames inversor(bool up) {
    Canvas c(16, up ? 8 : 6);
    const int plate = up ? 6 : 0;
    c.fillRect(0, plate, 16, 2, 0xFF6A4A9A);
    c.fillRect(1, plate, 14, 1, 0xFFA888E0);
    for (int i = 0; i < 3; ++i) {
        const int y = up ? 1 + i : 2 + 2 - i;
        c.fillRect(7 - i, y, 2 + 2 * i, 1, 0xFFD0B8FF);
    }
    return still(std::move(c));
}

/// An iron crate: riveted plates, 16 x 16.
Frames ironCrate() {
    Canvas c(16, 16, kSteelDark);
    c.fillRect(1, 1, 14, 14, kSteel);
    c.fillRect(1, 1, 14, 1, kSteelLight);
    c.fillRect(7, 1, 2, 14, kSteelDark);
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) c.set(x, y, kSteelLight);
    return still(std::move(c));
}

/// An ice block, 16 x 16, its frost heavier on the side its gravity pulls it to.
Frames iceCrate(bool up) {
    Canvas c(16, 16, 0xFF5A8CC8);
    c.fillRect(1, 1, 14, 14, 0xFFA8D8F8);
    c.fillRect(1, up ? 1 : 12, 14, 3, 0xFFE8F8FF);
    c.line(3, 10, 9, 4, 0xFFFFFFFF);
    return still(std::move(c));
}

/// A locked fence with a keyhole, 18 x 18, five pictures from shut to sunk into the ground.
Frames keyDoor() {
    Frames frames;
    for (int i = 0; i < 5; ++i) {
        Canvas c(18, 18);
        const int sunk = i * 15 / 4;   // the open fence leaves the tops of its bars showing
        for (int bar = 0; bar < 4; ++bar) c.fillRect(2 + bar * 4, 2 + sunk, 2, 16 - sunk, 0xFF7A5A3A);
        if (18 - sunk > 8) {
            c.fillRect(1, 6 + sunk, 16, 2, 0xFF5A4028);
            c.fillRect(7, 8 + sunk, 4, 4, 0xFFE8C048);
            c.set(8, 9 + sunk, kOutline);
            c.set(9, 9 + sunk, kOutline);
            c.set(8, 10 + sunk, kOutline);
        }
        frames.push_back({std::move(c), 70});
    }
    return frames;
}

/// The small caret, 5 x 3, pointing down: the mark under a use prompt and over an artefact
/// pedestal, and a decoration of the rooms.
Frames decorMark() {
    Canvas c(5, 3);
    c.fillRect(0, 0, 5, 1, 0xFFF0E0B0);
    c.fillRect(1, 1, 3, 1, 0xFFC8B080);
    c.set(2, 2, 0xFF8A7450);
    return still(std::move(c));
}


/// The station's lever, 16 x 16, on a base plate: its handle leans back (up) or forward (pulled).
Frames lever(bool pulled) {
    Canvas c(16, 16);
    c.fillRect(3, 13, 10, 3, kSteelDark);
    c.fillRect(4, 13, 8, 1, kSteel);
    c.fillRect(7, 11, 2, 2, kSteel);
    if (pulled) {
        c.line(8, 11, 13, 7, kSteelLight);
        c.line(8, 12, 13, 8, kSteel);
        c.fillRect(12, 5, 3, 3, kRed);
    } else {
        c.line(8, 11, 3, 4, kSteelLight);
        c.line(8, 12, 3, 5, kSteel);
        c.fillRect(1, 2, 3, 3, kRed);
    }
    c.outline(kOutline);
    return still(std::move(c));
}

/// The last train, 48 x 16: a small engine facing right, its wheels on the cell's floor line.
Frames train() {
    constexpr std::uint32_t kBody = 0xFF3C6E8C, kBodyLight = 0xFF6AA0BE, kWindow = 0xFFF0E0B0;
    Canvas c(48, 16);
    c.fillRect(1, 3, 30, 9, kBody);
    c.fillRect(1, 3, 30, 2, kBodyLight);
    for (int x = 4; x < 28; x += 7) c.fillRect(x, 6, 4, 3, kWindow);
    c.fillRect(32, 6, 13, 6, kBody);
    c.fillRect(32, 6, 13, 1, kBodyLight);
    c.fillRect(36, 2, 3, 4, kSteelDark);
    c.fillRect(45, 9, 2, 3, kRed);
    for (int x : {5, 14, 23, 36, 43}) c.fillEllipse(x, 13.5, 2.2, 2.2, kSteelDark);
    c.outline(kOutline);
    return still(std::move(c));
}

/// The station's information board, 16 x 16: a framed map on two posts.
Frames infoBoard() {
    constexpr std::uint32_t kWood = 0xFF8A5A30, kPaper = 0xFFE8DCB0, kInk = 0xFF4C7A48;
    Canvas c(16, 16);
    c.fillRect(3, 10, 2, 6, kWood);
    c.fillRect(11, 10, 2, 6, kWood);
    c.fillRect(1, 1, 14, 10, kWood);
    c.fillRect(2, 2, 12, 8, kPaper);
    c.line(3, 7, 7, 4, kInk);
    c.line(7, 4, 12, 6, kInk);
    c.fillRect(9, 3, 2, 2, kRed);
    c.outline(kOutline);
    return still(std::move(c));
}

}  // namespace

void addLevelObjectPictures(DrawingTable& table) {
    table["gateButton"] = button;
    table["gateButtonDown"] = buttonDown;
    table["gateButtonSide"] = buttonSide;
    table["gateButtonSideDown"] = buttonSideDown;
    table["gateSide"] = [] { return gate(true); };
    table["gateFloor"] = [] { return gate(false); };
    table["laserRay"] = [] { return laserRay(false); };
    table["laserRayV"] = [] { return laserRay(true); };
    table["laserSide"] = [] { return laserBody(false); };
    table["laser"] = [] { return laserBody(true); };
    table["hookTarget"] = hookTarget;
    table["inversor"] = [] { return inversor(true); };
    table["inversor2"] = [] { return inversor(false); };
    table["crateIron"] = ironCrate;
    table["crateIceUp"] = [] { return iceCrate(true); };
    table["crateIceDown"] = [] { return iceCrate(false); };
    table["keyDoor"] = keyDoor;
    table["decorMark"] = decorMark;
    table["leverUp"] = [] { return lever(false); };
    table["leverDown"] = [] { return lever(true); };
    table["train"] = train;
    table["infoBoard"] = infoBoard;
}

}  // namespace tools::art
