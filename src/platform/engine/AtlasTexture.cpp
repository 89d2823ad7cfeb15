#include "platform/engine/AtlasTexture.hpp"

#include <map>
#include <mutex>

#include "platform/core/Error.hpp"

namespace platform::engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AtlasTexture*, std::less<>> byName;
};

Registry& registry() {
    static Registry* r = new Registry();   // lives for the whole run
    return *r;
}

}  // namespace

AtlasTexture::AtlasTexture(std::shared_ptr<display::PixelImage> image, std::string name)
    : image_(std::move(image)), name_(std::move(name)) {
    if (!image_) throw core::Error("A texture needs an image");
    if (!name_.empty()) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (!r.byName.emplace(name_, this).second) {
            throw core::Error("A texture named \"" + name_ + "\" is already registered");
        }
    }
}

AtlasTexture::~AtlasTexture() {
    if (name_.empty()) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name_);
    if (it != r.byName.end() && it->second == this) r.byName.erase(it);
}

std::shared_ptr<AtlasTexture> AtlasTexture::byName(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    // Null for a texture that is being destroyed or is not held by a shared_ptr.
    return std::static_pointer_cast<AtlasTexture>(it->second->weak_from_this().lock());
}

}  // namespace platform::engine
