#pragma once
// Test support for the cutscene player: a main object past its boot with a focus controller and
// the backdrop, an asset layer in memory for scripts and descriptions, the pictures the player
// and its parts draw (solid rectangles of a small sheet), and a frame step of 1/60 s.

#include <memory>
#include <string>
#include <vector>

#include "game/MainTestSupport.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/objects/RoomFixture.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/scenes/introScenes/ICutscene.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"

namespace cutscenetest {

class CutsceneFixture : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        make();
        main->bootReady = true;
        main->gui = std::make_shared<gui::GuiController>();
        assets = std::make_shared<testsupport::MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        sheet = std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(512, 160));
        utils::ImageUtil::whiteReg = roomtest::region(sheet, 0, 0, 1, 1);
        picture(utils::ImageUtil::WHITE_PICTURE, 1, 1);
        picture("assets/intro/bg.png", 256, 160);
        for (const char* name : {"back", "back_hover", "next", "next_hover"})
            picture(std::string("assets/gui/dialog/") + name + ".png", 50, 19);
        picture("assets/intro/clouds_border.png", 256, 160);
        Scenes::global = std::make_shared<scenes::GlobalScene>();
        utils::SoundUtil::music = 0.7;
        utils::SoundUtil::sfx = 0.4;
        utils::SoundUtil::musicMuted = false;
        gui::GuiController::clicksound = true;
    }
    void TearDown() override {
        player.reset();
        Scenes::global = nullptr;
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
        utils::SoundUtil::music = 1.0;
        utils::SoundUtil::sfx = 1.0;
        utils::SoundUtil::musicMuted = false;
        utils::SoundUtil::activeMusic.reset();
        gui::GuiController::clicksound = true;
        MainFixture::TearDown();
    }

    /// A picture of the given size in the atlas index.
    void picture(const std::string& name, int width, int height) {
        roomtest::registerPicture(name, roomtest::region(sheet, 0, 0, width, height));
    }

    /// A player of the script text, stored under "assets/s/script.txt".
    std::shared_ptr<scenes::CutsceneMenu> load(const std::string& text, const std::string& path = "assets/s/script.txt") {
        assets->put(path, text);
        player = std::make_shared<scenes::CutsceneMenu>();
        player->loadScript(path);
        return player;
    }

    /// Makes the player current (it begins in the next frame) with `back` as its return scene.
    void play() {
        back = std::make_shared<platform::engine::EngineScene>();
        player->backScene = back;
        player->doneCallback = [this] { ++done; };
        main->set_scene(player);
        frame();
    }

    void frame() {
        platform::engine::EngineGlobals::elapsed = 1.0 / 60;
        main->update();
        platform::engine::EngineInput::advance();
    }
    void run(double seconds) {
        for (int n = static_cast<int>(seconds * 60 + 0.5); n > 0; --n) frame();
    }
    /// Presses and releases a key: the release is seen in the frame that follows.
    void tap(int key) {
        platform::engine::EngineInput::keyDown(key);
        frame();
        platform::engine::EngineInput::keyUp(key);
        frame();
    }
    bool inPlayer(const std::shared_ptr<platform::engine::EngineEntity>& entity) const {
        return entity->get_scene() == player.get();
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<platform::engine::AtlasTexture> sheet;
    std::shared_ptr<scenes::CutsceneMenu> player;
    std::shared_ptr<platform::engine::EngineScene> back;
    int done = 0;
};

}  // namespace cutscenetest
