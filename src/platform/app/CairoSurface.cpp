/*
 * Copies a PixelImage into a cairo ARGB32 surface with premultiplied alpha, so cairo can draw on
 * it. commit copies a rectangle back with the alpha divided out and marks the image changed. The
 * intended order is construct, draw with cairo on the surface, then commit the areas that were
 * drawn.
 */
#include "platform/app/CairoSurface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Error.hpp"

namespace platform::app {

namespace {

// Example: 0x80FF0000 has alpha 128 and red (255 × 128 + 127) / 255 = 128, giving 0x80800000.
// Adding 127 rounds to nearest, and opaque or fully transparent pixels skip the arithmetic.
std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    const auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((argb >> 16) & 255) << 16) | (channel((argb >> 8) & 255) << 8) | channel(argb & 255);
}

std::uint32_t unpremultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    // Example: red 128 at alpha 128 gives (32640 + 64) / 128 = 255. The min caps channels that
    // exceed their alpha.
    const auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (channel((argb >> 16) & 255) << 16) | (channel((argb >> 8) & 255) << 8) | channel(argb & 255);
}

}  // namespace

CairoSurface::CairoSurface(std::shared_ptr<display::PixelImage> image) : image_(std::move(image)) {
    if (!image_) throw core::Error("A cairo surface needs an image");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image_->width(), image_->height());
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
        cairo_surface_destroy(surface_);
        throw core::Error("Cannot make a drawing surface: " + why);
    }
    // Pending cairo work is flushed before the memory is written directly, and mark_dirty
    // afterwards tells cairo the data changed.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const auto pixels = image_->pixels();
    for (int y = 0; y < image_->height(); ++y) {
        // Rows are addressed by cairo's stride, which may exceed width × 4.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image_->width(); ++x)
            row[x] = premultiply(pixels[static_cast<std::size_t>(y) * image_->width() + x]);
    }
    cairo_surface_mark_dirty(surface_);
}

CairoSurface::~CairoSurface() { cairo_surface_destroy(surface_); }

void CairoSurface::commit(const display::Rect& area) {
    // Flushes so cairo's drawing is in memory before it is read.
    cairo_surface_flush(surface_);
    const auto clampTo = [](double v, int limit) {
        // Edges are floored and clamped to the image. Example: x 2.5 with width 3 gives columns 2
        // to 4, and x -5 with width 20.7 on a 10-pixel image gives columns 0 to 9.
        if (!(v > 0)) return 0;   // also NaN
        return v >= limit ? limit : static_cast<int>(std::floor(v));
    };
    const int left = clampTo(area.x, width()), top = clampTo(area.y, height());
    const int right = clampTo(area.x + area.width, width()), bottom = clampTo(area.y + area.height, height());
    // An empty or inverted area copies nothing and leaves the image unmarked.
    if (left >= right || top >= bottom) return;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    auto pixels = image_->pixels();
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = left; x < right; ++x) pixels[static_cast<std::size_t>(y) * width() + x] = unpremultiply(row[x]);
    }
    image_->markChanged();
}

}  // namespace platform::app
