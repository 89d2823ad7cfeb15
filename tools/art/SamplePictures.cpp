#include "tools/art/SamplePictures.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Error.hpp"
#include "tools/art/AirshipPictures.hpp"
#include "tools/art/CollectionPictures.hpp"
#include "tools/art/ControlsPictures.hpp"
#include "tools/art/CutscenePictures.hpp"
#include "tools/art/GuiPictures.hpp"
#include "tools/art/HudPictures.hpp"
#include "tools/art/MenuPictures.hpp"
#include "tools/art/LevelObjectPictures.hpp"
#include "tools/art/PickupPictures.hpp"
#include "tools/art/PassagePictures.hpp"
#include "tools/art/ShelfPictures.hpp"

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kClear = 0x00000000;

/// A small deterministic random source, so that every build draws the same pictures.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    /// A whole number from 0 to n - 1.
    int roll(int n) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t state_;
};

Frames still(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

// ---- preloader

/// Night sky over two ranges of hills, with stars, the moon, a tower and a cottage with lit
/// windows; the bottom rows stay dark for the preloader's label.
Frames preloaderBackground() {
    Canvas c(256, 160);
    c.bandedGradient(0, 100, 0xFF0C1828, 0xFF2F4A78, 7);
    c.bandedGradient(100, 160, 0xFF2F4A78, 0xFF7A5A82, 4);

    Dice dice(20240611);
    for (int i = 0; i < 80; ++i) {
        const int x = dice.roll(256), y = 2 + dice.roll(88);
        if (i % 9 == 0) {
            c.set(x, y, 0xFFF6F2E2);
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) c.set(x + dx, y + dy, 0xFF8FA2C6);
        } else {
            c.set(x, y, i % 3 == 0 ? 0xFFB8C6E0 : 0xFF6F82AC);
        }
    }

    // The moon with a faint halo and a few craters.
    for (double r : {13.0, 11.5}) c.fillEllipse(206, 30, r, r, Canvas::mix(0xFF1B2C4C, 0xFF5A6C96, r < 12 ? 0.6 : 0.3));
    c.fillEllipse(206, 30, 9.5, 9.5, 0xFFF0E6C8);
    c.fillEllipse(203, 27, 2, 2, 0xFFD9CCA8);
    c.fillEllipse(209.5, 33.5, 2.5, 2, 0xFFD9CCA8);
    c.fillEllipse(210, 25.5, 1.2, 1.2, 0xFFD9CCA8);

    // Far range, its ridge a shade lighter.
    for (int x = 0; x < 256; ++x) {
        const double top = 98 + 9 * std::sin(x * 0.045 + 1.0) + 5 * std::sin(x * 0.11 + 0.3) + 2 * std::sin(x * 0.23);
        const int y = static_cast<int>(std::floor(top));
        c.fillRect(x, y, 1, 160 - y, 0xFF2A3862);
        c.set(x, y, 0xFF42517E);
    }
    // Near hills.
    std::vector<int> hill(256);
    for (int x = 0; x < 256; ++x) {
        hill[static_cast<std::size_t>(x)] =
            static_cast<int>(std::floor(118 + 5 * std::sin(x * 0.028 + 2.2) + 3 * std::sin(x * 0.083 + 0.5)));
        const int y = hill[static_cast<std::size_t>(x)];
        c.fillRect(x, y, 1, 160 - y, 0xFF19243F);
        c.set(x, y, 0xFF283A60);
    }

    // A tower on the left hill and a cottage further right.
    const int towerBase = hill[38] + 2;
    c.fillRect(33, towerBase - 24, 11, 24, 0xFF121A2E);
    for (int i = 0; i < 6; ++i) c.fillRect(33 + i, towerBase - 25 - i, 11 - 2 * i, 1, 0xFF121A2E);
    c.fillRect(37, towerBase - 18, 3, 4, 0xFFF2C65A);
    c.fillRect(37, towerBase - 9, 3, 3, 0xFFD8A848);
    const int cottageBase = hill[210] + 2;
    c.fillRect(200, cottageBase - 9, 18, 9, 0xFF121A2E);
    for (int i = 0; i < 6; ++i) c.fillRect(198 + i, cottageBase - 10 - i, 22 - 2 * i, 1, 0xFF121A2E);
    c.fillRect(204, cottageBase - 6, 3, 3, 0xFFF2C65A);
    c.fillRect(211, cottageBase - 6, 3, 3, 0xFFF2C65A);

    // The dark ground under the label.
    for (int x = 0; x < 256; ++x) {
        if (x % 2 == 0) c.set(x, 131, 0xFF111A2E);
        c.fillRect(x, 132, 1, 28, 0xFF111A2E);
    }
    return still(std::move(c));
}

