/*
 * Holds a picture as row-major 32-bit ARGB pixels and offers reading, writing, filling, rectangle
 * copying and transformed drawing. Every write passes the colour through stored and ends with
 * markChanged. Reads outside the picture give 0, and writes outside it are skipped or clipped.
 * copyPixels copies a rectangle unchanged after clipping it to both images. draw maps each covered
 * destination pixel centre back into the source, takes the nearest texel and blends it over the
 * existing pixel.
 */
#include "platform/display/PixelImage.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Error.hpp"

namespace platform::display {

namespace {

// Multiplies in 64 bits so that large sizes cannot overflow int before the comparison; a width or
// height of zero is allowed.
void checkSize(int width, int height) {
    if (width < 0 || height < 0 || static_cast<std::int64_t>(width) * height > PixelImage::maxPixels) {
        throw core::Error("Invalid image size: " + std::to_string(width) + " x " + std::to_string(height));
    }
}

/// Source-over blend of two non-premultiplied ARGB colours.
std::uint32_t blend(std::uint32_t src, std::uint32_t dst) {
    // Example: red of alpha 128 (0x80FF0000) over opaque blue (0xFF0000FF) gives inv 127 and oa =
    // 128 + 32512/255 = 255. Red is (255·128·255 + 32512)/65025 = 128 and blue is (255·255·127 +
    // 32512)/65025 = 127, so the result is 0xFF80007F. The added halves round to nearest, and the
    // products stay below 2^26.
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const std::uint32_t da = dst >> 24;
    const std::uint32_t inv = 255 - sa;
    const std::uint32_t oa = sa + (da * inv + 127) / 255;
    if (oa == 0) return 0;
    auto channel = [&](int shift) {
        const std::uint32_t s = (src >> shift) & 255;
        const std::uint32_t d = (dst >> shift) & 255;
        // Weighted by each colour's share of the resulting alpha.
        return (s * sa * 255 + d * da * inv + (oa * 255) / 2) / (oa * 255);
    };
    return (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

PixelImage::PixelImage(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    // Checked before the buffer is made, so an invalid size raises without allocating.
    checkSize(width, height);
    // Zero pixels are the fresh storage itself: nothing is written for them.
    pixels_ = core::PixelBuffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), stored(fillColor));
}

PixelImage::PixelImage(int width, int height, const std::vector<std::uint32_t>& pixels, bool transparent)
    : PixelImage(width, height, core::PixelBuffer(pixels.begin(), pixels.end()), transparent) {}

PixelImage::PixelImage(int width, int height, core::PixelBuffer pixels, bool transparent)
    : width_(width), height_(height), transparent_(transparent), pixels_(std::move(pixels)) {
    // Here the buffer arrives first and the size is checked after; a 3 x 2 image needs exactly 6
    // pixels.
    checkSize(width, height);
    if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw core::Error("Image of " + std::to_string(width) + " x " + std::to_string(height) + " given " +
                          std::to_string(pixels_.size()) + " pixels");
    }
    if (!transparent_) {
        // An opaque image keeps alpha 255 in every pixel, whatever the given data held.
        for (auto& p : pixels_) p |= 0xFF000000u;
    }
}

std::uint32_t PixelImage::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Row-major: in an image 10 wide, (3, 2) is index 23.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelImage::setPixel32(int x, int y, std::uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = stored(color);
    markChanged();
}

void PixelImage::fill(std::uint32_t color) {
    std::fill(pixels_.begin(), pixels_.end(), stored(color));
    markChanged();
}

void PixelImage::fillRect(const Rect& rect, std::uint32_t color) {
    // Edges are floored and clamped into the image, and the max with -1 keeps a huge negative
    // coordinate from overflowing the int cast. Example: in an image at least 3 wide, x -2.5 with
    // right edge 2.5 gives x0 0 and x1 2, so columns 0 and 1 are filled.
    const int x0 = std::clamp(static_cast<int>(std::floor(std::max(rect.x, -1.0))), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::floor(std::max(rect.y, -1.0))), 0, height_);
    const double r = std::min(rect.right(), static_cast<double>(width_));
    const double b = std::min(rect.bottom(), static_cast<double>(height_));
    const int x1 = std::clamp(static_cast<int>(std::floor(std::max(r, 0.0))), 0, width_);
    const int y1 = std::clamp(static_cast<int>(std::floor(std::max(b, 0.0))), 0, height_);
    const std::uint32_t c = stored(color);
    for (int y = y0; y < y1; ++y) {
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, std::max(0, x1 - x0), c);
    }
    markChanged();
}

