#pragma once
// A tileset of a read map, read by name; absent members read as null.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledTilesetView : public core::Object {
    PM_CLASS(TiledTilesetView)
public:
    explicit TiledTilesetView(std::shared_ptr<const TiledTileset> tileset) : tileset(std::move(tileset)) {}

    /// Shares ownership of the whole map.
    const std::shared_ptr<const TiledTileset> tileset;
};

}  // namespace platform::formats