/// The hero hanging by a rope from a hook clamped on the progress rail: 63 x 72, drawn in front
/// of the rail (its top rows overlap the rail).
Frames preloaderDude() {
    constexpr std::uint32_t steel = 0xFFB4C0CE, steelDark = 0xFF6E7C90;
    constexpr std::uint32_t rope = 0xFFC8A468, ropeDark = 0xFF8E6E42;
    constexpr std::uint32_t skin = 0xFFF2C6A0, hair = 0xFF6A3E24;
    constexpr std::uint32_t tunic = 0xFF3E8A5E, tunicShade = 0xFF2C6646;
    constexpr std::uint32_t belt = 0xFF5C3A22, buckle = 0xFFF0C850;
    constexpr std::uint32_t scarf = 0xFFD04A3E, scarfShade = 0xFF9C3030;
    constexpr std::uint32_t trousers = 0xFF3C4A70, boots = 0xFF4A2E20;
    Canvas c(63, 72);

    // Clamp and hook.
    c.fillRect(27, 0, 9, 4, steel);
    c.fillRect(27, 3, 9, 1, steelDark);
    c.fillRect(30, 4, 3, 3, steel);
    c.set(32, 6, steelDark);
    // Rope down to the raised hand.
    for (int y = 7; y < 25; ++y) c.set(31, y, y % 2 ? rope : ropeDark);
    c.fillRect(30, 24, 3, 3, skin);
    // Raised arm.
    for (int d = -1; d <= 1; ++d) c.line(31 + d, 27, 27 + d, 36, tunic);

    // Head, hair at the back (the hero looks right), eye and cheek.
    c.fillEllipse(24.5, 31.5, 5.5, 5.5, skin);
    for (int y = 25; y < 38; ++y) {
        for (int x = 18; x < 31; ++x) {
            if (c.get(x, y) == skin && (y < 30 || x < 22)) c.set(x, y, hair);
        }
    }
    c.set(27, 32, 0xFF1A1422);
    c.set(27, 34, 0xFFE89C88);

    // Body, belt and the arm that hangs down.
    c.fillRect(20, 38, 10, 14, tunic);
    c.fillRect(20, 38, 2, 14, tunicShade);
    c.fillRect(20, 47, 10, 2, belt);
    c.fillRect(24, 47, 2, 2, buckle);
    c.fillRect(17, 40, 2, 9, tunicShade);
    c.fillRect(17, 49, 2, 2, skin);

    // Scarf round the neck, its end blowing to the left in a soft wave.
    c.fillRect(20, 37, 10, 2, scarf);
    for (int x = 4; x < 21; ++x) {
        const int y = 37 + static_cast<int>(std::floor(1.4 * std::sin((20 - x) * 0.38) + 0.5));
        const int thickness = x < 8 ? 2 : 3;
        c.fillRect(x, y, 1, thickness, scarf);
        c.set(x, y + thickness - 1, scarfShade);
    }

    // Legs dangling, the right one bent.
    c.fillRect(21, 52, 3, 10, trousers);
    c.fillRect(26, 52, 3, 5, trousers);
    c.fillRect(27, 56, 3, 6, trousers);
    c.fillRect(20, 62, 4, 4, boots);
    c.fillRect(27, 62, 4, 3, boots);
    c.fillRect(28, 65, 4, 1, boots);

    c.outline(0xFF1A1422);
    return still(std::move(c));
}

/// The progress rail: 223 x 7, rounded ends, a highlight above, a shadow below and rivets.
Canvas rail(std::uint32_t edge, std::uint32_t body, std::uint32_t light, std::uint32_t shade, std::uint32_t rivet) {
    Canvas c(223, 7, edge);
    c.fillRect(1, 1, 221, 5, body);
    c.fillRect(1, 1, 221, 1, light);
    c.fillRect(1, 5, 221, 1, shade);
    for (int x = 7; x < 222; x += 16) {
        c.set(x, 3, rivet);
        c.set(x + 1, 3, shade);
    }
    for (auto [x, y] : {std::pair{0, 0}, {222, 0}, {0, 6}, {222, 6}}) c.set(x, y, kClear);
    return c;
}

Frames preloaderProgress() { return still(rail(0xFF0E1520, 0xFF3E4C66, 0xFF5D6E8C, 0xFF2C364A, 0xFF8290AC)); }

Frames preloaderProgressDone() { return still(rail(0xFF3A2210, 0xFFE0A030, 0xFFFFE08A, 0xFFB06A20, 0xFFFFF4C0)); }

// ---- interface and objects

/// One plain white pixel: stretched and tinted, it draws solid rectangles.
Frames white() { return still(Canvas(1, 1, 0xFFFFFFFF)); }

/// A golden key, 16 x 16.
Frames key() {
    constexpr std::uint32_t gold = 0xFFE8C048, light = 0xFFFFF0A0, shade = 0xFFB08828;
    Canvas c(16, 16);
    c.fillEllipse(5, 8, 4, 4, gold);
    c.fillEllipse(5, 8, 1.6, 1.6, kClear);
    c.fillRect(8, 7, 7, 2, gold);
    c.fillRect(8, 8, 7, 1, shade);
    c.fillRect(11, 9, 1, 2, shade);
    c.fillRect(13, 9, 2, 3, shade);
    c.set(3, 6, light);
    c.set(4, 5, light);
    c.outline(0xFF3A2A10);
    return still(std::move(c));
}

/// A room mark of the world map, 15 x 15: a framed square, filled once the room was visited.
Canvas mapNode(std::uint32_t inside) {
    Canvas c(15, 15);
    c.fillRect(1, 1, 13, 13, 0xFF8FA3BF);
    c.fillRect(2, 2, 11, 11, inside);
    for (auto [x, y] : {std::pair{1, 1}, {13, 1}, {1, 13}, {13, 13}}) c.set(x, y, kClear);
    c.outline(0xFF141C2C);
    return c;
}

Frames mapNodeOpen() { return still(mapNode(0xFF23344F)); }

Frames mapNodeVisited() {
    Canvas c = mapNode(0xFF3E7FB0);
    for (int d = 0; d < 3; ++d) c.fillRect(7 - d, 5 + d, 1 + 2 * d, 1, 0xFFE8F4FF);
    for (int d = 0; d < 2; ++d) c.fillRect(6 + d, 8 + d, 3 - 2 * d, 1, 0xFFE8F4FF);
    return still(std::move(c));
}

