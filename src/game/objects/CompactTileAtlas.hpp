#pragma once
// A tile atlas cut from one rectangle of the shared texture atlas: a tileset picture packed into an
// atlas sheet among other pictures serves as a tile set. Tiles are numbered row by row from the
// picture's top-left corner; partial tiles at the right and bottom edges are not cut.
//
// The tiles are cut once: the first `prepare` wins, whatever sizes later calls give, so every room
// sharing the atlas (see MapLoader::getAtlas) shares its tiles.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineTileAtlas.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace objects {

class CompactTileAtlas : public platform::engine::EngineTileAtlas {
    PM_CLASS(CompactTileAtlas)
public:
    /// An atlas over the region, on the texture that holds it; core::Error without a region.
    explicit CompactTileAtlas(std::shared_ptr<platform::engine::TextureRegion> region);

    /// The region's size in pixels, truncated to whole numbers.
    int get_width() const override;
    int get_height() const override;
    /// Cuts floor(width / tileWidth) x floor(height / tileHeight) tiles; tile (column c, row r)
    /// lies at (c (tileWidth + tileMarginWidth), r (tileHeight + tileMarginHeight)) from the
    /// region's corner and has index r x columns + c. Nothing happens once tiles are cut.
    /// core::Error for a tile size below 1 or a negative margin.
    void prepare(int tileWidth, int tileHeight, int tileMarginWidth = 0, int tileMarginHeight = 0) override;

    std::shared_ptr<platform::engine::TextureRegion> _region;
};

}  // namespace objects
