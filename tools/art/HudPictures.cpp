/*
 * Draws the HUD, conversation-box and title-menu pictures on Canvas objects and hands them out by
 * name. Each private drawer returns a list of frames: still wraps one canvas as a single frame
 * with delay 0, while the blinking or bobbing pictures push several frames, each with its own
 * delay. The six round HUD buttons start from plate, and the boxes and square buttons start from
 * panel, so changing either base changes all the pictures built on it. Hover looks come from the
 * same drawer with a flag set, and hudDrawings pairs each name with a callable that draws only
 * when it is invoked.
 */
#include "tools/art/HudPictures.hpp"

#include <cmath>
#include <cstdint>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kInk = 0xFF1A1020, kPanel = 0xFF3B2438, kPanelLight = 0xFF5C3A52, kRim = 0xFFD9A066,
                        kRimDark = 0xFF8A5A34, kGold = 0xFFF2C65A, kPale = 0xFFF3E7C9, kGreen = 0xFF68A941,
                        kRed = 0xFFC8403A, kBlue = 0xFF4A8CD0;

// Moves the canvas into a one-frame list; the delay of 0 marks a picture that never changes.
Frames still(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

/// A framed panel: dark rim, light inner rim, filled middle.
void panel(Canvas& c, int x, int y, int w, int h, std::uint32_t fill, std::uint32_t rim) {
    // Three nested rectangles, each one pixel further in: dark ink outside, then the rim, then the
    // fill. A 12 x 12 panel gets an 8 x 8 fill at (2, 2), so w and h below 4 leave no fill.
    c.fillRect(x, y, w, h, kInk);
    c.fillRect(x + 1, y + 1, w - 2, h - 2, rim);
    c.fillRect(x + 2, y + 2, w - 4, h - 4, fill);
}

// ---- HUD buttons: 16 x 16 icons on a round plate; the hover look has a brighter plate.

Canvas plate(bool hover) {
    Canvas c(16, 16);
    // Centred at 7.5 so the disc sits evenly on the 16-pixel grid; radius 7.6 reaches the edges,
    // and the 6.6 disc leaves a one-pixel dark ring around the plate.
    c.fillEllipse(7.5, 7.5, 7.6, 7.6, kInk);
    c.fillEllipse(7.5, 7.5, 6.6, 6.6, hover ? 0xFF7A5470 : kPanel);
    // The highlight sits one pixel above the centre, lighting the plate's upper half.
    c.fillEllipse(7.5, 6.5, 5.0, 4.0, hover ? 0xFF8E6684 : kPanelLight);
    return c;
}

Frames bag(bool hover) {
    Canvas c = plate(hover);
    c.fillEllipse(7.5, 9, 4, 3.5, kRimDark);
    c.fillRect(5, 4, 6, 2, kRimDark);
    c.fillRect(6, 5, 4, 1, kRim);
    c.fillRect(5, 9, 6, 1, kGold);
    return still(std::move(c));
}

Frames mapIcon(bool hover) {
    Canvas c = plate(hover);
    // Three strips at x 3, 6 and 9; the middle one (i 1) drops one pixel and takes the darker
    // colour, so the map reads as folded.
    for (int i = 0; i < 3; ++i) c.fillRect(3 + 3 * i, 4 + (i % 2), 3, 8, i % 2 ? 0xFFCDB78A : kPale);
    c.line(4, 9, 11, 6, kRed);
    c.set(11, 6, kRed);
    return still(std::move(c));
}

Frames restart(bool hover) {
    Canvas c = plate(hover);
    // Dots every 8 degrees from 40 to 328 on a radius-4 circle leave a gap on the right, under the
    // arrow head drawn at the top right; y subtracts the sine because canvas rows grow downward.
    for (int a = 40; a < 330; a += 8) {
        const double r = a * 3.14159265 / 180;
        c.set(static_cast<int>(std::lround(7.5 + 4 * std::cos(r))), static_cast<int>(std::lround(7.5 - 4 * std::sin(r))), kPale);
    }
    c.fillRect(10, 2, 3, 1, kPale);
    c.fillRect(12, 2, 1, 3, kPale);
    return still(std::move(c));
}

Frames gear(bool hover) {
    Canvas c = plate(hover);
    for (int k = 0; k < 8; ++k) {
        // Eight 2 x 2 teeth at 45-degree steps; for k 0 the tooth lands at (12, 7).
        const double r = k * 3.14159265 / 4;
        c.fillRect(static_cast<int>(std::lround(7 + 4.5 * std::cos(r))), static_cast<int>(std::lround(7 + 4.5 * std::sin(r))), 2, 2, 0xFFB8B8C8);
    }
    c.fillEllipse(7.5, 7.5, 3.5, 3.5, 0xFFB8B8C8);
    c.fillEllipse(7.5, 7.5, 1.5, 1.5, kPanel);
    return still(std::move(c));
}

Frames gem(bool hover) {
    Canvas c = plate(hover);
    for (int row = 0; row < 8; ++row) {
        // Half-widths run 2, 3, 4 for the lighter crown, then 6, 5, 4, 3, 2; row 3 is the widest,
        // 12 pixels from x 2.
        const int half = row < 3 ? 2 + row : 9 - row;
        c.fillRect(8 - half, 4 + row, 2 * half, 1, row < 3 ? 0xFF7FD0F0 : kBlue);
    }
    c.set(6, 5, kPale);
    return still(std::move(c));
}

Frames book(bool hover) {
    Canvas c = plate(hover);
    c.fillRect(4, 3, 8, 10, 0xFF8A3A3A);
    c.fillRect(5, 4, 6, 8, kRed);
    c.fillRect(11, 4, 1, 9, kPale);
    c.fillRect(6, 6, 4, 1, kGold);
    return still(std::move(c));
}

/// The superbutton: an arrow pointing right, mirrored by the HUD for its closed look.
Frames superbutton(bool hover) {
    Canvas c(12, 12);
    // Hover changes both the fill and the rim.
    panel(c, 0, 0, 12, 12, hover ? 0xFF7A5470 : kPanel, hover ? kGold : kRim);
    for (int row = 0; row < 5; ++row) {
        // Rows of 1, 2, 3, 2 and 1 pixels from x 4 make a head pointing right.
        const int length = row < 3 ? row + 1 : 5 - row;
        c.fillRect(4, 3 + row, length, 1, kPale);
    }
    return still(std::move(c));
}

/// A small blinking mark at the superbutton's corner, over the arrow.
Frames superbuttonAlert() {
    Frames frames;
    // The second colour is 0, so the if skips drawing and that frame is a blank 12 x 12 canvas;
    // alternating every 400 ms makes the corner mark at (8, 0) blink over the superbutton, which
    // has the same size.
    for (const std::uint32_t color : {kRed, 0x00000000u}) {
        Canvas c(12, 12);
        if (color) {
            c.fillRect(8, 0, 4, 4, kInk);
            c.fillRect(9, 1, 2, 2, color);
        }
        frames.push_back({std::move(c), 400});
    }
    return frames;
}

/// The inventory strip: ten 14 x 14 boxes 18 pixels apart.
Frames inventoryStrip() {
    Canvas c(176, 14);
    // Boxes start at x 0, 18, ..., 162; the last ends at 176, the canvas width. The fill's top
    // byte is below 0xFF, unlike the rest of the palette.
    for (int i = 0; i < 10; ++i) panel(c, 18 * i, 0, 14, 14, 0xCC2A1A28, kRimDark);
    return still(std::move(c));
}

// ---- the notice banner: two caps and a long middle, 20 pixels high

Frames noticeCap(bool left) {
    Canvas c(9, 20);
    c.fillRect(0, 0, 9, 20, kInk);
    // The left cap keeps its rim and fill inset on the left, the right cap on the right; the inner
    // side stays flush so the cap joins the centre piece.
    c.fillRect(left ? 1 : 0, 1, 8, 18, kRim);
    c.fillRect(left ? 2 : 0, 2, 7, 16, kPanel);
    // Clearing the two outer corners rounds the cap.
    c.set(left ? 0 : 8, 0, 0);
    c.set(left ? 0 : 8, 19, 0);
    return still(std::move(c));
}

Frames noticeCenter() {
    Canvas c(240, 20);
    // Rows match the caps: ink at 0 and 19, rim at 1 and 18, panel from 2 to 17.
    c.fillRect(0, 0, 240, 1, kInk);
    c.fillRect(0, 1, 240, 1, kRim);
    c.fillRect(0, 2, 240, 16, kPanel);
    c.fillRect(0, 18, 240, 1, kRim);
    c.fillRect(0, 19, 240, 1, kInk);
    return still(std::move(c));
}

// ---- the conversation box

Frames dialogBox() {
    Canvas c(218, 62);
    panel(c, 0, 0, 218, 62, kPanel, kRim);
    c.fillRect(3, 3, 212, 1, kPanelLight);
    // The portrait's frame.
    panel(c, 4, 3, 42, 44, 0xFF24162A, kRimDark);
    return still(std::move(c));
}

/// The last-page mark: a small square knot.
/// The conversation's close mark, also the idle look of a question's "no": a framed square with
/// a bold cross in it.
Frames closeMark() {
    Canvas c(14, 14);
    // Two parallel diagonals each way give the cross strokes two pixels of width.
    c.fillRect(2, 2, 10, 10, kInk);
    c.fillRect(3, 3, 8, 8, kRim);
    c.line(4, 4, 9, 9, kInk);
    c.line(5, 4, 9, 8, kInk);
    c.line(9, 4, 4, 9, kInk);
    c.line(8, 4, 4, 8, kInk);
    return still(std::move(c));
}

/// The more-pages mark: a down arrow bobbing by one pixel.
Frames nextMark() {
    Frames frames;
    for (int dy : {0, 1}) {
        Canvas c(14, 14);
        // Rows 10, 8, 6, 4 and 2 pixels wide, starting one pixel further right each row, make a
        // down-pointing triangle; dy 1 moves the whole arrow down in the second frame.
        for (int row = 0; row < 5; ++row) c.fillRect(2 + row, 4 + row + dy, 10 - 2 * row, 1, kGold);
        c.outline(kInk);
        frames.push_back({std::move(c), 250});
    }
    return frames;
}

Frames tick(std::uint32_t color) {
    Canvas c(14, 14);
    // Each stroke is drawn twice, one row apart, for thickness.
    c.line(2, 7, 5, 10, color);
    c.line(2, 8, 5, 11, color);
    c.line(5, 10, 11, 3, color);
    c.line(5, 11, 11, 4, color);
    c.outline(kInk);
    return still(std::move(c));
}

// Calls a one-frame drawer twice, in the given colour and then in pale, and keeps the first frame
// of each at 200 ms, so the mark flashes between the two; draw must return at least one frame for
// front().
Frames blinking(Frames (*draw)(std::uint32_t), std::uint32_t color) {
    Frames frames = draw(color);
    frames.front().delay = 200;
    Frames second = draw(kPale);
    second.front().delay = 200;
    frames.push_back(std::move(second.front()));
    return frames;
}

Frames cross(std::uint32_t color) {
    Canvas c(14, 14);
    // d shifts each diagonal one column right, doubling its width.
    for (int d = 0; d < 2; ++d) {
        c.line(3 + d, 3, 10 + d, 10, color);
        c.line(10 + d, 3, 3 + d, 10, color);
    }
    c.outline(kInk);
    return still(std::move(c));
}

/// The skip bar: 19 pixels high; the middle is cut to the text's width, and each end is as wide
/// as the text's inset (8), so the text sits inside.
Frames skipPiece(int width, bool leftEnd, bool rightEnd, bool hover) {
    Canvas c(width, 19);
    const std::uint32_t fill = hover ? 0xFF5C2448 : 0xFFE8C890, rim = hover ? kGold : 0xFF88305B;
    c.fillRect(0, 0, width, 19, kInk);
    // Only an end piece insets its rim and fill on its outer side; the inner side runs to the edge
    // so the pieces meet. A left end of width 8 has its rim from x 1 (7 wide) and its fill from x
    // 2 (6 wide).
    c.fillRect(leftEnd ? 1 : 0, 1, width - (leftEnd ? 1 : 0) - (rightEnd ? 1 : 0), 17, rim);
    c.fillRect(leftEnd ? 2 : 0, 2, width - (leftEnd ? 2 : 0) - (rightEnd ? 2 : 0), 15, fill);
    return still(std::move(c));
}

/// A portrait: head and shoulders in 38 x 40.
Frames portrait(std::uint32_t coat, std::uint32_t hair, bool beard) {
    Canvas c(38, 40);
    // The coat's centre at y 38 leaves only its upper half in the 40-row canvas, drawing the
    // shoulders.
    c.fillEllipse(19, 38, 15, 10, coat);
    c.fillEllipse(19, 17, 9, 10.5, 0xFFE0B088);
    c.fillEllipse(19, 9, 10, 6, hair);
    c.fillRect(15, 16, 2, 2, kInk);
    c.fillRect(22, 16, 2, 2, kInk);
    // The beard covers the mouth's place; without it a short mouth line is drawn.
    if (beard)
        c.fillEllipse(19, 25, 7, 5, 0xFFD8D8D8);
    else
        c.fillRect(17, 23, 5, 1, 0xFF8A4A3A);
    c.outline(kInk);
    return still(std::move(c));
}

// ---- the title menu

Frames titleBackdrop() {
    Canvas c(256, 160);
    c.bandedGradient(0, 118, 0xFF140C1E, 0xFF4A2C4E, 6);
    // A moor's skyline and the lit tower.
    for (int x = 0; x < 256; ++x) {
        // Two sines move the skyline's top by at most 9 pixels around y 104; each column is filled
        // from there to the bottom row.
        const int top = 104 + static_cast<int>(6 * std::sin(x * 0.05) + 3 * std::sin(x * 0.13));
        c.fillRect(x, top, 1, 160 - top, 0xFF1E1428);
    }
    c.fillRect(40, 58, 14, 52, 0xFF1E1428);
    c.fillRect(38, 54, 18, 6, 0xFF1E1428);
    c.fillRect(45, 66, 3, 4, kGold);
    c.fillRect(45, 80, 3, 4, kGold);
    // The menu's dark column on the right.
    for (int y = 8; y < 76; ++y)
        for (int x = 132; x < 250; ++x) c.blend(x, y, 0xA0140C1E);
    c.fillRect(132, 8, 118, 1, kRimDark);
    c.fillRect(132, 75, 118, 1, kRimDark);
    return still(std::move(c));
}

Frames titleLogo() {
    Canvas c(256, 42);
    c.fillRect(0, 0, 256, 42, 0xE0140C1E);
    c.fillRect(0, 0, 256, 1, kRim);
    // A crest: a tower in a ring, and a row of stones either side.
    c.fillEllipse(128, 21, 16, 16, kRim);
    c.fillEllipse(128, 21, 14, 14, kPanel);
    c.fillRect(124, 10, 8, 20, kPale);
    c.fillRect(122, 8, 12, 4, kPale);
    c.fillRect(127, 16, 2, 3, kInk);
    for (int k = 0; k < 6; ++k) {
        c.fillRect(20 + 14 * k, 19, 8, 5, kRimDark);
        c.fillRect(160 + 14 * k, 19, 8, 5, kRimDark);
    }
    return still(std::move(c));
}

Frames selectionArrow() {
    Canvas c(5, 7);
    for (int row = 0; row < 7; ++row) {
        // Rows of 1, 2, 3, 4, 3, 2 and 1 pixels from x 0 make a head pointing right.
        const int length = row < 4 ? row + 1 : 7 - row;
        c.fillRect(0, row, length, 1, kGold);
    }
    return still(std::move(c));
}

Frames popup() {
    Canvas c(156, 72);
    panel(c, 0, 0, 156, 72, kPanel, kRim);
    c.fillRect(3, 3, 150, 1, kPanelLight);
    return still(std::move(c));
}

Frames answer(bool yes, bool hover) {
    Canvas c(12, 12);
    panel(c, 0, 0, 12, 12, hover ? 0xFF7A5470 : kPanel, hover ? kGold : kRimDark);
    const std::uint32_t color = yes ? kGreen : kRed;
    // Yes draws a green tick and no a red cross, each with single-pixel lines inside the panel's 8
    // x 8 fill.
    if (yes) {
        c.line(3, 6, 5, 8, color);
        c.line(5, 8, 9, 3, color);
    } else {
        c.line(3, 3, 8, 8, color);
        c.line(8, 3, 3, 8, color);
    }
    return still(std::move(c));
}

}  // namespace

