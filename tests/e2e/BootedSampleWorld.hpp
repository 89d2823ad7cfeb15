#pragma once
// The whole program booted in-process on the sample world of the build folder, on the headless
// host: the build folder is the working directory, the game's store is opened in a folder the
// test gives, and the boot runs with the host's frames. At the end every static the boot and
// play filled is reset (among them everything that holds pictures of the atlas, so that a later
// boot in the same process can make its textures) and the working directory is put back.

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "BuildFolder.hpp"
#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/Scripter.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineInput.hpp"

namespace e2e {

class BootedSampleWorld {
public:
    struct Options {
        int windowWidth = 768;
        int windowHeight = 480;
        /// The game starts without its title menu over the first room.
        bool noMainMenu = false;
    };

    /// Makes the main object on the host with the game's store in `saveFolder`; the boot starts
    /// with the first frame.
    BootedSampleWorld(const std::filesystem::path& saveFolder, const Options& options)
        : previousDirectory_(std::filesystem::current_path()) {
        std::filesystem::current_path(buildFolder());
        platform::display::AssetAccess::setInstance(
            std::make_shared<DefaultAssetLibrary>(buildFolder().string(), false));
        Main::boot();
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, saveFolder.string());
        scenes::GameScene::noMainMenu = options.noMainMenu;
        Progress::memo.clear();
        main_ = std::make_shared<Main>();
        host_ = std::make_unique<harness::HeadlessHost>(main_, options.windowWidth, options.windowHeight);
    }

    ~BootedSampleWorld() {
        if (scenes::GameScene::i) scenes::GameScene::i->removeAll();
        host_.reset();
        main_.reset();
        Progress::memo.clear();
        SaveManager::so = nullptr;
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
        scenes::GameScene::noMainMenu = false;
        Scenes::global = nullptr;
        Scenes::pause = nullptr;
        Scenes::locales = nullptr;
        scenes::GameScene::i = nullptr;
        // The level-script host keeps the scene its last room script ran with.
        utils::Scripter::instance = nullptr;
        scenes::MapMenu::i = nullptr;
        scenes::DiaryMenu::i = nullptr;
        scenes::ArtefactsMenu::i = nullptr;
        scenes::OptionsMenu::i = nullptr;
        Scenes::diary = nullptr;
        Scenes::artefacts = nullptr;
        Scenes::map = nullptr;
        gui::MenuBar::_inst = nullptr;
        NativePreloader::instance = nullptr;
        Progress::artefacts.clear();
        Boot::artefacts.clear();
        Boot::hints.clear();
        Boot::nodes.clear();
        scenes::DiaryMenu::diary.clear();
        scenes::DiaryMenu::diaryNames.clear();
        scenes::MapMenu::index.clear();
        scenes::MapMenu::regions.clear();
        Progress::inventory = nullptr;
        Progress::hasJump = false;
        objects::MapLoader::tilesets->clear();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::DrawList::current().clear();
        platform::display::AssetAccess::setInstance(nullptr);
        Main::boot();
        std::filesystem::current_path(previousDirectory_);
    }
    BootedSampleWorld(const BootedSampleWorld&) = delete;
    BootedSampleWorld& operator=(const BootedSampleWorld&) = delete;

    /// Runs frames until the boot is done, at most `limit`: the boot worker's calls handed to the
    /// main thread are made each frame, and once the preloader's bar has caught up with the
    /// worker the frames wait for it. False when the boot did not end (the limit guards against
    /// a hang; it is long enough for a busy machine).
    bool finishBoot(std::chrono::seconds limit = std::chrono::seconds(600)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!main_->bootReady && std::chrono::steady_clock::now() < deadline) {
            host_->run(1);
            platform::app::MainThread::drain();
            if (auto preloader = std::dynamic_pointer_cast<NativePreloader>(main_->get_scene()))
                if (preloader->barWidth() >= preloader->targetX) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return main_->bootReady;
    }

    /// Finishes the boot and, when no game was saved, skips the intro that plays first, so the
    /// game starts in the entry room. False when the boot did not end.
    bool startNewGame() {
        if (!finishBoot()) return false;
        host_->run(2);
        if (auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene())) {
            intro->finish();
            host_->run(3);
        }
        return true;
    }

    /// The key held for one frame, released in the next, then `framesAfter` frames in all.
    void tap(int key, int framesAfter = 1) {
        platform::engine::EngineInput::keyDown(key);
        host_->run(1);
        platform::engine::EngineInput::keyUp(key);
        host_->run(framesAfter);
    }
    void seconds(double s) { host_->run(static_cast<int>(s * 60 + 0.5)); }
    /// The cell of the hero of the in-game scene.
    static std::pair<int, int> heroCell() {
        const auto& grid = scenes::GameScene::i->player->grid;
        return {grid->rawGridX, grid->rawGridY};
    }

    Main& main() { return *main_; }
    harness::HeadlessHost& host() { return *host_; }

private:
    std::filesystem::path previousDirectory_;
    std::shared_ptr<Main> main_;
    std::unique_ptr<harness::HeadlessHost> host_;
};

}  // namespace e2e
