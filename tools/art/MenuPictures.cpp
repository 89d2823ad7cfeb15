#include "tools/art/MenuPictures.hpp"

#include <cstdint>
#include <utility>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

Frames one(Canvas c) {
    Frames frames;
    frames.push_back({std::move(c), 0});
    return frames;
}

/// A 16 x 15 tab icon: a rounded tile with a small emblem; `look` 0 idle, 1 hover, 2 current.
/// The idle icon ends at y 24: the tab's label, whose ascenders and ideographs reach up to y 26,
/// keeps a clear row under it.
Frames tabIcon(int emblem, int look) {
    const std::uint32_t rim = look == 2 ? 0xFFF9C021 : look == 1 ? 0xFFFBC52A : 0xFF478445;
    const std::uint32_t fill = look == 2 ? 0xFF3A549B : 0xFF243A4E;
    Canvas c(16, 15);
    c.fillRect(1, 0, 14, 15, rim);
    c.fillRect(0, 1, 16, 13, rim);
    c.fillRect(2, 2, 12, 11, fill);
    switch (emblem) {
        case 0: c.fillRect(5, 4, 2, 8, rim); c.fillRect(9, 4, 2, 8, rim); break;            // pause
        case 1: c.fillRect(4, 7, 8, 2, rim); c.fillRect(7, 4, 2, 8, rim); break;            // settings
        case 2: c.fillRect(7, 4, 2, 2, rim); c.fillRect(7, 7, 2, 5, rim); break;            // hints
        case 3: c.fillRect(4, 4, 8, 8, rim); c.fillRect(5, 5, 6, 6, fill); break;           // diary
        case 4: c.fillRect(5, 5, 6, 6, rim); break;                                         // artefacts
        case 5: c.fillRect(4, 4, 3, 3, rim); c.fillRect(9, 9, 3, 3, rim); c.fillRect(6, 6, 4, 4, rim); break;  // map
        default: c.fillRect(6, 3, 4, 5, rim); c.fillRect(5, 8, 6, 4, rim); break;            // medal
    }
    return one(std::move(c));
}

Frames screenBack(std::uint32_t top, std::uint32_t bottom) {
    Canvas c(256, 160);
    c.fillRect(0, 0, 256, 160, bottom);
    // The tab bar's band ends below the descenders of its labels (they stand at y 27).
    c.fillRect(0, 0, 256, 37, top);
    c.fillRect(0, 37, 256, 1, 0xFF478445);
    return one(std::move(c));
}

/// The pause screen's selection, 236 x 14, drawn under the row's text: a bar at each end and a
/// line along the bottom two rows, below the letters and their descenders, so it never crosses
/// them (rows stand 15 pixels apart, so it stays clear of the next row too).
Frames selectionLine() {
    Canvas c(236, 14);
    c.fillRect(0, 12, 236, 2, 0x80FBC52A);
    c.fillRect(0, 0, 3, 14, 0xFFFBC52A);
    c.fillRect(233, 0, 3, 14, 0xFFFBC52A);
    return one(std::move(c));
}

/// A toggle's switch, 6 x 8: a dark slot with its knob up and green when on, down and red when
/// off. The settings screen draws it in the last 6 pixels of its row, the part of the row that
/// still takes the row's click, so the switch must be no wider than that.
Frames toggle(bool on) {
    Canvas c(6, 8);
    c.fillRect(0, 0, 6, 8, 0xFF10202C);
    c.fillRect(1, on ? 1 : 4, 4, 3, on ? 0xFF68A941 : 0xFF9C4040);
    return one(std::move(c));
}

