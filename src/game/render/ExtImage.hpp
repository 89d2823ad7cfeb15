#pragma once
// A game graphic that draws one rectangle of the texture atlas (a TextureRegion): mirrored
// left-right (`flipped`) or top-bottom (`upsided`), placed by an origin point, scaled, turned
// about the origin, tinted, and optionally cut down to a clip rectangle inside the region.
//
// `width` and `height` start as the region's size and become the clip's size after setClip;
// they place the flips and the edges but never change the drawn size, which is the source
// rectangle's (region or clip) times the scale.
//
// State record: the SizedGraphic part, then (offsets 48 to 87) _useClip (Int32), the clip
// rectangle x, y, width, height, angle, originX, originY (32-bit floats), flipped, upsided (Int32).
// The region and correctFlip are not saved.

#include <memory>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace render {

class ExtImage : public SizedGraphic {
    PM_CLASS(ExtImage)
public:
    /// An image of the region (none: size 0 x 0, nothing drawn until a region is set).
    explicit ExtImage(std::shared_ptr<platform::engine::TextureRegion> region = nullptr);

    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;
    /// x - originX, whatever the flips.
    double get_left() override;
    /// x + originX when mirrored about the origin (correctFlip and flipped), else x - originX + width.
    double get_right() override;
    void save(platform::core::ByteBuffer& buffer) override;
    void load(platform::core::ByteBuffer& buffer) override;
    /// Draws the part inside mask; a rotated image draws nothing under a mask.
    void renderMasked(int layer, const platform::display::Point2D& point, const platform::display::Point2D& camera,
                      const platform::display::Rect& mask) override;

    /// Puts the origin at the middle of the image (halves cut towards zero).
    void centerOrigin();
    /// Clips to a rectangle of the region (region pixels); -1 keeps the current x, y (of the
    /// clip) or width, height (of the graphic). Clipping stays on afterwards.
    void setClip(int x, int y, int w, int h);

    bool flipped = false;
    bool upsided = false;
    double originX = 0;   // region pixels: the point placed at the position, and the pivot
    double originY = 0;
    double angle = 0;     // radians, clockwise on the screen; 0 takes the unrotated path
    std::shared_ptr<platform::engine::TextureRegion> _region;
    platform::display::Rect _clipRect;    // region pixels
    platform::display::Rect _atlasClip;   // the clip in texture pixels (x, y set at every draw)
    bool _useClip = false;
    /// A flipped unrotated image mirrors about its origin instead of within its own box.
    bool correctFlip = false;

private:
    /// The flip and origin offsets of the unrotated drawing along one axis.
    void place(double& position, double& scale, bool mirrored, double origin, int size) const;
    void submit(platform::engine::DrawQuad& quad) const;
};

}  // namespace render
