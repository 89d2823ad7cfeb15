#include "tools/art/PickupPictures.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kInk = 0xFF2A1C10;

Frames still(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

/// A chest, 14 x 13: a wooden box with a curved lid, iron bands and a lock.
Frames chest() {
    constexpr std::uint32_t wood = 0xFF9A5E2E, woodDark = 0xFF6E3E1C, band = 0xFF8A8C96, lock = 0xFFE8C048;
    Canvas c(14, 13);
    c.fillRect(1, 5, 12, 7, wood);
    c.fillEllipse(6.5, 5, 6, 4, woodDark);
    c.fillRect(1, 5, 12, 1, band);
    for (int x : {3, 10}) c.fillRect(x, 1, 1, 11, band);
    c.fillRect(6, 6, 2, 3, lock);
    c.set(6, 8, kInk);
    c.outline(kInk);
    return still(std::move(c));
}

/// The hook: a grapple with three prongs on a short shaft, 18 x 10.
Frames hook() {
    constexpr std::uint32_t steel = 0xFFB4C0CE, rope = 0xFFC8A468;
    Canvas c(18, 10);
    c.fillRect(1, 4, 9, 2, rope);
    c.fillRect(10, 4, 4, 2, steel);
    c.line(13, 4, 16, 1, steel);
    c.line(13, 5, 16, 8, steel);
    c.fillRect(14, 4, 3, 2, steel);
    c.outline(kInk);
    return still(std::move(c));
}

/// The rocket launcher: a green tube with a grip and a red nose in it, 14 x 9.
Frames rocketLauncher() {
    constexpr std::uint32_t tube = 0xFF4E7A3E, tubeLight = 0xFF7BA35A, grip = 0xFF523722, nose = 0xFFD04030;
    Canvas c(14, 9);
    c.fillRect(1, 1, 12, 4, tube);
    c.fillRect(1, 1, 12, 1, tubeLight);
    c.fillRect(12, 2, 1, 2, nose);
    c.fillRect(5, 5, 2, 3, grip);
    c.outline(kInk);
    return still(std::move(c));
}

/// The hands-free sign: an open palm, 10 x 12.
Frames handsFree() {
    constexpr std::uint32_t skin = 0xFFF0C8A0, shade = 0xFFC89870;
    Canvas c(10, 12);
    c.fillRect(2, 5, 6, 6, skin);
    for (int i = 0; i < 4; ++i) c.fillRect(2 + i * 2 - (i == 3 ? 1 : 0), 1 + (i % 3 == 0 ? 1 : 0), 1, 5, skin);
    c.line(8, 5, 9, 3, skin);
    c.fillRect(2, 10, 6, 1, shade);
    c.outline(kInk);
    return still(std::move(c));
}

/// A weapon pedestal, 16 x 4: a stone slab; hanging from the ceiling when `upside`.
Frames gunSpot(bool upside) {
    constexpr std::uint32_t stone = 0xFF8A8C96, light = 0xFFB4B6C0, dark = 0xFF5C5E6A;
    Canvas c(16, upside ? 5 : 4);
    const int top = upside ? 0 : 0;
    c.fillRect(1, top, 14, 4, stone);
    c.fillRect(1, upside ? top + 3 : top, 14, 1, upside ? dark : light);
    c.fillRect(1, upside ? top : top + 3, 14, 1, upside ? light : dark);
    c.outline(kInk);
    return still(std::move(c));
}

/// The look-switch hat, 12 x 8: a brimmed cap.
Frames hat() {
    constexpr std::uint32_t cloth = 0xFF3A62B8, light = 0xFF6A8CD8, brim = 0xFF28488C;
    Canvas c(12, 8);
    c.fillEllipse(6, 4, 4, 3.5, cloth);
    c.fillRect(1, 5, 10, 2, brim);
    c.set(5, 2, light);
    c.set(6, 1, light);
    c.outline(kInk);
    return still(std::move(c));
}

/// The mushroom, 12 x 12: a spotted red cap on a pale stalk.
Frames mushroom() {
    constexpr std::uint32_t cap = 0xFFD03A2E, spot = 0xFFFFF4E8, stalk = 0xFFF0DCC0;
    Canvas c(12, 12);
    c.fillRect(4, 6, 4, 5, stalk);
    c.fillEllipse(6, 5, 5, 4, cap);
    c.fillRect(1, 6, 10, 1, cap);
    for (auto [x, y] : {std::pair{3, 4}, {7, 3}, {9, 5}, {5, 6}}) c.set(x, y, spot);
    c.outline(kInk);
    return still(std::move(c));
}

/// The note's parchment, 256 x 160 with the sheet in the middle and a darker rim.
Frames noteBackground() {
    constexpr std::uint32_t paper = 0xFFE8D4A8, rim = 0xFFB89868, stain = 0xFFD4BC88;
    Canvas c(256, 160);
    c.fillRect(12, 40, 232, 80, rim);
    c.fillRect(14, 42, 228, 76, paper);
    c.fillEllipse(40, 100, 10, 6, stain);
    c.fillEllipse(210, 55, 7, 4, stain);
    return still(std::move(c));
}

/// A coin, 8 x 8, and its turning animation (6 frames of 90 ms) shown where coins lie.
Canvas coinFrame(double width) {
    constexpr std::uint32_t gold = 0xFFF0C838, light = 0xFFFFF0A0, shade = 0xFFB08828;
    Canvas c(8, 8);
    if (width < 0.5) {
        c.fillRect(3, 1, 2, 6, shade);
    } else {
        c.fillEllipse(3.5, 3.5, 3.5 * width, 3.5, gold);
        c.fillRect(3, 2, 1, 4, shade);
        c.set(2, 2, light);
    }
    c.outline(0xFF5A4010);
    return c;
}
Frames coin() { return still(coinFrame(1)); }
Frames coinTurning() {
    Frames frames;
    for (double w : {1.0, 0.7, 0.3, 0.0, 0.3, 0.7}) frames.push_back({coinFrame(w), 90});
    return frames;
}

/// The lamp artefact, 10 x 12: a brass oil lamp.
Frames lamp() {
    constexpr std::uint32_t brass = 0xFFC89838, light = 0xFFF0D070, glass = 0xFFA8C8D8;
    Canvas c(10, 12);
    c.fillRect(3, 2, 4, 5, glass);
    c.fillRect(2, 7, 6, 3, brass);
    c.fillRect(4, 0, 2, 2, brass);
    c.fillRect(3, 10, 4, 1, brass);
    c.set(3, 8, light);
    c.outline(kInk);
    return still(std::move(c));
}

/// The lamp's pedestal, 16 x 16: an empty stone post; lighting (5 frames) and lit (2 frames).
Canvas lampPost(double glow) {
    constexpr std::uint32_t stone = 0xFF8A8C96, dark = 0xFF5C5E6A;
    Canvas c(16, 16);
    c.fillRect(4, 8, 8, 8, stone);
    c.fillRect(3, 7, 10, 2, dark);
    if (glow > 0) {
        c.fillEllipse(8, 4, 3 + glow, 3 + glow, Canvas::mix(0xFF806020, 0xFFFFE890, glow * 0.5));
        c.fillEllipse(8, 4, 2, 2.5, Canvas::mix(0xFFC89838, 0xFFFFF8D0, glow * 0.5));
    }
    c.outline(kInk);
    return c;
}
Frames lampOff() { return still(lampPost(0)); }
Frames lampLighting() {
    Frames frames;
    for (double g : {0.2, 0.5, 1.0, 1.6, 2.0}) frames.push_back({lampPost(g), 100});
    return frames;
}
Frames lampLit() {
    Frames frames;
    for (double g : {1.4, 1.8}) frames.push_back({lampPost(g), 250});
    return frames;
}

/// The boots artefact, 12 x 10: a pair of brown boots.
Frames boots() {
    constexpr std::uint32_t leather = 0xFF7A4A22, light = 0xFFA06A36, sole = 0xFF3A2414;
    Canvas c(12, 10);
    for (int x : {1, 6}) {
        c.fillRect(x, 1, 3, 6, leather);
        c.fillRect(x, 6, 5, 2, leather);
        c.fillRect(x, 8, 5, 1, sole);
        c.set(x + 1, 2, light);
    }
    c.outline(kInk);
    return still(std::move(c));
}

/// The warp device, 12 x 12: a blue ring around a bright core.
Frames warpDevice() {
    constexpr std::uint32_t ring = 0xFF3A7CD8, glow = 0xFFA8E0FF, core = 0xFFFFFFFF;
    Canvas c(12, 12);
    c.fillEllipse(5.5, 5.5, 5, 5, ring);
    c.fillEllipse(5.5, 5.5, 3, 3, glow);
    c.fillEllipse(5.5, 5.5, 1.2, 1.2, core);
    c.outline(kInk);
    return still(std::move(c));
}

/// A crystal, 8 x 12: a pale blue gem standing on its point.
Frames crystal() {
    constexpr std::uint32_t gem = 0xFF62B8F0, light = 0xFFCFF0FF, dark = 0xFF2A6EA8;
    Canvas c(8, 12);
    for (int y = 0; y < 11; ++y) {
        const int half = y < 4 ? y : (10 - y) * 4 / 7;   // widest on the fourth row
        c.fillRect(4 - half, y, 2 * half, 1, gem);
    }
    c.line(3, 2, 2, 5, light);
    c.line(5, 4, 4, 8, dark);
    c.outline(kInk);
    return still(std::move(c));
}

/// A star coin, 12 x 12: a gold coin with a five-pointed star.
Frames coinStar() {
    constexpr std::uint32_t gold = 0xFFF0C030, star = 0xFFFFF4B0;
    Canvas c(12, 12);
    c.fillEllipse(5.5, 5.5, 5, 5, gold);
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        c.line(6, 6, static_cast<int>(std::lround(5.5 + 3.6 * std::cos(a))),
               static_cast<int>(std::lround(5.5 + 3.6 * std::sin(a))), star);
    }
    c.outline(0xFF5A4010);
    return still(std::move(c));
}