/// A web-link button, 24 x 18: a coloured tile in a frame with a white emblem, a globe (0) or a
/// speech bubble (1). It ends above the back button's box, which starts at y 143 (the buttons
/// stand at y 123).
Frames linkButton(std::uint32_t colour, int emblem, bool hover) {
    constexpr std::uint32_t white = 0xFFFFFFFF;
    Canvas c(24, 18);
    c.fillRect(1, 0, 22, 18, hover ? 0xFFFBC52A : 0xFF0D1A26);
    c.fillRect(0, 1, 24, 16, hover ? 0xFFFBC52A : 0xFF0D1A26);
    c.fillRect(2, 2, 20, 14, colour);
    if (emblem == 0) {
        // A globe: a ring with its equator and a meridian.
        Canvas ring(24, 18);
        ring.fillEllipse(11.5, 8.5, 5.5, 5.5, white);
        ring.fillEllipse(11.5, 8.5, 4.3, 4.3, 0);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x)
                if (ring.get(x, y)) c.set(x, y, white);
        c.fillRect(7, 8, 10, 1, white);
        c.fillRect(11, 4, 2, 10, white);
    } else {
        // A speech bubble with three dots of text and a tail at its lower left.
        c.fillRect(6, 4, 12, 8, white);
        c.fillRect(7, 3, 10, 10, white);
        c.fillRect(8, 13, 2, 1, white);
        c.set(7, 14, white);
        for (int x : {9, 12, 15}) c.fillRect(x - 1, 7, 2, 2, colour);
    }
    return one(std::move(c));
}

/// A 15 x 10 flag of three horizontal or vertical stripes.
Frames flag(std::uint32_t a, std::uint32_t b, std::uint32_t c3, bool vertical) {
    Canvas c(15, 10);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t colour = i == 0 ? a : i == 1 ? b : c3;
        if (vertical) c.fillRect(i * 5, 0, 5, 10, colour);
        else c.fillRect(0, i * 10 / 3, 15, i == 2 ? 4 : 3, colour);
    }
    return one(std::move(c));
}

/// The 15 x 10 flag of the United States: red and white stripes, a blue canton with stars.
Frames flagUs() {
    Canvas c(15, 10);
    for (int row = 0; row < 10; ++row) c.fillRect(0, row, 15, 1, row % 2 ? 0xFFFFFFFF : 0xFFB22234);
    c.fillRect(0, 0, 7, 5, 0xFF3C3B6E);
    for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {5, 1}, {2, 3}, {4, 3}}) c.set(x, y, 0xFFFFFFFF);
    return one(std::move(c));
}

/// The 15 x 10 flag of China: red with a large yellow star and four small ones.
Frames flagCn() {
    Canvas c(15, 10, 0xFFDE2910);
    constexpr std::uint32_t gold = 0xFFFFDE00;
    c.fillRect(2, 2, 3, 3, gold);
    c.set(3, 1, gold);
    c.set(1, 3, gold);
    c.set(5, 3, gold);
    for (auto [x, y] : {std::pair{6, 1}, {7, 2}, {7, 4}, {6, 5}}) c.set(x, y, gold);
    return one(std::move(c));
}

}  // namespace

void addMenuPictures(DrawingTable& table) {
    const char* tabs[] = {"menuTabPause", "menuTabSettings", "menuTabHints", "menuTabDiary",
                          "menuTabArtefacts", "menuTabMap", "menuTabMedal"};
    for (int i = 0; i < 7; ++i) {
        const std::string name = tabs[i];
        table[name] = [i] { return tabIcon(i, 0); };
        table[name + "Hover"] = [i] { return tabIcon(i, 1); };
        table[name + "On"] = [i] { return tabIcon(i, 2); };
    }
    // The pause screens' body is lighter than the dark ink of disabled rows and of the controls
    // editor's panel (0x1C374E), so both stand out from it. The band has the panel's colour: the
    // panel starts at y 34, under the last row of the tab labels' descenders, and shows no edge
    // there; it reads as the band reaching down behind the editor.
    table["menuPauseBack"] = [] { return screenBack(0xFF1C374E, 0xFF2B4E6C); };
    table["menuBack"] = [] { return screenBack(0xFF12283A, 0xFF1C374E); };
    table["menuSelectionLine"] = selectionLine;
    table["menuToggleOff"] = [] { return toggle(false); };
    table["menuToggleOn"] = [] { return toggle(true); };
    table["menuLinkA"] = [] { return linkButton(0xFF3B5998, 0, false); };
    table["menuLinkAHover"] = [] { return linkButton(0xFF3B5998, 0, true); };
    table["menuLinkB"] = [] { return linkButton(0xFF1DA1F2, 1, false); };
    table["menuLinkBHover"] = [] { return linkButton(0xFF1DA1F2, 1, true); };
    table["flagEnUs"] = flagUs;
    table["flagRuRu"] = [] { return flag(0xFFFFFFFF, 0xFF0039A6, 0xFFD52B1E, false); };
    table["flagZhCn"] = flagCn;
}

}  // namespace tools::art