void PixelImage::copyPixels(const PixelImage& source, const Rect& sourceRect, const Point2D& destPoint) {
    auto toInt = [](double v) {
        // Clamping before the cast keeps huge or infinite coordinates inside the range of int.
        return static_cast<int>(std::clamp(std::floor(v), -static_cast<double>(maxPixels), static_cast<double>(maxPixels)));
    };
    int sx = toInt(sourceRect.x);
    int sy = toInt(sourceRect.y);
    int w = toInt(sourceRect.width);
    int h = toInt(sourceRect.height);
    int dx = toInt(destPoint.x);
    int dy = toInt(destPoint.y);
    // Clip against the source.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    w = std::min(w, source.width_ - sx);
    h = std::min(h, source.height_ - sy);
    // Clip against this image.
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = std::min(w, width_ - dx);
    h = std::min(h, height_ - dy);
    // Nothing overlaps after clipping, so the image is left as it is and markChanged is not
    // called.
    if (w <= 0 || h <= 0) return;
    const bool same = &source == this;
    core::PixelBuffer copy;
    const std::uint32_t* from = source.pixels_.data();
    // Reading from a copy keeps overlapping copies within one image correct: without it, a row
    // could read pixels this loop had already written.
    if (same) {
        copy = pixels_;
        from = copy.data();
    }
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = from + static_cast<std::size_t>(sy + y) * source.width_ + sx;
        std::uint32_t* d = pixels_.data() + static_cast<std::size_t>(dy + y) * width_ + dx;
        for (int x = 0; x < w; ++x) d[x] = stored(s[x]);
    }
    markChanged();
}

void PixelImage::draw(const PixelImage& source, const Matrix2D& m) {
    const double det = m.a * m.d - m.b * m.c;
    // A zero or non-finite determinant has no inverse, so such a matrix draws nothing, and neither
    // does an empty source.
    if (det == 0 || !std::isfinite(det) || source.width_ == 0 || source.height_ == 0) return;
    // Inverse of the 2 x 2 part; the translation is undone by subtracting tx and ty from the pixel
    // position.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double sw = source.width_, sh = source.height_;
    // Bounding box of the transformed source.
    const double xs[] = {m.tx, m.mapX(sw, 0), m.mapX(0, sh), m.mapX(sw, sh)};
    const double ys[] = {m.ty, m.mapY(sw, 0), m.mapY(0, sh), m.mapY(sw, sh)};
    const double minX = std::max(0.0, std::floor(*std::min_element(xs, xs + 4)));
    const double maxX = std::min(static_cast<double>(width_), std::ceil(*std::max_element(xs, xs + 4)));
    const double minY = std::max(0.0, std::floor(*std::min_element(ys, ys + 4)));
    const double maxY = std::min(static_cast<double>(height_), std::ceil(*std::max_element(ys, ys + 4)));
    if (!(minX < maxX) || !(minY < maxY)) return;
    const core::PixelBuffer copy = &source == this ? pixels_ : core::PixelBuffer();
    const std::uint32_t* from = &source == this ? copy.data() : source.pixels_.data();
    for (int y = static_cast<int>(minY); y < static_cast<int>(maxY); ++y) {
        for (int x = static_cast<int>(minX); x < static_cast<int>(maxX); ++x) {
            // Samples at the pixel centre. Example: with a = d = 2 and no translation, pixel x 3
            // gives px 3.5, u 1.75 and source column 1.
            const double px = x + 0.5 - m.tx, py = y + 0.5 - m.ty;
            const double u = ia * px + ic * py;
            const double v = ib * px + id * py;
            // Written as a negation so that NaN coordinates are skipped too. Since u and v are
            // then non-negative, the casts below floor them.
            if (!(u >= 0 && u < sw && v >= 0 && v < sh)) continue;
            const std::uint32_t texel = from[static_cast<std::size_t>(v) * source.width_ + static_cast<std::size_t>(u)];
            std::uint32_t& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
            // Translucent texels mix with what is already drawn here.
            dst = stored(blend(texel, dst));
        }
    }
    markChanged();
}

}  // namespace platform::display
