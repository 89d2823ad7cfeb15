#pragma once
// A picture of 32-bit ARGB pixels (0xAARRGGBB, not premultiplied), stored row by row from the
// top with no padding. Every change through this class marks the image changed and raises its
// version; code that writes into pixels() directly calls markChanged() itself, so that textures
// made from the image are refreshed before they are next drawn.

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/PixelBuffer.hpp"
#include "platform/display/Matrix2D.hpp"
#include "platform/display/Point2D.hpp"
#include "platform/display/Rect.hpp"

namespace platform::display {

class PixelImage : public core::Object {
public:
    /// An image of width x height pixels filled with fillColor. An opaque image (transparent
    /// false) keeps every pixel's alpha at 0xFF. core::Error for a negative or too large size.
    PixelImage(int width, int height, bool transparent = true, std::uint32_t fillColor = 0);
    /// An image over the given pixels (width x height of them).
    PixelImage(int width, int height, core::PixelBuffer pixels, bool transparent = true);
    PixelImage(int width, int height, const std::vector<std::uint32_t>& pixels, bool transparent = true);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rect rect() const { return Rect{0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }

    /// The pixel at (x, y); 0 outside the image.
    std::uint32_t getPixel32(int x, int y) const;
    /// Sets the pixel at (x, y); nothing outside the image.
    void setPixel32(int x, int y, std::uint32_t color);
    void fill(std::uint32_t color);
    /// Fills the part of rect (whole pixels, rounded down) that lies inside the image.
    void fillRect(const Rect& rect, std::uint32_t color);

    /// Copies the source's pixels inside sourceRect unchanged (no blending) so that the rect's
    /// top-left corner lands on destPoint; both ends are clipped.
    void copyPixels(const PixelImage& source, const Rect& sourceRect, const Point2D& destPoint);
    /// Draws the source transformed by the matrix (source pixel (u, v) lands at
    /// (a u + c v + tx, b u + d v + ty)): each target pixel whose centre the transformed source
    /// covers takes the nearest source pixel, blended source-over.
    void draw(const PixelImage& source, const Matrix2D& matrix);

    /// All pixels, rows from the top.
    std::vector<std::uint32_t> getPixels() const { return {pixels_.begin(), pixels_.end()}; }
    std::span<std::uint32_t> pixels() { return pixels_; }
    std::span<const std::uint32_t> pixels() const { return pixels_; }

    void markChanged() {
        changed_.store(true, std::memory_order_release);
        version_.fetch_add(1, std::memory_order_acq_rel);
    }
    /// Raised by every change; a texture compares it with the version it uploaded.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
    bool changed() const { return changed_.load(std::memory_order_acquire); }
    void clearChanged() { changed_.store(false, std::memory_order_release); }

    static constexpr std::int64_t maxPixels = 64ll * 1024 * 1024;

private:
    std::uint32_t stored(std::uint32_t color) const { return transparent_ ? color : (color | 0xFF000000u); }

    int width_;
    int height_;
    bool transparent_;
    core::PixelBuffer pixels_;
    std::atomic<std::uint64_t> version_{0};
    std::atomic<bool> changed_{false};
};

}  // namespace platform::display
