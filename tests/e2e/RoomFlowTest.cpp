// The room flow on the sample world, booted in-process on the headless host: the hero dies and
// the room comes back as the checkpoint left it, a restart puts the hero on the room's start, and
// the world map shows the rooms visited and warps the hero to the room selected on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "PrivateSaveFolder.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace fs = std::filesystem;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool sampleWorldBuilt() {
    const fs::path here = buildFolder();
    return fs::exists(here / "manifest") && fs::exists(here / "mobile" / "atlas.json") &&
           fs::exists(here / "assets" / "globalConfig.json");
}

// The sample world boots once for the whole suite (the boot runs once per process).
class RoomFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!sampleWorldBuilt()) return;
        previous_ = fs::current_path();
        fs::current_path(buildFolder());
        platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(buildFolder().string(), false));
        Main::boot();
        saves_ = std::make_unique<e2e::PrivateSaveFolder>(buildFolder(), "RoomFlow");
        scenes::GameScene::noMainMenu = true;
        main_ = std::make_shared<Main>();
        host_ = std::make_unique<harness::HeadlessHost>(main_, 768, 480);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!main_->bootReady && std::chrono::steady_clock::now() < deadline) {
            host_->run(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        host_->run(2);
        // No saved game: the intro plays first; skipping it starts the game in the entry room.
        if (auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene())) {
            intro->finish();
            host_->run(3);
        }
    }
    static void TearDownTestSuite() {
        if (previous_.empty()) return;
        host_.reset();
        main_.reset();
        saves_.reset();
        Progress::memo.clear();
        scenes::GameScene::noMainMenu = false;
        Scenes::global = nullptr;
        scenes::GameScene::i = nullptr;
        scenes::MapMenu::i = nullptr;
        NativePreloader::instance = nullptr;
        objects::MapLoader::tilesets->clear();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::DrawList::current().clear();
        platform::display::AssetAccess::setInstance(nullptr);
        Main::boot();
        fs::current_path(previous_);
        previous_.clear();
    }
    void SetUp() override {
        if (!sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        ASSERT_TRUE(main_ && main_->bootReady) << "the boot did not end";
        game_ = scenes::GameScene::i;
        ASSERT_EQ(main_->get_scene(), game_);
        Progress::memo.clear();
    }
    void TearDown() override { game_.reset(); }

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
    static std::shared_ptr<scenes::MapNode> room(const char* name) { return scenes::MapMenu::room(name); }
    bool onMap(const std::shared_ptr<render::SizedGraphic>& g) const {
        const auto list =
            std::dynamic_pointer_cast<render::ExtGraphiclist>(scenes::MapMenu::i->connection->get_graphic());
        if (!list || !g) return false;
        const auto& all = list->get_graphics();
        return std::find(all.begin(), all.end(), g) != all.end();
    }

    static inline std::shared_ptr<Main> main_;
    static inline std::unique_ptr<harness::HeadlessHost> host_;
    static inline fs::path previous_;
    static inline std::unique_ptr<e2e::PrivateSaveFolder> saves_;
    std::shared_ptr<scenes::GameScene> game_;
};

TEST_F(RoomFlowTest, TheHeroDiesAndTheRoomComesBackAsTheCheckpointLeftIt) {
    game_->loadMap(room("start"));
    seconds(1.0);
    const auto start = std::make_pair(game_->playerStartX, game_->playerStartY);
    ASSERT_EQ(heroCell(), start);
    // The crate beside the start, as the checkpoint saw it.
    const auto crate = game_->guids.at(2)->getFast<modules::base::GridModule>();
    const auto crateCell = std::make_pair(crate->rawGridX, crate->rawGridY);

    // The hero steps right and the crate is pushed on.
    game_->player->movement->move(start.first + 1, start.second);
    seconds(0.5);
    crate->setPos(crateCell.first + 2, crateCell.second);
    ASSERT_NE(heroCell(), start);

    // A hazard kills the hero: its death animation, then the reload behind the fade.
    game_->player->kill();
    for (int i = 0; i < 300 && !game_->reloading; ++i) host_->run(1);
    ASSERT_TRUE(game_->reloading) << "the death animation ends in the scene's death";
    seconds(1.0);
    EXPECT_FALSE(game_->reloading);
    EXPECT_EQ(heroCell(), start) << "the hero is where the checkpoint saw it";
    const auto reloadedCrate = game_->guids.at(2)->getFast<modules::base::GridModule>();
    EXPECT_EQ(std::make_pair(reloadedCrate->rawGridX, reloadedCrate->rawGridY), crateCell);
    EXPECT_TRUE(game_->player->get_controllable()) << "the hero can move again";
    EXPECT_FALSE(game_->player->lockedBy("death"));

    // The reset key restarts the room: the hero on its start.
    game_->player->grid->setPos(10, 7);
    tap(KeyCodes::R);
    EXPECT_TRUE(game_->reloading);
    seconds(1.5);
    EXPECT_FALSE(game_->reloading);
    EXPECT_EQ(heroCell(), start);
}