/// The mark of the room the hero is in: a bright ring drawn over the room's mark.
Frames mapNodeActive() {
    Canvas c(15, 15);
    for (int i = 0; i < 15; ++i)
        for (int j : {0, 14}) {
            c.set(i, j, 0xFFF9C021);
            c.set(j, i, 0xFFF9C021);
        }
    for (auto [x, y] : {std::pair{0, 0}, {14, 0}, {0, 14}, {14, 14}}) c.set(x, y, kClear);
    return still(std::move(c));
}

/// The frame of the room preview, 52 x 36, clear inside for the 48 x 32 preview.
Frames mapPreviewFrame() {
    Canvas c(52, 36, 0xFF8FA3BF);
    c.fillRect(1, 1, 50, 34, 0xFF141C2C);
    c.fillRect(2, 2, 48, 32, kClear);
    return still(std::move(c));
}

/// The preview of a room not visited yet, 48 x 32: a question mark that blinks.
Frames mapUnknown() {
    Frames frames;
    for (std::uint32_t ink : {0xFFE8F4FFu, 0xFF8FA3BFu}) {
        Canvas c(48, 32, 0xFF23344F);
        c.fillRect(20, 7, 8, 2, ink);
        c.fillRect(27, 9, 2, 6, ink);
        c.fillRect(23, 15, 5, 2, ink);
        c.fillRect(23, 17, 2, 4, ink);
        c.fillRect(23, 23, 2, 2, ink);
        frames.push_back({std::move(c), 500});
    }
    return frames;
}

/// The warp button, 12 x 13: a swirl on a green stone; lit when hovered; grey when locked.
Canvas mapWarpStone(std::uint32_t stone, std::uint32_t swirl) {
    Canvas c(12, 13);
    c.fillRect(1, 1, 10, 11, stone);
    c.line(3, 6, 6, 3, swirl);
    c.line(6, 3, 9, 6, swirl);
    c.line(9, 6, 6, 9, swirl);
    c.line(6, 9, 5, 7, swirl);
    c.outline(0xFF141C2C);
    return c;
}
Frames mapWarp() { return still(mapWarpStone(0xFF478445, 0xFFCDE8B0)); }
Frames mapWarpHover() { return still(mapWarpStone(0xFF5FA85C, 0xFFFFFFFF)); }
Frames mapWarpLocked() { return still(mapWarpStone(0xFF5A6070, 0xFF8F96A4)); }

// ---- world-map links and the room border

constexpr std::uint32_t kLinkEdge = 0xFF141C2C, kLinkBody = 0xFF8FA3BF, kLinkLight = 0xFFC8D6EA;

/// The connector between two cells side by side, 13 x 3: a rail with a light middle line.
Frames mapConnectionH() {
    Canvas c(13, 3, kLinkEdge);
    c.fillRect(0, 1, 13, 1, kLinkBody);
    for (int x = 2; x < 13; x += 4) c.set(x, 1, kLinkLight);
    return still(std::move(c));
}

/// The connector between two cells one above the other, 3 x 13.
Frames mapConnectionV() {
    Canvas c(3, 13, kLinkEdge);
    c.fillRect(1, 0, 1, 13, kLinkBody);
    for (int y = 2; y < 13; y += 4) c.set(1, y, kLinkLight);
    return still(std::move(c));
}

/// A page arrow, 9 x 9: a solid triangle pointing by (dx, dy), outlined.
Canvas pageArrow(int dx, int dy) {
    Canvas c(9, 9);
    // Rows of the triangle pointing right: at distance d from its tip the row is 2 d + 1 long.
    for (int d = 0; d < 4; ++d) {
        for (int s = -d; s <= d; ++s) {
            const int along = 6 - d, across = 4 + s;  // tip at 6, base at 3
            const int x = dx > 0 ? along : dx < 0 ? 8 - along : across;
            const int y = dy > 0 ? along : dy < 0 ? 8 - along : across;
            c.set(x, y, s == 0 ? kLinkLight : kLinkBody);
        }
    }
    c.outline(kLinkEdge);
    return c;
}

Frames mapPrevPage() { return still(pageArrow(-1, 0)); }
Frames mapNextPage() { return still(pageArrow(1, 0)); }
Frames mapPageUp() { return still(pageArrow(0, -1)); }
Frames mapPageDown() { return still(pageArrow(0, 1)); }

/// The frame around the room, 256 x 160: a dark band of 4 pixels with a light inner line and
/// corner studs; clear inside.
Frames border() {
    constexpr std::uint32_t band = 0xFF1E2433, inner = 0xFF5D6E8C, stud = 0xFFB4C0CE;
    Canvas c(256, 160);
    c.fillRect(0, 0, 256, 4, band);
    c.fillRect(0, 156, 256, 4, band);
    c.fillRect(0, 0, 4, 160, band);
    c.fillRect(252, 0, 4, 160, band);
    c.fillRect(3, 3, 250, 1, inner);
    c.fillRect(3, 156, 250, 1, inner);
    c.fillRect(3, 3, 1, 154, inner);
    c.fillRect(252, 3, 1, 154, inner);
    for (auto [x, y] : {std::pair{1, 1}, {253, 1}, {1, 157}, {253, 157}}) c.fillRect(x, y, 2, 2, stud);
    return still(std::move(c));
}

