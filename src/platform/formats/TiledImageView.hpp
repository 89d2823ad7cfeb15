#pragma once
// An image of a read map (of a tileset or an image layer), read by name.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledImageView : public core::Object {
    PM_CLASS(TiledImageView)
public:
    explicit TiledImageView(std::shared_ptr<const TiledImage> image) : image(std::move(image)) {}

    /// Shares ownership of the whole map.
    const std::shared_ptr<const TiledImage> image;
};

}  // namespace platform::formats
