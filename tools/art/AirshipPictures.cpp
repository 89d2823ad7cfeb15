#include "tools/art/AirshipPictures.hpp"

#include <utility>

namespace tools::art {

namespace {

using Frames = std::vector<SamplePictures::Frame>;

constexpr std::uint32_t kInk = 0xFF1A1422;
constexpr std::uint32_t kEnvelope = 0xFFB8563C, kEnvelopeLight = 0xFFD8805A, kEnvelopeDark = 0xFF8A3A2A;
constexpr std::uint32_t kWood = 0xFF7A4E2C, kWoodLight = 0xFF9A6A3C, kWoodDark = 0xFF5A3820;
constexpr std::uint32_t kBrass = 0xFFC89838, kRope = 0xFFCCB890;
constexpr std::uint32_t kInside = 0xFF2A2030, kFloor = 0xFF6A4A30;

// The ship picture is 140 x 112. Its cell's top-left corner lies at (42, 92): the deck row (the
// row above the cell) spans x 42..105 at y 76..91, the bow wall x 106..121 from y 44, the stern
// wall x 26..41.
constexpr int kWidth = 140, kHeight = 112;
constexpr int kCellX = 42, kCellY = 92;

Frames one(Canvas canvas) {
    Frames frames;
    frames.push_back({std::move(canvas), 0});
    return frames;
}

/// The envelope with its ropes down to the gondola's rails.
void envelope(Canvas& c) {
    c.fillEllipse(72, 22, 62, 20, kEnvelopeDark);
    c.fillEllipse(72, 20, 60, 18, kEnvelope);
    c.fillEllipse(60, 13, 34, 7, kEnvelopeLight);
    for (int x = 22; x <= 122; x += 20) c.fillRect(x, 6, 2, 32, kEnvelopeDark);
    for (int x : {30, 62, 94, 118}) c.line(x, 40, x + (x < 72 ? 4 : -4), 46, kRope);
    // The propeller at the stern.
    c.fillRect(6, 18, 8, 2, kBrass);
    c.fillRect(4, 12, 2, 14, 0xFF8A8C96);
}

/// The gondola's inner wall and floor: what the hero sees when the hull has faded.
void interior(Canvas& c) {
    c.fillRect(kCellX - 16, 44, 16 * 6, kCellY - 44, kInside);
    c.fillRect(kCellX - 16, kCellY, 16 * 6, 16, kWoodDark);
    c.fillRect(kCellX, kCellY, 64, 3, kFloor);
    for (int x = kCellX - 16; x < kCellX + 80; x += 8) c.fillRect(x, 44, 1, kCellY - 44, 0xFF3A3040);
    // Portholes seen from inside.
    for (int x : {kCellX + 8, kCellX + 40}) c.fillEllipse(x, 58, 4, 4, 0xFF7AA8C8);
}

/// The lamp holder on the second deck cell (lit when `lit`), the console on the third.
void fittings(Canvas& c, bool lit, int buttonColour) {
    const int lampX = kCellX + 16, buttonX = kCellX + 32;
    c.fillRect(lampX + 6, 80, 4, 12, 0xFF8A8C96);
    c.fillRect(lampX + 4, 78, 8, 3, kBrass);
    if (lit) {
        c.fillEllipse(lampX + 8, 74, 3, 4, 0xFFF8E080);
        c.fillEllipse(lampX + 8, 74, 6, 7, 0x40F8E080);
    }
    c.fillRect(buttonX + 3, 82, 10, 10, 0xFF5C5E6A);
    if (buttonColour) c.fillRect(buttonX + 6, 79, 4, 3, static_cast<std::uint32_t>(buttonColour));
}

Canvas deckCanvas(bool lit, std::uint32_t button) {
    Canvas c(kWidth, kHeight);
    envelope(c);
    interior(c);
    fittings(c, lit, static_cast<int>(button));
    c.outline(kInk);
    return c;
}

/// The deck before the engine runs: an empty holder, a dark console.
Frames deck() { return one(deckCanvas(false, 0)); }

/// The deck with the lamp lit and the start button blinking.
Frames buttonDeck() {
    Frames frames;
    frames.push_back({deckCanvas(true, 0xFFE04040), 300});
    frames.push_back({deckCanvas(true, 0xFF802020), 300});
    return frames;
}

/// The deck after the start: the button pressed, the propeller turning.
Frames activatedDeck() {
    Frames frames;
    for (int step = 0; step < 3; ++step) {
        Canvas c = deckCanvas(true, 0xFF40E040);
        c.fillRect(4, 12, 2, 14, 0);
        c.fillRect(2 + step * 2, 12 + step * 3, 2, 14 - step * 4, 0xFFB4B6C0);
        c.outline(kInk);
        frames.push_back({std::move(c), 80});
    }
    return frames;
}

/// The gondola's outer planking with portholes, the door at the bow end of the deck row.
void planking(Canvas& c, bool doorShut) {
    c.fillRect(kCellX - 16, 44, 16 * 6, kCellY - 44 + 16, kWood);
    for (int y = 48; y < kCellY + 16; y += 6) c.fillRect(kCellX - 16, y, 16 * 6, 1, kWoodDark);
    c.fillRect(kCellX - 16, 44, 16 * 6, 2, kWoodLight);
    // The deck the hero walks on, level with the top of the ship's cell.
    c.fillRect(kCellX, kCellY, 64, 2, kWoodLight);
    for (int x : {kCellX + 8, kCellX + 24, kCellX + 40}) {
        c.fillEllipse(x, 70, 4, 4, kBrass);
        c.fillEllipse(x, 70, 3, 3, 0xFF7AA8C8);
    }
    const int doorX = kCellX + 48;
    c.fillRect(doorX + 2, 74, 12, 18, doorShut ? kWoodDark : kInside);
    if (doorShut) {
        c.fillRect(doorX + 4, 82, 8, 2, 0xFF4A4A56);
        c.fillRect(doorX + 10, 85, 2, 3, kBrass);
    }
}

/// The hull seen from outside, drawn over the deck.
Frames hull() {
    Canvas c(kWidth, kHeight);
    envelope(c);
    planking(c, false);
    c.outline(kInk);
    return one(std::move(c));
}

/// The whole ship while its door is locked.
Frames lockedShip() {
    Canvas c(kWidth, kHeight);
    envelope(c);
    planking(c, true);
    c.outline(kInk);
    return one(std::move(c));
}

/// The deck's front edge, 66 x 10, drawn on the hero's layer: its ink lies in the lowest row
/// only, level with the deck under his feet, so the hero walking the deck stays whole in front of
/// the ship.
Frames balcony() {
    Canvas c(66, 10);
    c.fillRect(0, 9, 66, 1, kWoodLight);
    return one(std::move(c));
}

/// The airship's key artefact, 12 x 12: a brass key with a propeller bow.
Frames airshipKey() {
    Canvas c(12, 12);
    c.fillEllipse(3.5, 3.5, 3, 3, kBrass);
    c.fillEllipse(3.5, 3.5, 1.2, 1.2, 0);
    c.line(5, 5, 10, 10, kBrass);
    c.line(6, 5, 11, 10, kBrass);
    c.fillRect(8, 10, 2, 2, kBrass);
    c.outline(kInk);
    return one(std::move(c));
}

/// The airship shown in the artefacts collection, 16 x 14: a small envelope and gondola.
Frames airshipModel() {
    Canvas c(16, 14);
    c.fillEllipse(8, 4, 7, 3.5, kEnvelope);
    c.fillEllipse(7, 3, 4, 1.5, kEnvelopeLight);
    c.line(4, 7, 5, 9, kRope);
    c.line(12, 7, 11, 9, kRope);
    c.fillRect(4, 9, 8, 3, kWood);
    c.outline(kInk);
    return one(std::move(c));
}

}  // namespace

void addAirshipPictures(std::map<std::string, std::function<Frames()>>& table) {
    table["airshipDeck"] = deck;
    table["airshipButtonDeck"] = buttonDeck;
    table["airshipActivatedDeck"] = activatedDeck;
    table["airshipHull"] = hull;
    table["airshipLocked"] = lockedShip;
    table["airshipBalcony"] = balcony;
    table["airshipKey"] = airshipKey;
    table["airshipModel"] = airshipModel;
}

}  // namespace tools::art