/// A crate bursting: cracks, flash, a ring of fire with flying planks, then smoke. 16 x 16, four
/// frames.
Frames crateExplosion() {
    constexpr std::uint32_t wood = 0xFFA0703C, plank = 0xFF6A4424, flash = 0xFFFFE27A;
    constexpr std::uint32_t fire = 0xFFF08A2A, ember = 0xFFD0602A, hot = 0xFFFFFBEA;
    constexpr std::uint32_t smoke = 0xFF8A8680, smokeDark = 0xFF5E5A62;
    Frames frames;

    Canvas cracking(16, 16);
    cracking.fillRect(2, 2, 12, 12, wood);
    for (int y : {5, 9}) cracking.fillRect(3, y, 10, 1, plank);
    cracking.line(3, 3, 12, 12, plank);
    cracking.line(6, 2, 9, 7, flash);
    cracking.line(9, 7, 7, 10, flash);
    cracking.line(7, 10, 10, 13, flash);
    cracking.outline(0xFF2A1A14);
    frames.push_back({std::move(cracking), 60});

    Canvas burst(16, 16);
    burst.fillEllipse(8, 8, 6.5, 6.5, fire);
    burst.fillEllipse(8, 8, 4, 4, flash);
    burst.fillEllipse(8, 8, 1.8, 1.8, hot);
    for (auto [x, y] : {std::pair{0, 1}, {14, 0}, {1, 14}, {15, 13}}) burst.fillRect(x, y, 2, 1, plank);
    frames.push_back({std::move(burst), 60});

    Canvas ring(16, 16);
    ring.fillEllipse(8, 8, 7.8, 7.8, ember);
    ring.fillEllipse(8, 8, 5.5, 5.5, fire);
    ring.fillEllipse(8, 8, 3.5, 3.5, smoke);
    for (auto [x, y] : {std::pair{0, 0}, {15, 2}, {0, 13}, {14, 15}}) ring.set(x, y, plank);
    frames.push_back({std::move(ring), 80});

    Canvas puff(16, 16);
    puff.fillEllipse(5, 9, 3.5, 3, smokeDark);
    puff.fillEllipse(11, 8, 3, 3.5, smokeDark);
    puff.fillEllipse(8, 5, 3, 2.5, smoke);
    puff.fillEllipse(5, 8.5, 2, 1.5, smoke);
    frames.push_back({std::move(puff), 120});
    return frames;
}

// ---- room objects

/// A wooden crate, 16 x 16: a dark frame, two planks and a diagonal brace, nails at the corners.
Frames crate() {
    constexpr std::uint32_t frame = 0xFF6A4424, wood = 0xFFA0703C, light = 0xFFC08A50, nail = 0xFFD8D0C0;
    Canvas c(16, 16, frame);
    c.fillRect(2, 2, 12, 12, wood);
    c.fillRect(2, 2, 12, 1, light);
    c.fillRect(2, 7, 12, 2, frame);
    for (int d = 0; d < 2; ++d) c.line(2 + d, 13, 13, 2 + d, frame);
    for (auto [x, y] : {std::pair{1, 1}, {14, 1}, {1, 14}, {14, 14}}) c.set(x, y, nail);
    return still(std::move(c));
}

/// An arched wooden door, 16 x 32: vertical planks, two iron bands and a brass knob.
Frames door() {
    constexpr std::uint32_t wood = 0xFF7A4E2C, seam = 0xFF5A3820, iron = 0xFF4A4A56, knob = 0xFFF0C850;
    Canvas c(16, 32);
    c.fillEllipse(8, 8, 7, 7, wood);
    c.fillRect(1, 8, 14, 24, wood);
    for (int x : {4, 8, 11})
        for (int y = 2; y < 32; ++y)
            if (c.get(x, y) == wood) c.set(x, y, seam);
    for (int y : {7, 24}) c.fillRect(1, y, 14, 2, iron);
    c.fillRect(12, 16, 2, 2, knob);
    c.outline(0xFF1A1422);
    return still(std::move(c));
}

/// A sign on a post, 16 x 16: a board with three lines of writing.
Frames sign() {
    constexpr std::uint32_t post = 0xFF6A4424, board = 0xFFC89A5C, edge = 0xFF8E6A3A, ink = 0xFF3A2A1C;
    Canvas c(16, 16);
    c.fillRect(7, 9, 2, 7, post);
    c.fillRect(1, 1, 14, 8, board);
    c.fillRect(1, 8, 14, 1, edge);
    c.fillRect(3, 3, 8, 1, ink);
    c.fillRect(3, 5, 10, 1, ink);
    c.fillRect(3, 7, 5, 1, ink);
    c.outline(0xFF1A1422);
    return still(std::move(c));
}

/// A rocket in flight, 10 x 5, nose to the left: a grey body with a red nose and red fins, and a
/// flame at the tail that flickers over three pictures.
Frames rocket() {
    constexpr std::uint32_t body = 0xFFC8CCD4, shade = 0xFF8A8E9A, nose = 0xFFD8403A, fin = 0xFFA82E2A;
    constexpr std::uint32_t flame = 0xFFF08A2A, core = 0xFFFFE27A;
    Frames frames;
    for (int f = 0; f < 3; ++f) {
        Canvas c(10, 5);
        c.fillRect(2, 1, 5, 3, body);
        c.fillRect(2, 3, 5, 1, shade);
        c.set(0, 2, nose);
        c.fillRect(1, 1, 1, 3, nose);
        c.fillRect(5, 0, 2, 1, fin);
        c.fillRect(5, 4, 2, 1, fin);
        c.fillRect(7, 1, 1, 3, shade);
        // The flame: long, short, long with a wider root.
        const int length = f == 1 ? 1 : 2;
        c.fillRect(8, 2, length, 1, flame);
        c.set(8, 2, core);
        if (f == 2) {
            c.set(8, 1, flame);
            c.set(8, 3, flame);
        }
        frames.push_back({std::move(c), 60});
    }
    return frames;
}

