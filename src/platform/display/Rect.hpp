/*
 * Rectangle geometry in doubles: derived edges, a point test and an emptiness test.
 */
#pragma once

namespace platform::display {

/// An axis-aligned rectangle; right and bottom are derived.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // The test is half-open: Rect{0, 0, 2, 2} holds x = 1.9 but not x = 2.
    bool contains(double px, double py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    // A negative width or height counts as empty too.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform::display
