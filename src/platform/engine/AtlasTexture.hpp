#pragma once
// A texture that game graphics draw from: a PixelImage, optionally registered under a name.
// Textures may be made on any thread; the render back end turns the pixels into whatever it
// draws from (an OpenGL texture) on the main thread when the texture is first drawn, and again
// whenever the image's version has changed since.
//
// A texture whose pixels can be read again from their file (setReread) need not keep them once
// a back end holds its own copy: releasePixels lets them go, and image() reads them again when
// a back end next needs them (another back end, or a new OpenGL context). Both run on the main
// thread; the size and the version stay known meanwhile.

#include <cstdint>
#include <functional>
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

    /// The pixels, read again first when they were released.
    const std::shared_ptr<display::PixelImage>& image();
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Raised by every change of the pixels; a release and a re-read keep it.
    std::uint64_t version() const { return versionBase_ + (image_ ? image_->version() : 0); }

    /// How to read the same pixels again (a picture of the same size), which lets releasePixels
    /// drop them.
    void setReread(std::function<std::shared_ptr<display::PixelImage>()> reread) { reread_ = std::move(reread); }
    /// Drops the pixels when they can be read again and nothing outside this texture holds the
    /// image; whether they were dropped.
    bool releasePixels();
    /// Whether the pixels are in memory.
    bool holdsPixels() const { return image_ != nullptr; }

    /// Appends a quad on this texture to the frame's draw list (DrawList::current()).
    void drawQuad(const DrawQuad& quad) { DrawList::current().add(*this, quad); }

    /// The registered texture of that name, or null.
    static std::shared_ptr<AtlasTexture> byName(const std::string& name);

    /// The render back end's data for this texture (main thread only).
    std::unique_ptr<BackendData>& backendData() { return backendData_; }

private:
    std::shared_ptr<display::PixelImage> image_;
    int width_, height_;
    std::uint64_t versionBase_ = 0;   // the versions of pixels released before
    std::function<std::shared_ptr<display::PixelImage>()> reread_;
    std::string name_;
    std::unique_ptr<BackendData> backendData_;
};

}  // namespace platform::engine
