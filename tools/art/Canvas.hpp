#pragma once
// A picture being drawn: 32-bit ARGB pixels (0xAARRGGBB, rows from the top), with the few
// pixel-art primitives the sample pictures are made of. Everything is clipped to the canvas.

#include <cstdint>
#include <vector>

namespace tools::art {

class Canvas {
public:
    /// A width x height canvas filled with `fill` (transparent by default).
    Canvas(int width, int height, std::uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

    /// The pixel at (x, y); 0 outside the canvas.
    std::uint32_t get(int x, int y) const;
    /// Replaces the pixel at (x, y).
    void set(int x, int y, std::uint32_t argb);
    /// Draws a colour over the pixel at (x, y) with its alpha (source over).
    void blend(int x, int y, std::uint32_t argb);

    void fillRect(int x, int y, int width, int height, std::uint32_t argb);
    /// A one-pixel line from (x0, y0) to (x1, y1), both ends included.
    void line(int x0, int y0, int x1, int y1, std::uint32_t argb);
    /// The pixels whose centres lie inside the ellipse of centre (cx, cy) and radii rx, ry.
    void fillEllipse(double cx, double cy, double rx, double ry, std::uint32_t argb);
    /// Rows from `top` (colour `from`) down to `bottom` (excluded; colour `to`) in `bands` flat
    /// steps, the last quarter of each band mixed with the next in a checkerboard, as pixel art
    /// shades a sky.
    void bandedGradient(int top, int bottom, std::uint32_t from, std::uint32_t to, int bands);
    /// Sets every transparent pixel that touches a non-transparent one (left, right, above or
    /// below) to `argb`: a one-pixel outline around what was drawn.
    void outline(std::uint32_t argb);

    /// The colour a fraction t of the way from a to b, channel by channel (alpha included).
    static std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t);

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace tools::art
