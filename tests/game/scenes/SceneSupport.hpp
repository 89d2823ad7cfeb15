#pragma once
// Test support for the scenes: the white picture of the atlas (one opaque white pixel on a texture
// of its own), which the backdrop, the in-game scene's overlay and the room backdrops stretch.

#include <memory>

#include "game/utils/ImageUtil.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace scenetest {

/// Sets ImageUtil::whiteReg to a white pixel unless an atlas already gave one.
inline void ensureWhitePixel() {
    if (utils::ImageUtil::whiteReg) return;
    auto image = std::make_shared<platform::display::PixelImage>(1, 1, true, 0xFFFFFFFFu);
    auto texture = std::make_shared<platform::engine::AtlasTexture>(image);
    utils::ImageUtil::whiteReg =
        std::make_shared<platform::engine::TextureRegion>(texture, platform::display::Rect{0, 0, 1, 1});
}

}  // namespace scenetest
