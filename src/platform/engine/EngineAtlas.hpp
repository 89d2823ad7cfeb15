#pragma once
// Regions of one texture, kept by name.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/display/Rect.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace platform::engine {

class EngineAtlas : public core::Object {
public:
    explicit EngineAtlas(std::shared_ptr<AtlasTexture> texture);

    /// The region of the whole texture.
    static std::shared_ptr<TextureRegion> loadImageAsRegion(std::shared_ptr<AtlasTexture> texture);

    const std::shared_ptr<AtlasTexture>& texture() const { return texture_; }
    /// Makes a region of the rectangle on this atlas's texture and keeps it under the name
    /// (replacing one of the same name).
    std::shared_ptr<TextureRegion> defineRegion(const std::string& name, const display::Rect& rect);
    /// The region of that name, or null.
    std::shared_ptr<TextureRegion> getRegion(const std::string& name) const;

private:
    std::shared_ptr<AtlasTexture> texture_;
    std::map<std::string, std::shared_ptr<TextureRegion>, std::less<>> regions_;
};

}  // namespace platform::engine
