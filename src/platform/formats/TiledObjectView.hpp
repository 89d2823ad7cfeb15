#pragma once
// An object of a read object group, read by name; absent members read as null.
// "objectType" reads as a value of platform.formats.TiledObjectKind.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledObjectView : public core::Object {
    PM_CLASS(TiledObjectView)
public:
    explicit TiledObjectView(std::shared_ptr<const TiledObject> object) : object(std::move(object)) {}

    /// Shares ownership of the whole map.
    const std::shared_ptr<const TiledObject> object;
};

}  // namespace platform::formats

PM_ENUM(platform::formats::TiledObjectKind)
