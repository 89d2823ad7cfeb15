#include "tools/art/ShelfPictures.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kInk = 0xFF091726;
constexpr std::uint32_t kRim = 0xFF2E5A7A;
constexpr std::uint32_t kRimLight = 0xFF56B8FD;
constexpr std::uint32_t kPanel = 0xFF14283A;

Frames one(Canvas c) {
    Frames frames;
    frames.push_back({std::move(c), 0});
    return frames;
}

/// A framed panel: a dark rim, a light inner line on top and left, the body.
void panel(Canvas& c, int x, int y, int w, int h, std::uint32_t body) {
    c.fillRect(x, y, w, h, kInk);
    c.fillRect(x + 1, y + 1, w - 2, h - 2, kRim);
    c.fillRect(x + 2, y + 2, w - 4, h - 4, body);
    c.fillRect(x + 2, y + 2, w - 4, 1, Canvas::mix(kRim, kRimLight, 0.4));
}

/// A question mark of 2-pixel strokes, 8 x 12, with its top-left corner at (x, y).
void questionMark(Canvas& c, int x, int y, std::uint32_t colour) {
    c.fillRect(x + 1, y, 6, 2, colour);
    c.fillRect(x, y + 1, 2, 3, colour);
    c.fillRect(x + 6, y + 1, 2, 4, colour);
    c.fillRect(x + 4, y + 4, 3, 2, colour);
    c.fillRect(x + 3, y + 5, 2, 3, colour);
    c.fillRect(x + 3, y + 10, 2, 2, colour);
}

/// The diary screen's background, 256 x 160: the menu colours, the band of the icon row and the
/// panel that holds the picture (left) and the page (right), with the page buttons' corner.
Frames diaryBackground() {
    Canvas c(256, 160, 0xFF1C374E);
    // The tab bar's band ends below the descenders of its labels (they stand at y 27), as on the
    // other menu screens.
    c.fillRect(0, 0, 256, 37, 0xFF12283A);
    c.fillRect(0, 37, 256, 1, 0xFF478445);
    // The icon row's band (the icons stand at y 38).
    c.fillRect(16, 38, 224, 18, 0xFF16304A);
    c.fillRect(16, 55, 224, 1, kRim);
    // The panel: picture well and page.
    panel(c, 10, 57, 236, 80, kPanel);
    c.fillRect(14, 58, 68, 76, 0xFF0F2030);
    c.fillRect(83, 62, 1, 70, kRim);
    // Faint ruled lines under the page text.
    for (int y = 81; y < 124; y += 10) c.fillRect(86, y, 150, 1, 0xFF1A3248);
    return one(std::move(c));
}

/// A page button, 11 x 12: a small tile with an arrow up or down; brighter in its hover look.
Frames pageButton(bool up, bool hover) {
    const std::uint32_t face = hover ? 0xFF3A6E94 : 0xFF22445E;
    const std::uint32_t arrow = hover ? 0xFFFFFFFF : kRimLight;
    Canvas c(11, 12, kInk);
    c.fillRect(1, 1, 9, 10, face);
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 3 + row : 8 - row;
        c.fillRect(5 - row, y, 1 + 2 * row, 1, arrow);
    }
    return one(std::move(c));
}

/// The picture of a locked entry, 64 x 72: a blank page with a large question mark.
Frames unknownEntry() {
    constexpr std::uint32_t paper = 0xFF2A4A66, paperLight = 0xFF3A6284;
    Canvas c(64, 72);
    c.fillRect(4, 2, 56, 68, paper);
    c.fillRect(4, 2, 56, 2, paperLight);
    // A folded corner.
    for (int d = 0; d < 8; ++d) {
        for (int x = 52 + d; x < 60; ++x) c.set(x, 2 + d, 0);
        c.set(52 + d, 2 + d, paperLight);
    }
    c.outline(kInk);
    // The mark, doubled in size.
    Canvas mark(8, 12);
    questionMark(mark, 0, 0, kRimLight);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            if (mark.get(x, y)) c.fillRect(24 + 2 * x, 24 + 2 * y, 2, 2, kRimLight);
    return one(std::move(c));
}

