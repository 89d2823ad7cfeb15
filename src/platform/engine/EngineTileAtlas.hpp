#pragma once
// A texture cut into equal tiles, numbered row by row from the top-left. Subclasses may cut
// a part of the texture instead of the whole (get_width, get_height and prepare are virtual).

#include <memory>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace platform::engine {

class EngineTileAtlas : public core::Object {
public:
    explicit EngineTileAtlas(std::shared_ptr<AtlasTexture> texture);

    /// The size of the tiled area in pixels: the whole texture here.
    virtual int get_width() const;
    virtual int get_height() const;

    /// Cuts the tiles: tiles of tileWidth x tileHeight, separated by margins, for as many whole
    /// tiles as fit across and down; replaces the tiles cut before.
    virtual void prepare(int tileWidth, int tileHeight, int marginX = 0, int marginY = 0);

    const std::vector<std::shared_ptr<TextureRegion>>& tiles() const { return tiles_; }
    /// The tile of that index, or null when there is no such tile.
    std::shared_ptr<TextureRegion> getRegion(int index) const;

    const std::shared_ptr<AtlasTexture>& texture() const { return texture_; }

protected:
    std::shared_ptr<AtlasTexture> texture_;
    std::vector<std::shared_ptr<TextureRegion>> tiles_;
};

}  // namespace platform::engine