// ---- the hero

/// The colours of one look of the hero: the plain one, and the costume of the alternative look.
struct Palette {
    std::uint32_t skin, hair, eye, tunic, tunicShade, belt, scarf, trousers, trousersFar, boots;
    /// A cap over the hair (0: none).
    std::uint32_t cap;
};
constexpr Palette kPlain = {0xFFF2C6A0, 0xFF6A3E24, 0xFF1A1422, 0xFF3E8A5E, 0xFF2C6646,
                            0xFF5C3A22, 0xFFD04A3E, 0xFF3C4A70, 0xFF2C3656, 0xFF4A2E20, 0};
constexpr Palette kCostume = {0xFFF2C6A0, 0xFF3A2418, 0xFF1A1422, 0xFF6A4AA8, 0xFF4C3480,
                              0xFF2A2A2A, 0xFFF0C850, 0xFF8A5A2E, 0xFF6A4424, 0xFF2A1A14, 0xFFE07A2A};
constexpr std::uint32_t kInk = 0xFF1A1422;

/// How the hero holds himself in one picture.
struct Pose {
    int bob = 0;         ///< head and body this many pixels down
    int backFoot = 9;    ///< columns of the two feet
    int frontFoot = 6;
    int arm = 0;         ///< the near arm forward (-) or back (+)
    bool armsUp = false; ///< both arms raised (falling, climbing)
    bool back = false;   ///< seen from behind (on a ladder)
};

/// One picture of the hero, 16 x 20, facing left, feet on the bottom row.
Canvas hero(const Palette& p, const Pose& pose) {
    Canvas c(16, 20);
    const int bob = pose.bob;

    // Legs from the hip to the feet, the far one darker; boots on the bottom row.
    const int hip = 14 + bob;
    for (int d = 0; d < 2; ++d) c.line(8 + d, hip, pose.backFoot + d, 17, p.trousersFar);
    for (int d = 0; d < 2; ++d) c.line(6 + d, hip, pose.frontFoot + d, 17, p.trousers);
    c.fillRect(pose.backFoot - 1, 18, 3, 1, p.boots);
    c.fillRect(pose.frontFoot - 1, 18, 3, 1, p.boots);

    // Body with its belt, scarf round the neck blowing back (to the right).
    c.fillRect(5, 9 + bob, 6, 5, p.tunic);
    c.fillRect(9, 9 + bob, 2, 5, p.tunicShade);
    c.fillRect(5, 12 + bob, 6, 1, p.belt);
    c.fillRect(5, 8 + bob, 6, 1, p.scarf);
    c.fillRect(11, 8 + bob + (pose.arm > 0 ? 1 : 0), 2, 1, p.scarf);

    // Head: hair at the back and on top (all over from behind), one eye looking left.
    c.fillEllipse(8, 4.5 + bob, 3.5, 3.5, p.skin);
    for (int y = 0; y < 9 + bob; ++y)
        for (int x = 4; x < 12; ++x)
            if (c.get(x, y) == p.skin && (pose.back || y < 3 + bob || x > 9)) c.set(x, y, p.hair);
    if (p.cap) {
        c.fillRect(4, bob, 8, 2, p.cap);
        if (!pose.back) c.fillRect(2, 1 + bob, 3, 1, p.cap);
    }
    if (!pose.back) c.set(5, 4 + bob, p.eye);

    // Arms: raised to both sides of the head, or the near arm and its hand.
    if (pose.armsUp) {
        c.line(5, 9 + bob, 3, 6 + bob, p.tunicShade);
        c.line(10, 9 + bob, 12, 6 + bob, p.tunicShade);
        c.set(3, 5 + bob, p.skin);
        c.set(12, 5 + bob, p.skin);
    } else {
        c.line(6, 10 + bob, 6 + pose.arm, 12 + bob, p.tunicShade);
        c.set(6 + pose.arm, 13 + bob, p.skin);
    }

    c.outline(kInk);
    return c;
}

/// Copies the drawn pixels of `figure` onto `c` with its top left corner at (x, y).
void paste(Canvas& c, const Canvas& figure, int x, int y) {
    for (int fy = 0; fy < figure.height(); ++fy)
        for (int fx = 0; fx < figure.width(); ++fx) {
            const std::uint32_t pixel = figure.get(fx, fy);
            if (pixel >> 24) c.set(x + fx, y + fy, pixel);
        }
}

/// Standing and breathing: two pictures.
Frames heroIdle(const Palette& p) {
    Frames frames;
    frames.push_back({hero(p, {0, 9, 6, 0}), 600});
    frames.push_back({hero(p, {1, 9, 6, 0}), 400});
    return frames;
}

/// Walking left: four steps of 100 ms, the feet apart, passing, apart the other way, passing.
Frames heroWalk(const Palette& p) {
    Frames frames;
    frames.push_back({hero(p, {0, 11, 4, 1}), 100});
    frames.push_back({hero(p, {-1, 8, 7, 0}), 100});
    frames.push_back({hero(p, {0, 4, 11, -1}), 100});
    frames.push_back({hero(p, {-1, 7, 8, 0}), 100});
    return frames;
}