TEST_F(RoomFlowTest, TheWorldMapShowsTheVisitedRoomsAndWarpsToTheSelectedOne) {
    const auto start = room("start"), hall = room("hall"), tower = room("tower");
    game_->loadMap(start);
    seconds(1.0);
    const auto startCell = heroCell();
    game_->transitRight();  // through the start room's door
    seconds(2.0);
    ASSERT_EQ(game_->activeMap, hall);
    ASSERT_TRUE(start->right && start->right->visited);

    // The map opens on the current room's page with the current room selected.
    tap(KeyCodes::M);
    host_->run(1);
    const auto map = scenes::MapMenu::i;
    ASSERT_EQ(main_->get_scene(), map);
    EXPECT_EQ(map->selected, hall);
    EXPECT_TRUE(onMap(start->nodeVisited)) << "a visited room";
    EXPECT_TRUE(onMap(tower->node)) << "a room not visited yet";
    EXPECT_FALSE(onMap(tower->nodeVisited));
    EXPECT_TRUE(onMap(start->right->stamp)) << "the link between them";
    EXPECT_FALSE(map->warp->visible) << "no warp device yet";
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), game_);

    // With the warp device: select the start room by key and warp there.
    Progress::memo.push_back(scenes::MapMenu::WARP_MEMO);
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), map);
    EXPECT_TRUE(map->warp->visible);
    host_->saveScreenshot("world_map.png");
    // The pointer over the warp button (12 x 13 at 44, 104): its hover picture, and its hint just
    // under it on the caption's yellow ground.
    constexpr int zoom = 3;
    EngineInput::mouseMove((44 + 6) * zoom + 1, (104 + 6) * zoom + 1);
    host_->run(2);
    EXPECT_TRUE(map->warpButton->hover->visible);
    EXPECT_FALSE(map->warpButton->idle->visible);
    ASSERT_TRUE(gui::shared::Hint::i);
    EXPECT_TRUE(gui::shared::Hint::i->visible);
    EXPECT_EQ(gui::shared::Hint::i->get_scene(), map.get());
    EXPECT_EQ(gui::shared::Hint::i->txt->textRaw, "WARP TO THE ROOM");
    host_->saveScreenshot("world_map_warp_hover.png");
    const auto& shot = host_->screenshot();
    const int hintTop = static_cast<int>(gui::shared::Hint::i->get_y());
    EXPECT_EQ(shot.getPixel32((44 + 6) * zoom + 1, (hintTop + 1) * zoom + 1) & 0xFFFFFF, 0xF9C021u)
        << "the caption's ground is drawn under the button";
    // The pointer leaves; the map is shut and opened again, in keyboard mode.
    EngineInput::mouseMove(1, 1);
    host_->run(1);
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), game_);
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), map);
    tap(KeyCodes::Left);
    EXPECT_EQ(map->selected, start);
    tap(KeyCodes::X);
    host_->run(1);
    EXPECT_EQ(main_->get_scene(), game_) << "the map closes";
    EXPECT_EQ(game_->activeMap, start);
    seconds(1.0);
    EXPECT_EQ(heroCell(), startCell) << "on the start room's start";

    // While the hero dies the warp is locked, and the warp action only closes the map.
    game_->player->kill();
    host_->run(2);
    ASSERT_TRUE(game_->player->get_dying());
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), map);
    EXPECT_FALSE(map->warpButton->visible);
    tap(KeyCodes::Right);
    EXPECT_EQ(map->selected, hall);
    EXPECT_FALSE(map->warpButton->visible) << "locked for every room";
    map->onWarpClick();
    host_->run(1);
    EXPECT_EQ(main_->get_scene(), game_);
    EXPECT_EQ(game_->activeMap, start);
    seconds(2.0);
    EXPECT_FALSE(game_->reloading) << "the death runs its course";
    EXPECT_FALSE(game_->player->get_dying());
}

}  // namespace
