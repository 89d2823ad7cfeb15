// The airship of the sample world's last room, played on the booted program on the headless host
// with the keyboard: the hero walks over the airship's key, opens the door with the jump key,
// puts the lamp in, presses the start button, and the secret ending plays through its outro and
// the credits back to the room, where the ship now stands as a plain decoration, open and started
// also after a restart of the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Boot.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/Airship.hpp"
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
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "harness/KeptFile.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

using modules::interactive::Airship;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

class AirshipLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        // The run saves the game into a folder of its own, and the achievements it unlocks are put
        // back as they were, so that no later run starts from this one's ending.
        achievements_ = std::make_unique<harness::KeptFile>(e2e::buildFolder() / "achievements.local");
        saves_ = std::make_unique<e2e::WorkFolder>("Airship");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(),
                                                          e2e::BootedSampleWorld::Options{.noMainMenu = true});
        main_ = &world_->main();
        host_ = &world_->host();
        ASSERT_TRUE(world_->finishBoot()) << "the boot did not end";
        host_->run(2);
        game_ = scenes::GameScene::i;
        // No saved game: a new game opens with the intro, skipped here.
        if (const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene())) intro->finish();
        host_->run(3);
        ASSERT_EQ(main_->get_scene(), game_);
    }
    void TearDown() override {
        for (const int key : {KeyCodes::Left, KeyCodes::Right, KeyCodes::X}) EngineInput::keyUp(key);
        game_.reset();
        world_.reset();
        saves_.reset();
        achievements_.reset();
    }

    void seconds(double s) { world_->seconds(s); }
    /// The key held for one frame, released in the next.
    void tap(int key) { world_->tap(key); }
    static std::pair<int, int> heroCell() { return e2e::BootedSampleWorld::heroCell(); }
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

    std::unique_ptr<harness::KeptFile> achievements_;
    std::unique_ptr<e2e::WorkFolder> saves_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main_ = nullptr;
    harness::HeadlessHost* host_ = nullptr;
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

    // It stands as it flew: the hull with its open doorway over the started deck. A restart of
    // the room by the reset key brings the room back as built, and the ship as it is, not locked.
    const auto asFlown = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto now = airship();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->unlocked && now->powered && now->launched);
        EXPECT_TRUE(now->front->visible);
        EXPECT_TRUE(now->activatedDeck->visible);
        EXPECT_FALSE(now->locked->visible) << "the closed door is drawn";
    };
    asFlown("back in the room");
    tap(KeyCodes::R);
    ASSERT_TRUE(game_->reloading);
    seconds(1.5);
    EXPECT_FALSE(game_->reloading);
    asFlown("after a restart");
}

}  // namespace
