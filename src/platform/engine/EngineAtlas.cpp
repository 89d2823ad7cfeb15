/*
 * Builds texture regions over atlas textures. A static helper makes a region covering a whole
 * texture. Named sub-rectangles of the atlas's own texture are kept in a map, where a later
 * definition under the same name replaces the earlier one.
 */
#include "platform/engine/EngineAtlas.hpp"

#include "platform/core/Error.hpp"

namespace platform::engine {

EngineAtlas::EngineAtlas(std::shared_ptr<AtlasTexture> texture) : texture_(std::move(texture)) {
    if (!texture_) throw core::Error("An atlas needs a texture");
}

std::shared_ptr<TextureRegion> EngineAtlas::loadImageAsRegion(std::shared_ptr<AtlasTexture> texture) {
    // Checked before the texture is dereferenced for its width and height.
    if (!texture) throw core::Error("An atlas needs a texture");
    const display::Rect whole{0, 0, static_cast<double>(texture->width()), static_cast<double>(texture->height())};
    return std::make_shared<TextureRegion>(std::move(texture), whole);
}

std::shared_ptr<TextureRegion> EngineAtlas::defineRegion(const std::string& name, const display::Rect& rect) {
    auto region = std::make_shared<TextureRegion>(texture_, rect);
    // Assignment rather than insert, so a repeated name replaces the stored region; callers that
    // kept the earlier shared pointer still hold the old region.
    regions_[name] = region;
    return region;
}

std::shared_ptr<TextureRegion> EngineAtlas::getRegion(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

}  // namespace platform::engine
