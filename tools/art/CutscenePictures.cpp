#include "tools/art/CutscenePictures.hpp"

#include <cmath>
#include <cstdint>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

Frames one(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

/// Old paper: a warm gradient with a darker rim and a few stains.
Frames pageBackground() {
    Canvas c(256, 160);
    c.bandedGradient(0, 160, 0xFFF3E3C0, 0xFFE2C995, 6);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 160; ++y) {
            const int edge = std::min(std::min(x, 255 - x), std::min(y, 159 - y));
            if (edge < 6) c.blend(x, y, static_cast<std::uint32_t>(0x20 + (6 - edge) * 0x14) << 24 | 0x7A5230);
        }
    }
    c.fillEllipse(40, 130, 14, 6, 0x18A0703C);
    c.fillEllipse(210, 28, 10, 5, 0x18A0703C);
    return one(std::move(c));
}

/// A 50 x 19 tab with an arrow pointing left (back) or right (next); the hover look is lighter.
Frames dialogButton(bool next, bool hover) {
    Canvas c(50, 19);
    const std::uint32_t face = hover ? 0xFFF7E2B0 : 0xFFE8C98A;
    c.fillRect(1, 1, 48, 17, face);
    c.outline(0xFF6B4424);
    const int ax = next ? 41 : 8;
    for (int i = 0; i < 4; ++i) {
        const int x = next ? ax + i : ax - i;
        c.line(x, 9 - (3 - i), x, 9 + (3 - i), 0xFF874E2F);
    }
    return one(std::move(c));
}

/// Puffs of cloud along every edge of the screen, leaving the middle clear.
Frames cloudsBorder() {
    Canvas c(256, 160, 0);
    auto puff = [&c](double x, double y, double r) {
        c.fillEllipse(x, y, r + 1, r + 1, 0xFFB7C4E8);
        c.fillEllipse(x, y - 1, r, r, 0xFFE9EEFB);
    };
    for (int x = 0; x <= 256; x += 18) {
        puff(x, 2 + (x / 18 % 2) * 3, 11);
        puff(x + 9, 158 - (x / 18 % 2) * 3, 11);
    }
    for (int y = 0; y <= 160; y += 20) {
        puff(2, y, 9);
        puff(254, y + 10, 9);
    }
    // A dark plate in a light frame in the clouds at the middle of the bottom edge, its frame's
    // last row on the screen's last row: the skip button's light text stands on it (x 93 to 163,
    // rows 149 to 157, ascenders and descenders included) with a dark row above and below, and
    // no puff's rim crosses the letters.
    c.fillRect(88, 147, 80, 13, 0xFFB7C4E8);
    c.fillRect(89, 148, 78, 11, 0xFF1E2A50);
    return one(std::move(c));
}

Frames moon() {
    Canvas c(24, 24, 0);
    c.fillEllipse(11.5, 11.5, 11, 11, 0xFFF4EBCF);
    c.fillEllipse(8, 8, 2.5, 2, 0xFFD9CCA8);
    c.fillEllipse(15, 14, 3, 2.5, 0xFFD9CCA8);
    return one(std::move(c));
}

Frames hills() {
    Canvas c(256, 64, 0);
    for (int x = 0; x < 256; ++x) {
        const int top = static_cast<int>(std::floor(20 + 8 * std::sin(x * 0.04) + 4 * std::sin(x * 0.13 + 1)));
        c.fillRect(x, top, 1, 64 - top, 0xFF2C4A3A);
        c.set(x, top, 0xFF4F7A5C);
    }
    return one(std::move(c));
}

Frames bird() {
    Canvas c(9, 5, 0);
    c.line(0, 0, 4, 3, 0xFF1B2233);
    c.line(4, 3, 8, 0, 0xFF1B2233);
    return one(std::move(c));
}

/// A round face on a coloured ground: the credits' portrait.
Frames portrait(std::uint32_t ground, std::uint32_t hair) {
    Canvas c(64, 80, ground);
    c.fillEllipse(32, 70, 26, 18, 0xFF3C4E6E);
    c.fillEllipse(32, 38, 18, 21, 0xFFF0C8A0);
    c.fillEllipse(32, 21, 19, 10, hair);
    c.fillEllipse(25, 38, 2, 2.5, 0xFF222222);
    c.fillEllipse(39, 38, 2, 2.5, 0xFF222222);
    c.line(27, 49, 37, 49, 0xFF9A5040);
    c.outline(0xFF10161A);
    return one(std::move(c));
}

/// A small badge for a person: a coloured diamond.
Frames badge(std::uint32_t colour) {
    Canvas c(11, 11, 0);
    for (int i = 0; i <= 5; ++i) c.line(5 - i, 5 - (5 - i), 5 - i, 5 + (5 - i), colour);
    for (int i = 0; i <= 5; ++i) c.line(5 + i, 5 - (5 - i), 5 + i, 5 + (5 - i), colour);
    return one(std::move(c));
}

}  // namespace

const std::map<std::string, std::function<Frames()>>& cutsceneDrawings() {
    static const std::map<std::string, std::function<Frames()>> table = {
        {"cutscenePage", pageBackground},
        {"cutsceneBack", [] { return dialogButton(false, false); }},
        {"cutsceneBackHover", [] { return dialogButton(false, true); }},
        {"cutsceneNext", [] { return dialogButton(true, false); }},
        {"cutsceneNextHover", [] { return dialogButton(true, true); }},
        {"cutsceneClouds", cloudsBorder},
        {"cutsceneMoon", moon},
        {"cutsceneHills", hills},
        {"cutsceneBird", bird},
        {"creditsPortraitA", [] { return portrait(0xFF6E8FB8, 0xFF5A3A22); }},
        {"creditsPortraitB", [] { return portrait(0xFFB87E6E, 0xFF2A2A30); }},
        {"creditsBadgeA", [] { return badge(0xFFFBC52A); }},
        {"creditsBadgeB", [] { return badge(0xFF68A941); }},
    };
    return table;
}

}  // namespace tools::art
