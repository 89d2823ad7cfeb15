#include "game/gui/PictureFallback.hpp"

#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"

namespace gui {

namespace {

bool hasExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

std::string PictureFallback::resolve(const std::string& name) {
    if (hasExtension(name) ? utils::ImageUtil::hasImage(name) : utils::ImageUtil::hasAuto(name)) return name;
    PM_TRACE("No picture \"" + name + "\" in the atlas: drawn as nothing");
    const std::string white = utils::ImageUtil::WHITE_PICTURE;
    return hasExtension(name) ? white : white.substr(0, white.size() - 4);
}

std::shared_ptr<render::ExtStamp> PictureFallback::stamp(const std::string& name, int x, int y) {
    const std::string found = resolve(name);
    auto g = utils::ImageUtil::stamp(found, x, y);
    if (found != name) g->alpha = 0;
    return g;
}

std::shared_ptr<render::ExtImage> PictureFallback::image(const std::string& name, int x, int y) {
    const std::string found = resolve(name);
    auto g = utils::ImageUtil::image(found, x, y);
    if (found != name) g->alpha = 0;
    return g;
}

std::shared_ptr<render::ExtSprite> PictureFallback::sprite(const std::string& name, int x, int y) {
    const std::string found = resolve(name);
    auto g = utils::ImageUtil::sprite(found, x, y);
    if (found != name) g->alpha = 0;
    return g;
}

}  // namespace gui
