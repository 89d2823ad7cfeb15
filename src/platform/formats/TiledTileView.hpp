#pragma once
// One cell of a read tile layer, read by name: its gid and its flip flags.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledTileView : public core::Object {
    PM_CLASS(TiledTileView)
public:
    explicit TiledTileView(std::shared_ptr<const TiledTile> tile) : tile(std::move(tile)) {}

    /// Shares ownership of the whole map.
    const std::shared_ptr<const TiledTile> tile;
};

}  // namespace platform::formats
