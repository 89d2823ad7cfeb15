#pragma once
// A cairo image surface over a PixelImage. cairo draws premultiplied pixels while the image
// keeps straight alpha (as the render back ends read it), so cairo draws into a premultiplied
// copy of the image, and commit() writes a drawn rectangle back into the image and marks it
// changed. Pixels reach the image only through commit(): a texture refreshed from the image
// never sees a half-drawn glyph's premultiplied pixels.

#include <memory>

#include <cairo.h>

#include "platform/display/PixelImage.hpp"
#include "platform/display/Rect.hpp"

namespace platform::app {

class CairoSurface {
public:
    /// The surface starts as a copy of the image's pixels. core::Error when cairo cannot make it.
    explicit CairoSurface(std::shared_ptr<display::PixelImage> image);
    ~CairoSurface();
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    const std::shared_ptr<display::PixelImage>& image() const { return image_; }
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }

    /// Flushes cairo's drawing, copies the whole pixels of area that lie inside the surface into
    /// the image as straight alpha, and marks the image changed.
    void commit(const display::Rect& area);

private:
    std::shared_ptr<display::PixelImage> image_;
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace platform::app
