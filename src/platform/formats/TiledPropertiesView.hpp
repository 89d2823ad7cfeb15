#pragma once
// The custom properties of a read map, tileset, layer or object as scripts read them: by key with
// get (null for an absent key) and has, and their keys in order with keys. Nothing can be written.

#include <memory>
#include <string>

#include "platform/core/ClassBuilder.hpp"
#include "platform/formats/TiledMap.hpp"

namespace platform::formats {

class TiledPropertiesView : public core::Object {
    PM_CLASS(TiledPropertiesView)
public:
    explicit TiledPropertiesView(std::shared_ptr<const TiledProperties> properties);

    /// The property's text, or null when absent.
    core::Value get(const std::string& key) const;
    bool has(const std::string& key) const;
    /// The keys in order, as a read-only list.
    core::Value keys() const;
    int length() const { return static_cast<int>(properties_->size()); }

    std::string toText() const override;

private:
    std::shared_ptr<const TiledProperties> properties_;
};

}  // namespace platform::formats