/// A gear, 12 x 12: an iron cog with a hole in the middle.
Frames gear() {
    constexpr std::uint32_t iron = 0xFF9A9CA8, dark = 0xFF5C5E6A;
    Canvas c(12, 12);
    c.fillEllipse(5.5, 5.5, 4, 4, iron);
    for (auto [x, y] : {std::pair{5, 0}, {5, 10}, {0, 5}, {10, 5}, {1, 1}, {9, 1}, {1, 9}, {9, 9}})
        c.fillRect(x, y, 2, 2, iron);
    c.fillEllipse(5.5, 5.5, 1.5, 1.5, dark);
    c.outline(kInk);
    return still(std::move(c));
}

/// A feather, 8 x 14: a white quill slanting up to the right.
Frames feather() {
    constexpr std::uint32_t vane = 0xFFF4F0E8, shaft = 0xFFB0A090;
    Canvas c(8, 14);
    for (int y = 1; y < 11; ++y) c.fillRect(1 + (11 - y) / 4, y, 4, 1, vane);
    c.line(6, 0, 1, 13, shaft);
    c.outline(kInk);
    return still(std::move(c));
}

}  // namespace

void addPickupPictures(std::map<std::string, std::function<std::vector<SamplePictures::Frame>()>>& table) {
    table["chest"] = chest;
    table["hook"] = hook;
    table["rocketLauncher"] = rocketLauncher;
    table["handsFree"] = handsFree;
    table["gunSpot"] = [] { return gunSpot(false); };
    table["gunSpotUpside"] = [] { return gunSpot(true); };
    table["hat"] = hat;
    table["mushroom"] = mushroom;
    table["noteBackground"] = noteBackground;
    table["coin"] = coin;
    table["coinTurning"] = coinTurning;
    table["lamp"] = lamp;
    table["lampOff"] = lampOff;
    table["lampLighting"] = lampLighting;
    table["lampLit"] = lampLit;
    table["boots"] = boots;
    table["warpDevice"] = warpDevice;
    table["crystal"] = crystal;
    table["coinStar"] = coinStar;
    table["gear"] = gear;
    table["feather"] = feather;
}

}  // namespace tools::art
