#pragma once
// A texture that game graphics draw from: a PixelImage, optionally registered under a name.
// Textures may be made on any thread; the render back end turns the pixels into whatever it
// draws from (an OpenGL texture) on the main thread when the texture is first drawn, and again
// whenever the image's version has changed since.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/DrawBatch.hpp"

namespace platform::engine {

class AtlasTexture : public core::Object {
public:
    /// What a render back end keeps for a texture (its own subclass); dropped with the texture.
    class BackendData {
    public:
        virtual ~BackendData() = default;
    };

    /// A texture of the image; with a name it is registered under it, and a name that is
    /// registered already gives core::Error.
    explicit AtlasTexture(std::shared_ptr<display::PixelImage> image, std::string name = "");
    ~AtlasTexture() override;
    AtlasTexture(const AtlasTexture&) = delete;
    AtlasTexture& operator=(const AtlasTexture&) = delete;

    const std::shared_ptr<display::PixelImage>& image() const { return image_; }
    const std::string& name() const { return name_; }
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }
    std::uint64_t version() const { return image_->version(); }

    /// Appends a quad on this texture to the frame's draw list (DrawList::current()).
    void drawQuad(const DrawQuad& quad) { DrawList::current().add(*this, quad); }

    /// The registered texture of that name, or null.
    static std::shared_ptr<AtlasTexture> byName(const std::string& name);

    /// The render back end's data for this texture (main thread only).
    std::unique_ptr<BackendData>& backendData() { return backendData_; }

private:
    std::shared_ptr<display::PixelImage> image_;
    std::string name_;
    std::unique_ptr<BackendData> backendData_;
};

}  // namespace platform::engine
