#include "game/gui/PictureFallback.hpp"

#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace gui {

namespace {

using utils::ImageUtil;

// Only a dot after the last slash counts. "gui/a.b/icon" has its dot before the slash and is a
// base name, "icon.png" has an extension, and a name with no dot is a base name.
bool hasExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

void traceMissing(const std::string& name) { PM_TRACE("No picture \"" + name + "\" in the atlas: drawn as nothing"); }

std::shared_ptr<platform::engine::TextureRegion> standInRegion() { return PictureFallback::standIn()->front()->region; }

}  // namespace

bool PictureFallback::has(const std::string& name) {
    return hasExtension(name) ? ImageUtil::hasImage(name) : ImageUtil::hasAuto(name);
}

utils::SharedFrames PictureFallback::standIn() {
    auto region = ImageUtil::whiteReg;
    // When whiteReg is not loaded, a 1 by 1 region with no texture keeps the result non-null.
    if (!region) region = std::make_shared<platform::engine::TextureRegion>(nullptr, platform::display::Rect{0, 0, 1, 1});
    // A fresh frame array is made on each call, so callers never share one list.
    auto frames = std::make_shared<utils::ImageFrameArray>();
    frames->push_back(std::make_shared<utils::ImageFrame>(region, 0));
    return frames;
}

std::shared_ptr<render::ExtStamp> PictureFallback::stamp(const std::string& name, int x, int y) {
    if (has(name)) return ImageUtil::stamp(name, x, y);
    traceMissing(name);
    auto g = std::make_shared<render::ExtStamp>(standInRegion(), x, y);
    // Alpha 0 hides the white region, while x and y are still applied so layout code finds it
    // where it asked.
    g->alpha = 0;
    return g;
}

std::shared_ptr<render::ExtImage> PictureFallback::image(const std::string& name, int x, int y) {
    if (has(name)) return ImageUtil::image(name, x, y);
    traceMissing(name);
    auto g = std::make_shared<render::ExtImage>(standInRegion());
    g->x = x;
    g->y = y;
    g->alpha = 0;
    return g;
}

std::shared_ptr<render::ExtSprite> PictureFallback::sprite(const std::string& name, int x, int y) {
    if (has(name)) return ImageUtil::sprite(name, x, y);
    traceMissing(name);
    auto g = std::make_shared<render::ExtSprite>(standIn());
    g->x = x;
    g->y = y;
    g->alpha = 0;
    return g;
}

void PictureFallback::initHorizontal(render::ScalableGraphic& graphic, const std::string& left,
                                     const std::string& center, const std::string& right) {
    if (has(left) && has(center) && has(right)) {
        graphic.initHorizontal(left, center, right);
        return;
    }
    graphic.left_mid = sprite(left);
    // The center piece starts after the left piece's width.
    graphic.center_mid = sprite(center, graphic.left_mid->width);
    graphic.right_mid = sprite(right);
    // Once any piece is missing, all three pieces are made transparent, including any that were
    // found.
    for (const auto& piece : {graphic.left_mid, graphic.center_mid, graphic.right_mid}) {
        piece->alpha = 0;
        graphic.add(piece);
    }
    graphic.leftH = graphic.left_mid->width;
    graphic.centerH = graphic.center_mid->width;
    graphic.rightH = graphic.right_mid->width;
}

std::shared_ptr<shared::Button> PictureFallback::button(const std::string& asset, double x, double y,
                                                        shared::Button::Handler onClick, int width, int height) {
    if (has(asset)) return std::make_shared<shared::Button>(asset, x, y, std::move(onClick), width, height);
    traceMissing(asset);
    // The button loads its pictures by name; the white picture is in every atlas the program
    // loads (the atlas loader insists on it). An atlas index filled by other means gets the
    // stand-in under that name first.
    const std::string white = ImageUtil::WHITE_PICTURE;
    if (!ImageUtil::hasImage(white)) ImageUtil::index.set(white, standIn());
    // Button expects a base name, so the last four characters are cut off. This relies on
    // WHITE_PICTURE ending in a four-character extension such as ".png".
    auto b = std::make_shared<shared::Button>(white.substr(0, white.size() - 4), x, y, std::move(onClick), width,
                                              height);
    // Only the look is hidden: the button's size and hit area come from width and height and stay
    // as they are.
    b->idle->alpha = 0;
    b->hover->alpha = 0;
    return b;
}

}  // namespace gui
