/*
 * Keeps a process-wide registry from names to textures, and the release and re-read cycle of a
 * texture's pixels. The constructor enters a named texture and the destructor removes it, so
 * byName finds only textures still alive. releasePixels and image() trade the PixelImage against
 * reread_. Released versions are folded into versionBase_, so version() does not fall back after a
 * release.
 */
#include "platform/engine/AtlasTexture.hpp"

#include <map>
#include <mutex>

#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"

namespace platform::engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AtlasTexture*, std::less<>> byName;
};

Registry& registry() {
    // Never deleted, so a texture destroyed during static teardown still finds a live mutex and
    // map.
    static Registry* r = new Registry();   // lives for the whole run
    return *r;
}

}  // namespace

AtlasTexture::AtlasTexture(std::shared_ptr<display::PixelImage> image, std::string name)
    : image_(image ? std::move(image) : throw core::Error("A texture needs an image")),
      width_(image_->width()),
      height_(image_->height()),
      name_(std::move(name)) {
    if (!name_.empty()) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        // emplace keeps the existing entry when the name is taken. The throw ends construction, so
        // this object's destructor never runs and the first texture stays registered.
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
    // The pointer is compared so that only this texture's own entry is erased.
    if (it != r.byName.end() && it->second == this) r.byName.erase(it);
}

const std::shared_ptr<display::PixelImage>& AtlasTexture::image() {
    // The pixels were released, so they are read again through reread_. A core::Error is traced
    // and then handled like an empty result.
    if (!image_) {
        std::shared_ptr<display::PixelImage> again;
        try {
            again = reread_();
        } catch (const core::Error& e) {
            PM_TRACE("Texture \"" + name_ + "\": its pixels could not be read again: " + e.text());
        }
        // A result of another size is replaced as well, so width_ and height_ stay true for the
        // back ends.
        if (!again || again->width() != width_ || again->height() != height_) {
            // Drawn clear rather than not at all, so that the frame still comes out.
            again = std::make_shared<display::PixelImage>(width_, height_, true, 0);
        }
        image_ = std::move(again);
    }
    return image_;
}

bool AtlasTexture::releasePixels() {
    // A use count of 1 means only this texture holds the image. Without reread_ the pixels could
    // never be brought back.
    if (!image_ || !reread_ || image_.use_count() != 1) return false;
    // For example, with base 0 and image version 5, the base becomes 5 and version() stays 5. The
    // re-read image's own version is then added on top.
    versionBase_ += image_->version();
    image_.reset();
    return true;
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
