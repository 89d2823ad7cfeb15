#pragma once
// A read map as scripts see it: its members read by name ("width", "backgroundColor",
// "tilesets", "layers", ...), each nested part as a view that keeps the whole map alive and
// points into it. Nothing can be written through a view: a read map never changes.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledMapView : public core::Object {
    PM_CLASS(TiledMapView)
public:
    explicit TiledMapView(std::shared_ptr<TiledMap> map) : map(std::move(map)) {}

    /// The map itself, so that a view read from one room can be given to another.
    const std::shared_ptr<TiledMap> map;
};

}  // namespace platform::formats
