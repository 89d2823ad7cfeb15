#pragma once
// Test support for graphics: an asset layer served from memory, tiny atlas indexes and sheets
// built in the test, the quads drawn into the frame's draw list, and the software rasteriser.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/utils/ImageUtil.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/formats/PngWriter.hpp"

namespace testsupport {

/// Assets held in memory by path.
class MemoryAssets : public platform::display::AssetAccess {
public:
    MemoryAssets() : AssetAccess("/nonexistent-asset-root") {}

    void put(const std::string& path, const std::string& text) { files[path] = std::vector<std::uint8_t>(text.begin(), text.end()); }
    /// A PNG sheet of the image.
    void putSheet(const std::string& path, const platform::display::PixelImage& image) {
        files[path] = platform::formats::PngWriter::encode(image.width(), image.height(), image.pixels());
    }

    bool exists(const std::string& path, const std::string& kind = "") const override {
        if (!files.count(path)) return false;
        return kind.empty() || kind == "BINARY" || kindOf(path) == kind;
    }

    std::map<std::string, std::vector<std::uint8_t>> files;

protected:
    bool readFile(const std::string& path, std::vector<std::uint8_t>& out) const override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
};

/// The colour of sheet pixel (x, y) in patternSheet: distinct per pixel, opaque.
inline std::uint32_t patternColor(int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 0x5Au;
}

inline std::shared_ptr<platform::display::PixelImage> patternSheet(int width, int height) {
    auto image = std::make_shared<platform::display::PixelImage>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel32(x, y, patternColor(x, y));
    }
    return image;
}

/// Installs a memory asset layer; clears the atlas index and the draw list, zoom 1, camera at 0.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = std::make_shared<MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        platform::engine::EngineGlobals::reset();
        platform::engine::DrawList::current().clear();
    }
    void TearDown() override {
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::DrawList::current().clear();
        platform::engine::EngineGlobals::reset();
        platform::display::AssetAccess::setInstance(nullptr);
    }

    /// The atlas index text and pattern sheets under "mobile/".
    void putAtlas(const std::string& json) { assets->put(utils::ImageUtil::ATLAS_PATH, json); }
    void putSheet(const std::string& name, int width, int height) {
        assets->putSheet("mobile/" + name, *patternSheet(width, height));
    }

    static void setZoom(int zoom) { platform::engine::EngineGlobals::screen().scale = zoom; }

    /// Every quad of the draw list in submission order; then the list is emptied.
    static std::vector<platform::engine::DrawQuad> takeQuads() {
        std::vector<platform::engine::DrawQuad> quads;
        for (const auto& batch : platform::engine::DrawList::current().batches()) {
            quads.insert(quads.end(), batch.quads.begin(), batch.quads.end());
        }
        platform::engine::DrawList::current().clear();
        return quads;
    }

    /// Rasterises the draw list into a width x height picture on a black screen; then the list
    /// is emptied.
    static std::shared_ptr<platform::display::PixelImage> rasterise(int width, int height) {
        platform::app::SoftwareRenderBackend backend;
        platform::engine::FrameInfo frame;
        frame.windowWidth = width;
        frame.windowHeight = height;
        frame.screenWidth = width;
        frame.screenHeight = height;
        frame.stageColor = 0xFF000000;
        frame.screenColor = 0xFF000000;
        backend.beginFrame(frame);
        backend.draw(platform::engine::DrawList::current());
        backend.endFrame();
        platform::engine::DrawList::current().clear();
        return backend.image();
    }

    std::shared_ptr<MemoryAssets> assets;
};

}  // namespace testsupport
