#pragma once
// A layer of a read map, read by name; members of another layer kind read as null or empty.
// "kind" reads as a value of platform.formats.TiledLayerKind.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledLayerView : public core::Object {
    PM_CLASS(TiledLayerView)
public:
    explicit TiledLayerView(std::shared_ptr<const TiledLayer> layer) : layer(std::move(layer)) {}

    /// Shares ownership of the whole map.
    const std::shared_ptr<const TiledLayer> layer;
};

}  // namespace platform::formats

PM_ENUM(platform::formats::TiledLayerKind)