/// Looking at a map held in both hands, then folding it: 16 x 20.
Frames heroLookMap(const Palette& p) {
    Frames frames;
    for (int i = 0; i < 4; ++i) {
        Canvas c = hero(p, {i % 2, 9, 6, -2});
        const int width = i == 3 ? 2 : 5;
        c.fillRect(1, 10 + i % 2, width, 4, 0xFFE8DCB0);
        c.set(2, 11 + i % 2, 0xFFB04A3A);
        c.set(1 + width - 1, 13 + i % 2, 0xFF8A7A58);
        frames.push_back({std::move(c), i == 3 ? 200 : 400});
    }
    return frames;
}

/// Pushing left: leaning in, both hands forward, eight steps.
Frames heroPush(const Palette& p) {
    Frames frames;
    const int feet[8][2] = {{12, 7}, {11, 8}, {10, 9}, {11, 8}, {12, 7}, {13, 6}, {12, 7}, {11, 8}};
    for (int i = 0; i < 8; ++i) {
        Canvas lean(16, 20);
        paste(lean, hero(p, {i % 2, feet[i][0], feet[i][1], -3}), -1, 0);
        frames.push_back({std::move(lean), 60});
    }
    return frames;
}

/// Climbing one cell up and one to the left: 32 x 36 (the hero starts at the bottom right and
/// ends at the top left), nine pictures.
Frames heroClimb(const Palette& p) {
    Frames frames;
    for (int i = 0; i < 9; ++i) {
        Canvas c(32, 36);
        const int up = 16 * std::min(i, 6) / 6;
        const int left = 16 * std::max(0, i - 3) / 5;
        paste(c, hero(p, {i % 2, 9, 6, 0, i < 6}), 16 - left, 16 - up);
        frames.push_back({std::move(c), 50});
    }
    return frames;
}

/// Climbing two cells up and one to the left: 32 x 52, nine pictures.
Frames heroClimbHigh(const Palette& p) {
    Frames frames;
    for (int i = 0; i < 9; ++i) {
        Canvas c(32, 52);
        const int up = 32 * std::min(i, 6) / 6;
        const int left = 16 * std::max(0, i - 4) / 4;
        paste(c, hero(p, {i % 2, 9, 6, 0, i < 7}), 16 - left, 32 - up);
        frames.push_back({std::move(c), 60});
    }
    return frames;
}

/// A jump in place one cell high: 16 x 36, six pictures, the top at the fourth.
Frames heroJump(const Palette& p) {
    Frames frames;
    const int heights[6] = {0, 6, 12, 16, 10, 4};
    for (int i = 0; i < 6; ++i) {
        Canvas c(16, 36);
        paste(c, hero(p, {0, i ? 10 : 9, i ? 5 : 6, 0, i > 0 && i < 5}), 0, 16 - heights[i]);
        frames.push_back({std::move(c), 60});
    }
    return frames;
}

/// Falling with the arms up.
Frames heroFall(const Palette& p) {
    Frames frames;
    frames.push_back({hero(p, {0, 10, 5, 0, true}), 100});
    frames.push_back({hero(p, {-1, 9, 6, 0, true}), 100});
    return frames;
}

/// On a ladder, seen from behind: entering (turning round), the two climbing cycles, leaving.
Frames heroLadderEnter(const Palette& p) {
    Frames frames;
    frames.push_back({hero(p, {0, 9, 6, 0}), 80});
    frames.push_back({hero(p, {0, 9, 6, 0, true}), 80});
    frames.push_back({hero(p, {0, 9, 6, 0, true, true}), 80});
    return frames;
}
Frames heroLadderClimb(const Palette& p, int count) {
    Frames frames;
    for (int i = 0; i < count; ++i)
        frames.push_back({hero(p, {i % 2, i % 2 ? 10 : 8, i % 2 ? 5 : 7, 0, true, true}), 80});
    return frames;
}
Frames heroLadder1(const Palette& p) { return heroLadderClimb(p, 4); }
Frames heroLadder2(const Palette& p) { return heroLadderClimb(p, 6); }
Frames heroLadderExit(const Palette& p) {
    Frames frames;
    frames.push_back({hero(p, {0, 9, 6, 0, true, true}), 80});
    frames.push_back({hero(p, {0, 9, 6, 0, true}), 80});
    frames.push_back({hero(p, {0, 9, 6, 0}), 80});
    return frames;
}

/// Dying: the hero flashes white and bursts into sparks that fade out; the last picture is empty
/// but for two embers, and stays shown.
Frames heroDie(const Palette& p) {
    Frames frames;
    const Canvas whole = hero(p, {});
    for (int i = 0; i < 6; ++i) {
        Canvas c(16, 20);
        if (i < 2) {
            c = whole;
            if (i == 1)
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 16; ++x)
                        if (c.get(x, y) >> 24) c.set(x, y, 0xFFFFFFFF);
        } else {
            const int r = 2 * i;
            for (int k = 0; k < 8; ++k) {
                const double a = k * 0.785398 + i * 0.2;
                const int x = 8 + static_cast<int>(std::floor(std::cos(a) * r + 0.5));
                const int y = 10 + static_cast<int>(std::floor(std::sin(a) * r + 0.5));
                if (x >= 0 && x < 16 && y >= 0 && y < 20 && (i < 5 || k % 4 == 0))
                    c.set(x, y, k % 2 ? 0xFFF0C850 : 0xFFD04A3E);
            }
        }
        frames.push_back({std::move(c), 80});
    }
    return frames;
}

