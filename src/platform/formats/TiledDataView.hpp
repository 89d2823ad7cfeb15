#pragma once
// The cells of a read tile layer, read by name: "tiles" row by row, and how they were encoded.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledDataView : public core::Object {
    PM_CLASS(TiledDataView)
public:
    explicit TiledDataView(std::shared_ptr<const TiledData> data) : data(std::move(data)) {}

    /// Shares ownership of the whole map.
    const std::shared_ptr<const TiledData> data;
};

}  // namespace platform::formats
