#pragma once
// The plainest game graphic: one texture region drawn upright and unflipped at the graphic's
// position, scaled and tinted, optionally cut down to a sub-rectangle of the region (the clip).
// Its window position is floor(snap(logical position) x full scale).
//
// `_clipRect` is (0, 0, region width, region height) until a clip is set, then in sheet pixels
// (the region's corner added). `width` and `height` are the region's size, then the clip's.
//
// State record: the SizedGraphic part, then the clip flag (Int32) and the clip rectangle x, y,
// width, height (32-bit floats), written whether the clip is on or not: 68 bytes.

#include <memory>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace render {

class ExtStamp : public SizedGraphic {
    PM_CLASS(ExtStamp)
public:
    /// A stamp of the region (required: core::Error without one) at (x, y).
    explicit ExtStamp(std::shared_ptr<platform::engine::TextureRegion> region, double x = 0, double y = 0);

    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;
    void save(platform::core::ByteBuffer& buffer) override;
    void load(platform::core::ByteBuffer& buffer) override;
    void renderMasked(int layer, const platform::display::Point2D& point, const platform::display::Point2D& camera,
                      const platform::display::Rect& mask) override;

    /// Clips to a rectangle relative to the region's top-left corner; -1 keeps the current clip
    /// offset (0 before any clip) or the graphic's width and height.
    void setClip(int x = -1, int y = -1, int width = -1, int height = -1);

    std::shared_ptr<platform::engine::TextureRegion> _region;
    platform::display::Rect _clipRect;
    bool _useClip = false;

private:
    /// One quad of the sheet rectangle with its top-left corner at the logical position p.
    void drawAt(const platform::display::Rect& source, const platform::display::Point2D& p) const;
};

}  // namespace render