/// Warping: the hero is cut into lines that thin out and come back.
Frames heroWarp(const Palette& p) {
    Frames frames;
    const Canvas whole = hero(p, {});
    const int gaps[6] = {1, 2, 4, 4, 2, 1};
    for (int i = 0; i < 6; ++i) {
        Canvas c(16, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 16; ++x)
                if (y % gaps[i] == 0 && (whole.get(x, y) >> 24)) c.set(x, y, i == 2 || i == 3 ? 0xFF9FE8FF : whole.get(x, y));
        frames.push_back({std::move(c), 70});
    }
    return frames;
}

/// Firing the rocket launcher: the tube on the shoulder, a flash at its mouth on the third picture.
Frames heroRocketFire(const Palette& p) {
    Frames frames;
    for (int i = 0; i < 5; ++i) {
        Canvas c = hero(p, {0, 9, 6, -2});
        const int recoil = i == 2 ? 1 : 0;
        c.fillRect(1 + recoil, 8, 9, 3, 0xFF5A6A4A);
        c.fillRect(1 + recoil, 8, 9, 1, 0xFF7A8A66);
        if (i == 2) {
            c.fillRect(0, 7, 1, 5, 0xFFF0C850);
        }
        frames.push_back({std::move(c), 70});
    }
    return frames;
}

/// A hook shot over `cells` cells (to the left): the picture is 16 x (cells + 1) cells wide with
/// the hero at its right end. The rope flies out until the catch frame, stays taut until the
/// pull-back frame and then shortens to nothing by the last picture.
Frames heroHookShot(const Palette& p, int cells, int count, int catchFrame, int pullFrame) {
    Frames frames;
    const int width = 16 * (cells + 1);
    const int handX = width - 11, handY = 11;
    const int reach = 16 * cells - 2;
    for (int i = 0; i < count; ++i) {
        Canvas c(width, 20);
        int length = 0;
        if (i >= 1 && i < catchFrame)
            length = reach * i / catchFrame;
        else if (i >= catchFrame && i < pullFrame)
            length = reach;
        else if (i >= pullFrame)
            length = reach * (count - 1 - i) / std::max(1, count - pullFrame);
        paste(c, hero(p, {0, 9, 6, -2}), width - 16, 0);
        for (int x = 0; x < length; ++x) c.set(handX - x, handY + (x % 6 == 3 ? 1 : 0), 0xFFC8A468);
        if (length > 0) c.fillRect(handX - length - 2, handY - 1, 3, 3, 0xFFB4C0CE);
        frames.push_back({std::move(c), 50});
    }
    return frames;
}
Frames heroHook1(const Palette& p) { return heroHookShot(p, 2, 14, 4, 12); }
Frames heroHook2(const Palette& p) { return heroHookShot(p, 3, 15, 5, 13); }
Frames heroHook3(const Palette& p) { return heroHookShot(p, 4, 16, 5, 13); }

/// A hook shot that catches nothing: the rope flies `cells` cells, sags and drops back.
Frames heroHookFail(const Palette& p, int cells) {
    Frames frames;
    const int width = 16 * (cells + 1);
    const int handX = width - 11, handY = 11;
    const int reach = 16 * cells - 2;
    const int lengths[5] = {0, reach / 2, reach, reach * 2 / 3, reach / 4};
    for (int i = 0; i < 5; ++i) {
        Canvas c(width, 20);
        paste(c, hero(p, {0, 9, 6, -2}), width - 16, 0);
        const int length = lengths[i];
        const int sag = i >= 3 ? 2 * (i - 2) : 0;
        for (int x = 0; x < length; ++x) c.set(handX - x, std::min(19, handY + sag * x / std::max(1, length)), 0xFFC8A468);
        if (length > 0) c.fillRect(handX - length - 1, std::min(17, handY + sag - 1), 3, 3, 0xFFB4C0CE);
        frames.push_back({std::move(c), 60});
    }
    return frames;
}
Frames heroHook1Fail(const Palette& p) { return heroHookFail(p, 1); }
Frames heroHook2Fail(const Palette& p) { return heroHookFail(p, 2); }
Frames heroHook3Fail(const Palette& p) { return heroHookFail(p, 3); }

/// The hero's drawings other than standing and walking, each in both looks: name -> drawing.
const std::vector<std::pair<std::string, Frames (*)(const Palette&)>>& heroDrawings() {
    static const std::vector<std::pair<std::string, Frames (*)(const Palette&)>> table = {
        {"heroClimb", heroClimb},         {"heroClimbHigh", heroClimbHigh},   {"heroDie", heroDie},
        {"heroFall", heroFall},           {"heroHook1", heroHook1},           {"heroHook1Fail", heroHook1Fail},
        {"heroHook2", heroHook2},         {"heroHook2Fail", heroHook2Fail},   {"heroHook3", heroHook3},
        {"heroHook3Fail", heroHook3Fail}, {"heroJump", heroJump},             {"heroLadder1", heroLadder1},
        {"heroLadder2", heroLadder2},     {"heroLadderEnter", heroLadderEnter}, {"heroLadderExit", heroLadderExit},
        {"heroLookMap", heroLookMap},     {"heroPush", heroPush},             {"heroRocketFire", heroRocketFire},
        {"heroWarp", heroWarp},
    };
    return table;
}

// ---- the room tileset

/// Bricks of 8 x 4 pixels, every other row shifted by half a brick, over a tile at (left, 0).
void bricks(Canvas& c, int left, std::uint32_t brick, std::uint32_t mortar, std::uint32_t light) {
    c.fillRect(left, 0, 16, 16, brick);
    for (int row = 0; row < 4; ++row) {
        c.fillRect(left, row * 4 + 3, 16, 1, mortar);
        c.fillRect(left, row * 4, 16, 1, light);
        const int shift = row % 2 ? 4 : 0;
        for (int x = shift; x < 16; x += 8) c.fillRect(left + x, row * 4, 1, 3, mortar);
    }
}

