// The airship of the sample world's last room, played on the booted program on the headless host
// with the keyboard: the hero walks over the airship's key, opens the door with the jump key,
// puts the lamp in, presses the start button, and the secret ending plays through its outro and
// the credits back to the room, where the ship now stands as a plain decoration.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/Airship.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/objects/GameMap.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/Achievement.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using modules::interactive::Airship;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool sampleWorldBuilt() {
    const fs::path here = buildFolder();
    return fs::exists(here / "manifest") && fs::exists(here / "mobile" / "atlas.json") &&
           fs::exists(here / "assets" / "globalConfig.json");
}

class AirshipLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        previous_ = fs::current_path();
        fs::current_path(buildFolder());
        // The run saves the game into a folder of its own, and the achievements it unlocks are put
        // back as they were, so that no later run starts from this one's ending.
        store_ = buildFolder() / "e2e-work" / ("Airship-" + std::to_string(::getpid()));
        fs::remove_all(store_);
        fs::create_directories(store_);
        achievementsFile_ = readIfThere(buildFolder() / ACHIEVEMENTS_FILE);
        platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(buildFolder().string(), false));
        Main::boot();
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, store_.string());
        scenes::GameScene::noMainMenu = true;
        Progress::memo.clear();
        main_ = std::make_shared<Main>();
        host_ = std::make_unique<harness::HeadlessHost>(main_, 768, 480);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!main_->bootReady && std::chrono::steady_clock::now() < deadline) {
            host_->run(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(main_->bootReady) << "the boot did not end";
        host_->run(2);
        game_ = scenes::GameScene::i;
        // No saved game: a new game opens with the intro, skipped here.
        if (const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene())) intro->finish();
        host_->run(3);
        ASSERT_EQ(main_->get_scene(), game_);
    }
    void TearDown() override {
        if (previous_.empty()) return;
        for (const int key : {KeyCodes::Left, KeyCodes::Right, KeyCodes::X}) EngineInput::keyUp(key);
        game_.reset();
        host_.reset();
        main_.reset();
        Progress::memo.clear();
        SaveManager::so = nullptr;
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
        scenes::GameScene::noMainMenu = false;
        Scenes::global = nullptr;
        scenes::GameScene::i = nullptr;
        scenes::MapMenu::i = nullptr;
        scenes::DiaryMenu::i = nullptr;
        NativePreloader::instance = nullptr;
        // Everything that holds pictures of the atlas, so the next run can make its textures.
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
        const fs::path achievements = buildFolder() / ACHIEVEMENTS_FILE;
        if (achievementsFile_) {
            std::ofstream(achievements, std::ios::binary | std::ios::trunc) << *achievementsFile_;
        } else {
            fs::remove(achievements);
        }
        if (!HasFailure()) fs::remove_all(store_);
        fs::current_path(previous_);
    }

    static constexpr const char* ACHIEVEMENTS_FILE = "achievements.local";
    static std::optional<std::string> readIfThere(const fs::path& path) {
        if (!fs::exists(path)) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void seconds(double s) { host_->run(static_cast<int>(s * 60 + 0.5)); }
    /// The key held for one frame, released in the next.
    void tap(int key) {
        EngineInput::keyDown(key);
        host_->run(1);
        EngineInput::keyUp(key);
        host_->run(1);
    }
    std::pair<int, int> heroCell() const {
        return {game_->player->grid->rawGridX, game_->player->grid->rawGridY};
    }
    /// Holds the arrow key until the hero has walked to the column and stopped there.
    void walkTo(int column) {
        const int key = heroCell().first < column ? KeyCodes::Right : KeyCodes::Left;
        EngineInput::keyDown(key);
        for (int i = 0; i < 60 * 10 && heroCell().first != column; ++i) host_->run(1);
        EngineInput::keyUp(key);
        for (int i = 0; i < 60 && game_->player->movement->moving; ++i) host_->run(1);
        seconds(0.2);
    }
    std::shared_ptr<Airship> airship() const {
        const auto found = game_->getModules<Airship>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    static bool holds(const char* name) {
        for (const auto& slot : Progress::inventory->items)
            if (slot && slot->name() == name) return true;
        return false;
    }
    static bool achieved(const std::string& id) {
        for (const auto& a : scenes::AchievementsMenu::data)
            if (a->id == id) return a->achieved;
        return false;
    }

    /// The door's prompt floats a copy of the key's picture over the door: on the screenshot, the
    /// opaque pixels of the picture's atlas region are where the picture was drawn (zoom 3).
    void expectKeyPromptOnScreen(Airship& ship) {
        ASSERT_NE(ship.doorKey, nullptr);
        ASSERT_TRUE(ship.doorKey->shown);
        const auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(ship.doorKey->icon);
        ASSERT_NE(list, nullptr) << "the door shows no prompt";
        EXPECT_TRUE(list->visible);
        const auto picture = std::dynamic_pointer_cast<render::ExtStamp>(list->get_graphics().at(1));
        ASSERT_NE(picture, nullptr);
        const auto key = Progress::artefacts.get("AirshipKey").as<scenes::ArtefactInfo>();
        ASSERT_NE(key, nullptr);
        EXPECT_NE(picture, key->display) << "a copy, not the record's own picture";
        EXPECT_EQ(picture->_region, key->display->_region);

        host_->run(1);
        host_->saveScreenshot("airship_key_prompt.png");
        const auto& shot = host_->screenshot();
        const platform::core::Value drawnAt = picture->get_workPoint();
        const int left = static_cast<int>(std::floor(drawnAt.get("x").toFloat() * 3));
        const int top = static_cast<int>(std::floor(drawnAt.get("y").toFloat() * 3));
        const auto& image = *picture->_region->texture()->image();
        const auto rect = picture->_region->rect();
        int opaque = 0, matching = 0;
        for (int j = 0; j < static_cast<int>(rect.height); ++j) {
            for (int i = 0; i < static_cast<int>(rect.width); ++i) {
                const std::uint32_t source = image.getPixel32(static_cast<int>(rect.x) + i, static_cast<int>(rect.y) + j);
                if ((source >> 24) != 0xFF) continue;
                ++opaque;
                if ((shot.getPixel32(left + 3 * i + 1, top + 3 * j + 1) & 0xFFFFFF) == (source & 0xFFFFFF)) ++matching;
            }
        }
        ASSERT_GT(opaque, 0);
        EXPECT_EQ(matching, opaque) << "the key's picture is not on the screen at " << left << "," << top;
    }

    fs::path previous_;
    fs::path store_;
    std::optional<std::string> achievementsFile_;
    std::shared_ptr<Main> main_;
    std::unique_ptr<harness::HeadlessHost> host_;
    std::shared_ptr<scenes::GameScene> game_;
};

TEST_F(AirshipLaunchTest, TheHeroBoardsPowersAndLaunchesTheShipAndTheSecretEndingPlaysBackToTheRoom) {
    game_->loadMap(scenes::MapMenu::room("8"));
    seconds(1.0);
    auto ship = airship();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(std::make_pair(ship->grid->rawGridX, ship->grid->rawGridY), std::make_pair(11, 8));
    ASSERT_TRUE(ship->interactive);
    EXPECT_TRUE(ship->locked->visible);

    // The hero walks in from the left over the airship's key and onto the deck, up to the door.
    game_->player->grid->setPos(2, 7);
    seconds(0.3);
    walkTo(4);
    EXPECT_TRUE(holds("AirshipKey"));
    walkTo(14);
    ASSERT_EQ(heroCell(), std::make_pair(14, 7));
    EXPECT_FALSE(ship->inDeck);
    expectKeyPromptOnScreen(*ship);

    // The jump key at the door opens it with the key and takes the hero in; the hull fades.
    tap(KeyCodes::X);
    EXPECT_TRUE(ship->unlocked);
    EXPECT_FALSE(holds("AirshipKey"));
    EXPECT_TRUE(ship->inDeck);
    EXPECT_EQ(heroCell(), std::make_pair(14, 7)) << "the use took the jump";
    seconds(0.6);
    EXPECT_DOUBLE_EQ(ship->front->alpha, 0.0);
    EXPECT_TRUE(game_->map->tile(10, 7).isType("ground")) << "the stern is closed behind the hero";

    // The lamp holder refuses until the hero carries the lamp (from the tower's chest).
    walkTo(12);
    tap(KeyCodes::X);
    EXPECT_FALSE(ship->powered);
    Progress::inventory->addItem(*Progress::artefacts.get("Lamp").as<scenes::ArtefactInfo>()->item);
    tap(KeyCodes::X);
    EXPECT_TRUE(ship->powered);
    EXPECT_FALSE(holds("Lamp"));
    seconds(1.5);
    EXPECT_EQ(utils::SoundUtil::ambients.size(), 1u) << "the engine runs after the lamp's sound";

    // The start button: the game ends with the secret ending.
    walkTo(13);
    tap(KeyCodes::X);
    EXPECT_TRUE(ship->launched);
    EXPECT_TRUE(game_->finishing);
    EXPECT_TRUE(game_->isSecret);
    EXPECT_NE(std::find(Progress::memo.begin(), Progress::memo.end(), "secret_ending"), Progress::memo.end());
    EXPECT_TRUE(achieved("AIRSHIP"));

    seconds(2.5);
    const auto outro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene());
    ASSERT_NE(outro, nullptr) << "the secret outro plays";
    EXPECT_EQ(outro->scriptPath, Scenes::SECRET_OUTRO_SCRIPT);

    // The outro, the credits, then the room again, the hero on its first cell.
    for (int i = 0; i < 60 * 240 && main_->get_scene() != game_; ++i) host_->run(1);
    ASSERT_EQ(main_->get_scene(), game_);
    seconds(1.0);
    EXPECT_FALSE(game_->finishing);
    EXPECT_EQ(game_->activeMap, scenes::MapMenu::room("8"));
    ship = airship();
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->interactive) << "after the secret ending the ship is a decoration";
    EXPECT_EQ(ship->doorEnt, nullptr);
}

}  // namespace