/// The artefacts preview frame, 62 x 96: a rim around a dark well of 58 x 92.
Frames previewFrame() {
    Canvas c(62, 96, kInk);
    c.fillRect(1, 1, 60, 94, kRim);
    c.fillRect(2, 2, 58, 92, 0xFF0F2030);
    for (auto [x, y] : {std::pair{0, 0}, {61, 0}, {0, 95}, {61, 95}}) c.set(x, y, 0);
    return one(std::move(c));
}

/// The preview of an artefact nobody has selected yet, 58 x 92: a question mark that glows
/// and dims (two frames).
Frames unknownPreview() {
    Frames frames;
    for (const std::uint32_t glow : {0xFF2E5A7Au, 0xFF56B8FDu}) {
        Canvas c(58, 92);
        Canvas mark(8, 12);
        questionMark(mark, 0, 0, glow);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
                if (mark.get(x, y)) c.fillRect(17 + 3 * x, 28 + 3 * y, 3, 3, glow);
        frames.push_back({std::move(c), 500});
    }
    return frames;
}

/// The shelf cursor, 19 x 19: four corner brackets that blink between gold and white.
Frames shelfCursor() {
    Frames frames;
    for (const std::uint32_t colour : {0xFFF9C021u, 0xFFFFF4C0u}) {
        Canvas c(19, 19);
        for (auto [x, y] : {std::pair{0, 0}, {14, 0}, {0, 14}, {14, 14}}) {
            c.fillRect(x, y + (y ? 3 : 0), 5, 2, colour);
            c.fillRect(x + (x ? 3 : 0), y, 2, 5, colour);
        }
        frames.push_back({std::move(c), 400});
    }
    return frames;
}

/// The silhouette of the first frame of a drawing: every visible pixel in one dark colour.
Frames silhouette(const Frames& source) {
    Canvas shadow(source.front().canvas.width(), source.front().canvas.height());
    for (int y = 0; y < shadow.height(); ++y)
        for (int x = 0; x < shadow.width(); ++x)
            if (source.front().canvas.get(x, y) >> 24) shadow.set(x, y, 0xFF0B1A28);
    return one(std::move(shadow));
}

/// The preview of an artefact, 58 x 92 (the preview well): its shelf picture three times as
/// large on a faint halo in the upper half, bobbing one pixel (two frames).
Frames preview(const Frames& source) {
    constexpr int kScale = 3;
    const Canvas& picture = source.front().canvas;
    const int w = picture.width() * kScale, h = picture.height() * kScale;
    Frames frames;
    for (const int lift : {0, 1}) {
        // Opaque: it covers the unknown preview lying behind it.
        Canvas c(58, 92, 0xFF0F2030);
        c.fillEllipse(28.5, 34.5, 26, 26, 0xFF14283A);
        c.fillEllipse(28.5, 34.5, 22, 22, 0xFF18324A);
        const int left = (58 - w) / 2, top = 35 - h / 2 - lift;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (const std::uint32_t p = picture.get(x, y); p >> 24)
                    c.fillRect(left + kScale * x, top + kScale * y, kScale, kScale, p);
        frames.push_back({std::move(c), 600});
    }
    return frames;
}

}  // namespace

void addShelfPictures(DrawingTable& table) {
    table["diaryBackground"] = diaryBackground;
    table["diaryScrollUp"] = [] { return pageButton(true, false); };
    table["diaryScrollUpHover"] = [] { return pageButton(true, true); };
    table["diaryScrollDown"] = [] { return pageButton(false, false); };
    table["diaryScrollDownHover"] = [] { return pageButton(false, true); };
    table["diaryUnknown"] = unknownEntry;
    table["shelfPreviewFrame"] = previewFrame;
    table["shelfUnknownPreview"] = unknownPreview;
    table["shelfCursor"] = shelfCursor;
}

void addArtefactLooks(DrawingTable& table) {
    // The sample artefacts' shadows (silhouettes of their shelf pictures) and previews.
    for (const char* name : {"key", "crate", "sign", "coin", "lamp", "boots", "mushroom", "hook", "rocketLauncher",
                             "warpDevice", "crystal", "coinStar", "gear", "feather", "airshipKey", "airshipModel"}) {
        const auto found = table.find(name);
        if (found == table.end()) continue;
        const auto draw = found->second;
        table[std::string(name) + "Shadow"] = [draw] { return silhouette(draw()); };
        table[std::string(name) + "Preview"] = [draw] { return preview(draw()); };
    }
}

}  // namespace tools::art