/// The room tileset: rows of 32 tiles of 16 x 16, as the room maps number them. Tile 0 the dark
/// back wall, 1 ground with grass on top, 2 ground below it, 3 brick wall, 4 a ladder (clear
/// around its rails), 5 a stone block; the other tiles are empty.
Frames roomTileset() {
    Canvas c(32 * 16, 10 * 16);
    bricks(c, 0, 0xFF1E2433, 0xFF161B26, 0xFF232A3B);

    constexpr std::uint32_t dirt = 0xFF6B4A2E, dirtDark = 0xFF523722, pebble = 0xFF8C7A66;
    constexpr std::uint32_t grass = 0xFF4E9A3E, grassLight = 0xFF7BC35A;
    Dice dice(1601);
    for (int left : {16, 32}) {
        c.fillRect(left, 0, 16, 16, dirt);
        for (int i = 0; i < 10; ++i) c.set(left + dice.roll(16), 4 + dice.roll(12), i % 3 ? dirtDark : pebble);
    }
    c.fillRect(16, 0, 16, 4, grass);
    for (int x = 0; x < 16; ++x) {
        if (x % 3 == 0) c.set(16 + x, 4, grass);
        if (x % 2 == 0) c.set(16 + x, 0, grassLight);
    }

    bricks(c, 48, 0xFF8A5A44, 0xFF5A3A2C, 0xFFA8704E);

    constexpr std::uint32_t rail = 0xFFB08850, railDark = 0xFF7A5A32;
    c.fillRect(64 + 2, 0, 2, 16, rail);
    c.fillRect(64 + 12, 0, 2, 16, rail);
    c.fillRect(64 + 3, 0, 1, 16, railDark);
    c.fillRect(64 + 13, 0, 1, 16, railDark);
    for (int y = 2; y < 16; y += 4) c.fillRect(64 + 4, y, 8, 2, y % 8 == 2 ? rail : railDark);

    constexpr std::uint32_t stone = 0xFF8A8C96, stoneLight = 0xFFB4B6C0, stoneDark = 0xFF5C5E6A;
    c.fillRect(80, 0, 16, 16, stoneDark);
    c.fillRect(80, 0, 15, 15, stoneLight);
    c.fillRect(81, 1, 14, 14, stone);
    c.set(84, 5, stoneDark);
    c.set(90, 10, stoneDark);
    return still(std::move(c));
}

const std::map<std::string, std::function<Frames()>>& drawings() {
    static const std::map<std::string, std::function<Frames()>> table = [] {
        std::map<std::string, std::function<Frames()>> t = {
        {"border", border},
        {"crate", crate},
        {"crateExplosion", crateExplosion},
        {"door", door},
        {"heroIdle", [] { return heroIdle(kPlain); }},
        {"heroWalk", [] { return heroWalk(kPlain); }},
        {"key", key},
        {"mapConnectionH", mapConnectionH},
        {"mapConnectionV", mapConnectionV},
        {"mapNextPage", mapNextPage},
        {"mapNode", mapNodeOpen},
        {"mapNodeActive", mapNodeActive},
        {"mapPreviewFrame", mapPreviewFrame},
        {"mapUnknown", mapUnknown},
        {"mapWarp", mapWarp},
        {"mapWarpHover", mapWarpHover},
        {"mapWarpLocked", mapWarpLocked},
        {"mapNodeVisited", mapNodeVisited},
        {"mapPageDown", mapPageDown},
        {"mapPageUp", mapPageUp},
        {"mapPrevPage", mapPrevPage},
        {"preloaderBackground", preloaderBackground},
        {"preloaderDude", preloaderDude},
        {"preloaderProgress", preloaderProgress},
        {"preloaderProgressDone", preloaderProgressDone},
        {"rocket", rocket},
        {"roomTileset", roomTileset},
        {"sign", sign},
        {"white", white},
        {"heroIdleAlt", [] { return heroIdle(kCostume); }},
        {"heroWalkAlt", [] { return heroWalk(kCostume); }},
        };
        for (const auto& [name, draw] : cutsceneDrawings()) t[name] = draw;
        for (const auto& [name, draw] : guiDrawings()) t[name] = draw;
        for (const auto& [name, draw] : hudDrawings()) t[name] = draw;
        addLevelObjectPictures(t);
        addMenuPictures(t);
        addCollectionPictures(t);
        addControlsPictures(t);
        addPickupPictures(t);
        for (const auto& [name, drawing] : heroDrawings()) {
            // A copy to capture: structured bindings cannot be captured by every compiler.
            const auto draw = drawing;
            t[name] = [draw] { return draw(kPlain); };
            t[name + "Alt"] = [draw] { return draw(kCostume); };
        }
        addPassageDrawings(t);
        addShelfPictures(t);
        addAirshipPictures(t);
        addArtefactLooks(t);
        return t;
    }();
    return table;
}

}  // namespace

std::vector<std::string> SamplePictures::names() {
    std::vector<std::string> out;
    for (const auto& [name, draw] : drawings()) out.push_back(name);
    return out;
}

std::vector<SamplePictures::Frame> SamplePictures::draw(const std::string& name) {
    const auto& table = drawings();
    const auto found = table.find(name);
    if (found == table.end()) throw platform::core::Error("Unknown drawing \"" + name + "\"");
    return found->second();
}

}  // namespace tools::art
