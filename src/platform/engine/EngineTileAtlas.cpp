/*
 * Cuts a texture into equal tile regions on demand: prepare checks the sizes and rebuilds the tile
 * list, and getRegion looks tiles up by index.
 */
#include "platform/engine/EngineTileAtlas.hpp"

#include "platform/core/Error.hpp"

namespace platform::engine {

EngineTileAtlas::EngineTileAtlas(std::shared_ptr<AtlasTexture> texture) : texture_(std::move(texture)) {}

int EngineTileAtlas::get_width() const { return texture_ ? texture_->width() : 0; }
int EngineTileAtlas::get_height() const { return texture_ ? texture_->height() : 0; }

void EngineTileAtlas::prepare(int tileWidth, int tileHeight, int marginX, int marginY) {
    // The check comes before the clear, so a bad call throws and keeps the old tiles.
    if (tileWidth <= 0 || tileHeight <= 0 || marginX < 0 || marginY < 0) {
        throw core::Error("Invalid tile size " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight));
    }
    tiles_.clear();
    const int width = get_width();
    const int height = get_height();
    // Tiles are stepped by tile size plus margin, and only whole tiles count: width 100, tile 16
    // and margin 2 give x = 0, 18, 36, 54, 72, five across. The 64-bit counters keep the additions
    // from overflowing.
    for (long long y = 0; y + tileHeight <= height; y += tileHeight + marginY) {
        for (long long x = 0; x + tileWidth <= width; x += tileWidth + marginX) {
            tiles_.push_back(std::make_shared<TextureRegion>(
                texture_, display::Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(tileWidth),
                                        static_cast<double>(tileHeight)}));
        }
    }
}

std::shared_ptr<TextureRegion> EngineTileAtlas::getRegion(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tiles_.size()) return nullptr;
    return tiles_[static_cast<std::size_t>(index)];
}

}  // namespace platform::engine