// Each entry holds a callable, so nothing is drawn until the caller invokes it, and each
// invocation draws the frames afresh.
std::vector<std::pair<std::string, GuiDrawing>> hudDrawings() {
    return {
        {"hudInventory", [] { return bag(false); }},
        {"hudInventoryHover", [] { return bag(true); }},
        {"hudMap", [] { return mapIcon(false); }},
        {"hudMapHover", [] { return mapIcon(true); }},
        {"hudRestart", [] { return restart(false); }},
        {"hudRestartHover", [] { return restart(true); }},
        {"hudOptions", [] { return gear(false); }},
        {"hudOptionsHover", [] { return gear(true); }},
        {"hudArtefacts", [] { return gem(false); }},
        {"hudArtefactsHover", [] { return gem(true); }},
        {"hudDiary", [] { return book(false); }},
        {"hudDiaryHover", [] { return book(true); }},
        {"hudSuperbutton", [] { return superbutton(false); }},
        {"hudSuperbuttonHover", [] { return superbutton(true); }},
        {"hudSuperbuttonAlert", superbuttonAlert},
        {"hudInventoryStrip", inventoryStrip},
        {"hudNoticeLeft", [] { return noticeCap(true); }},
        {"hudNoticeRight", [] { return noticeCap(false); }},
        {"hudNoticeCenter", noticeCenter},
        {"dialogBox", dialogBox},
        {"dialogClose", closeMark},
        {"dialogNext", nextMark},
        {"dialogAccept", [] { return tick(kGreen); }},
        {"dialogAcceptHover", [] { return blinking(tick, kGreen); }},
        {"dialogDenyHover", [] { return blinking(cross, kRed); }},
        {"dialogSkipLeft", [] { return skipPiece(8, true, false, false); }},
        {"dialogSkipCenter", [] { return skipPiece(240, false, false, false); }},
        {"dialogSkipRight", [] { return skipPiece(8, false, true, false); }},
        {"dialogSkipLeftHover", [] { return skipPiece(8, true, false, true); }},
        {"dialogSkipCenterHover", [] { return skipPiece(240, false, false, true); }},
        {"dialogSkipRightHover", [] { return skipPiece(8, false, true, true); }},
        {"mugshotSage", [] { return portrait(0xFF3A5A8A, 0xFFE8E8E8, true); }},
        {"mugshotSmith", [] { return portrait(0xFF6A4A2A, 0xFF3A2418, false); }},
        {"titleBackdrop", titleBackdrop},
        {"titleLogo", titleLogo},
        {"titleSelection", selectionArrow},
        {"popup", popup},
        {"popupYes", [] { return answer(true, false); }},
        {"popupYesHover", [] { return answer(true, true); }},
        {"popupNo", [] { return answer(false, false); }},
        {"popupNoHover", [] { return answer(false, true); }},
    };
}

}  // namespace tools::art
