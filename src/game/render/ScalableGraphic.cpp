/*
 * Builds a three-piece horizontal graphic from atlas pictures and resizes it by clipping the
 * middle piece and moving the right one.
 */
#include "game/render/ScalableGraphic.hpp"

#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(render::ScalableGraphic, "render.ScalableGraphic", render::ExtGraphiclist) {
    using T = render::ScalableGraphic;
    c.readonlyField("leftH", &T::leftH);
    c.readonlyField("centerH", &T::centerH);
    c.readonlyField("rightH", &T::rightH);
    c.readonlyField("left_mid", &T::left_mid);
    c.readonlyField("center_mid", &T::center_mid);
    c.readonlyField("right_mid", &T::right_mid);
    c.method("initHorizontal", &T::initHorizontal);
    c.method("setInnerSize", &T::setInnerSize);
}

namespace render {

namespace {

// Places the picture's sprite at (x, 0) and throws when the atlas index has no such name.
std::shared_ptr<ExtSprite> piece(const std::string& name, int x) {
    auto sprite = utils::ImageUtil::autoSprite(name, x, 0);
    if (!sprite) throw platform::core::Error("No picture \"" + name + "\" in the atlas index for a scalable graphic");
    return sprite;
}

}  // namespace

void ScalableGraphic::initHorizontal(const std::string& left, const std::string& center, const std::string& right) {
    // All three pieces are looked up before any is added, so a missing one leaves the graphic as it was.
    auto leftPiece = piece(left, 0);
    // The middle starts right after the left piece; the right piece stays at 0 until setInnerSize
    // moves it.
    auto centerPiece = piece(center, leftPiece->width);
    auto rightPiece = piece(right, 0);
    left_mid = leftPiece;
    add(left_mid);
    leftH = left_mid->width;
    center_mid = centerPiece;
    add(center_mid);
    right_mid = rightPiece;
    add(right_mid);
    centerH = center_mid->width;
    rightH = right_mid->width;
}

void ScalableGraphic::setInnerSize(int width, int height) {
    const int inner = width < 1 ? 1 : width;
    // Example: ends of 8 and 8 with width 50 give a total width of 66, a middle clipped to 50 and
    // the right end at 58; a width of 0 is taken as 1.
    this->width = leftH + rightH + inner;
    this->height = height;
    if (center_mid) center_mid->setClip(0, 0, inner, center_mid->height);
    if (right_mid) right_mid->x = leftH + inner;
}

}  // namespace render
