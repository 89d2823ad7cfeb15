#pragma once
// Test support for the scenes: the white picture of the atlas (one opaque white pixel on a texture
// of its own), which the backdrop, the in-game scene's overlay and the room backdrops stretch, and
// the in-game scene made and dropped around a test (on an empty asset layer of its own when the
// test has none: the hero looks up its sounds and looks there).

#include <memory>

#include "game/render/ExtStamp.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace scenetest {

/// Set while ImageUtil::whiteReg is the pixel ensureWhitePixel made.
inline bool& ownWhitePixel() {
    static bool own = false;
    return own;
}

/// Sets ImageUtil::whiteReg to a white pixel unless an atlas already gave one.
inline void ensureWhitePixel() {
    if (utils::ImageUtil::whiteReg) return;
    auto image = std::make_shared<platform::display::PixelImage>(1, 1, true, 0xFFFFFFFFu);
    auto texture = std::make_shared<platform::engine::AtlasTexture>(image);
    utils::ImageUtil::whiteReg =
        std::make_shared<platform::engine::TextureRegion>(texture, platform::display::Rect{0, 0, 1, 1});
    ownWhitePixel() = true;
}

/// Set while the asset layer is the empty one makeGameScene installed.
inline bool& ownAssets() {
    static bool own = false;
    return own;
}

/// The in-game scene (GameScene::create, so GameScene::i), on the white pixel when no atlas gave
/// one and on an empty asset layer when none is installed.
inline std::shared_ptr<scenes::GameScene> makeGameScene() {
    ensureWhitePixel();
    try {
        platform::display::AssetAccess::instance();
    } catch (const platform::core::Error&) {
        platform::display::AssetAccess::setInstance(std::make_shared<testsupport::MemoryAssets>());
        ownAssets() = true;
    }
    return scenes::GameScene::create();
}

/// Forgets GameScene::i, and the white pixel and the asset layer makeGameScene put in.
inline void dropGameScene() {
    scenes::GameScene::i.reset();
    if (ownWhitePixel()) {
        utils::ImageUtil::whiteReg = nullptr;
        ownWhitePixel() = false;
    }
    if (ownAssets()) {
        platform::display::AssetAccess::setInstance(nullptr);
        ownAssets() = false;
    }
}

}  // namespace scenetest
