/*
 * Implements Canvas over one row-major vector of width*height ARGB values, where pixel (x, y) sits
 * at index y*width+x. get and set are the only accessors that check bounds. The fills, the line
 * and the gradient write through set, so nothing lands outside the canvas. blend composites
 * source-over before it calls set. mix is a pure helper that bandedGradient uses to pick each
 * band's colour, and outline works from a snapshot of the pixels.
 */
#include "tools/art/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Error.hpp"

namespace tools::art {

Canvas::Canvas(int width, int height, std::uint32_t fill) : width_(width), height_(height) {
    // The sizes are checked before any allocation; the 8192 cap keeps the vector at no more than
    // 2^26 pixels.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw platform::core::Error("Invalid canvas size " + std::to_string(width) + " x " + std::to_string(height));
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::uint32_t Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Casting y to size_t makes the whole index computed in size_t.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = argb;
}

void Canvas::blend(int x, int y, std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    // Full alpha needs no arithmetic, and set clips it. Alpha 0 leaves the pixel as it was.
    if (alpha == 255) return set(x, y, argb);
    if (alpha == 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::uint32_t under = get(x, y);
    const double a = alpha / 255.0;
    const double b = (under >> 24) / 255.0;
    // out is the source-over alpha; it is above zero here because alpha is at least 1, so the
    // division below cannot be by zero.
    const double out = a + b * (1 - a);
    std::uint32_t result = static_cast<std::uint32_t>(std::floor(out * 255 + 0.5)) << 24;
    for (int shift : {16, 8, 0}) {
        const double top = (argb >> shift) & 255, bottom = (under >> shift) & 255;
        // Dividing by out unpremultiplies. Example: 0x80FFFFFF over opaque black gives a = 128/255
        // and out = 1, so each channel is 255*128/255 = 128, or 0xFF808080.
        const double channel = (top * a + bottom * b * (1 - a)) / out;
        result |= static_cast<std::uint32_t>(std::floor(channel + 0.5)) << shift;
    }
    set(x, y, result);
}

void Canvas::fillRect(int x, int y, int width, int height, std::uint32_t argb) {
    // The loop bounds clip the rectangle, and a width or height of zero or less gives no pixels.
    for (int row = std::max(0, y); row < std::min(height_, y + height); ++row)
        for (int column = std::max(0, x); column < std::min(width_, x + width); ++column) set(column, row, argb);
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    // Bresenham's error walk, with dy kept negative. Example: (0,0) to (3,1) starts with error 2
    // and sets (0,0), (1,0), (2,1), (3,1). Points off the canvas are skipped, but the walk goes
    // on.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        set(x0, y0, argb);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Canvas::fillEllipse(double cx, double cy, double rx, double ry, std::uint32_t argb) {
    if (rx <= 0 || ry <= 0) return;
    // The box is clamped to the canvas, and pixels are tested at their centres. Example: cx 10, rx
    // 5 takes x 5 (u -0.9) but not x 4 (u -1.1).
    const int top = std::max(0, static_cast<int>(std::floor(cy - ry)));
    const int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(cy + ry)));
    const int left = std::max(0, static_cast<int>(std::floor(cx - rx)));
    const int right = std::min(width_ - 1, static_cast<int>(std::ceil(cx + rx)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) set(x, y, argb);
        }
    }
}

void Canvas::bandedGradient(int top, int bottom, std::uint32_t from, std::uint32_t to, int bands) {
    if (bottom <= top || bands <= 0) return;
    const double rows = bottom - top;
    for (int y = top; y < bottom; ++y) {
        // Example: top 3, bottom 61, 5 bands: row 12 gives 9/58*5 ≈ 0.78, so it is band 0 past its
        // last quarter and is checkered with band 1.
        const double position = (y - top) / rows * bands;
        const int band = std::min(bands - 1, static_cast<int>(position));
        // The last quarter of a band takes the next band's colour on every other pixel.
        const bool border = band + 1 < bands && position - band >= 0.75;
        for (int x = 0; x < width_; ++x) {
            const int shown = border && (x + y) % 2 == 0 ? band + 1 : band;
            set(x, y, mix(from, to, bands == 1 ? 0.0 : static_cast<double>(shown) / (bands - 1)));
        }
    }
}

void Canvas::outline(std::uint32_t argb) {
    // Tests use the copy so that outline pixels just set do not count as drawn, which would
    // otherwise spread the outline further. Only alpha 0 counts as empty, and neighbours off the
    // canvas count as empty.
    const std::vector<std::uint32_t> before = pixels_;
    const auto drawn = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
        return (before[static_cast<std::size_t>(y) * width_ + x] >> 24) != 0;
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (drawn(x, y)) continue;
            if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)) set(x, y, argb);
        }
    }
}

std::uint32_t Canvas::mix(std::uint32_t a, std::uint32_t b, double t) {
    // Example: black to white at t 0.5 gives 127.5 per channel, which rounds half up to 128, so
    // the result is 0xFF808080.
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const double from = (a >> shift) & 255, to = (b >> shift) & 255;
        out |= static_cast<std::uint32_t>(std::floor(from + (to - from) * t + 0.5)) << shift;
    }
    return out;
}

}  // namespace tools::art
