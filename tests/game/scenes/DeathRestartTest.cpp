// The hero's death and the room restart (each reloading the room behind a fade), the checkpoint
// they go back to, and the end of the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameRoomFixture.hpp"
#include "game/Main.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/SingletoneSaver.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"

namespace deathtest {

/// A room object with one value kept in its room record and one in its global record.
class RoomProbe : public modules::Module {
    PM_CLASS(RoomProbe)
public:
    void save(platform::core::ByteBuffer& s) override {
        Module::save(s);
        s.writeInt(value);
    }
    void load(platform::core::ByteBuffer& s) override {
        Module::load(s);
        value = s.readInt();
    }
    void globalSave(platform::core::ByteBuffer& s) override {
        Module::globalSave(s);
        s.writeInt(kept);
    }
    void globalLoad(platform::core::ByteBuffer& s) override {
        Module::globalLoad(s);
        kept = s.readInt();
    }
    int value = 0;
    int kept = 0;
};

}  // namespace deathtest

PM_REGISTER_CLASS(deathtest::RoomProbe, "test.scenes.RoomProbe", modules::Module) {}

namespace {

using namespace roomflow;
using deathtest::RoomProbe;
using scenes::MapNode;

constexpr int ROOM_PROBE = 40;

std::vector<std::tuple<int, int, int>> floorRow(int row) {
    std::vector<std::tuple<int, int, int>> cells;
    for (int c = 0; c < 16; ++c) cells.emplace_back(c, row, GROUND);
    return cells;
}

class DeathRestartTest : public GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        if (!main->gui) main->gui = std::make_shared<gui::GuiController>();
        Constants::OBJECT_DATA[ROOM_PROBE] = std::make_shared<ObjectInitData>(&RoomProbe::staticClass(),
                                                                              std::vector<platform::core::Value>{});
        savedPlayer = modules::visuals::SfxModule::playSound;
        modules::visuals::SfxModule::playSound = [this](const platform::core::Value& sound, double) {
            if (const auto s = sound.as<platform::engine::EngineSound>()) played.push_back(s->path);
        };
    }
    void TearDown() override {
        modules::visuals::SfxModule::playSound = savedPlayer;
        GameRoomTest::TearDown();
    }

    /// A room with a floor on row 8, the hero's start on (2, 7), a probe (id 7) and a recorder
    /// (id 8), and a right door on (15, 7).
    std::shared_ptr<MapNode> cave(const std::string& name = "cave") {
        auto node = room(name, roomMap({tileLayer("ground", floorRow(8)),
                                        objectLayer("o", {tileObject(1, PLAYER, 32, 112), tileObject(7, ROOM_PROBE, 80, 112),
                                                          tileObject(8, RECORDER, 96, 112),
                                                          tileObject(9, DOOR_RIGHT, 240, 112)})}));
        rooms.push_back(node);
        return node;
    }
    std::shared_ptr<MapNode> hall() {
        auto node = room("hall", roomMap({tileLayer("ground", floorRow(8)),
                                          objectLayer("o", {tileObject(1, PLAYER, 16, 112), tileObject(2, DOOR_LEFT, 0, 112)})}));
        rooms.push_back(node);
        return node;
    }
    RoomProbe& probe() const { return *game->guids.at(7)->getFast<RoomProbe>(); }
    int resets() const { return static_cast<int>(std::count(probe::calls.begin(), probe::calls.end(), "onReset:8")); }
    /// Runs frames until no fade is under way (at most two seconds).
    void settle() {
        for (int i = 0; i < 100 && (game->fadingOverlayAlpha->active || game->fadingOverlay->visible); ++i) frame();
    }

    std::vector<std::shared_ptr<MapNode>> rooms;
    std::vector<std::string> played;
    modules::visuals::SfxModule::SoundPlayer savedPlayer;
};

// A death brings the room back as the hero last entered it (its leave state); a restart brings it
// back as built (its clean state), both with the global state of the last checkpoint.
TEST_F(DeathRestartTest, ADeathRestoresTheLeaveStateAndARestartTheCleanState) {
    auto first = cave();
    auto other = hall();
    game->loadMap(first);
    frame();
    // Changed, then left and entered again: the leave state holds value 3 and kept 4.
    probe().value = 3;
    probe().kept = 4;
    game->warp(other, 2, 7, true);
    advance(1.0);
    game->warp(first, 5, 7, true);
    advance(1.0);
    ASSERT_EQ(probe().value, 3);
    ASSERT_EQ(probe().kept, 4);
    const auto entered = heroCell();

    struct Case {
        const char* what;
        bool restart;
        int value;
        std::pair<int, int> hero;
    };
    const Case cases[] = {
        {"death: as entered last", false, 3, entered},
        {"restart: as built, the hero on the start", true, 0, {2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe().value = 8;
        probe().kept = 8;
        game->player->grid->setPos(10, 7);
        probe::calls.clear();
        if (c.restart)
            game->onRestartClick();
        else
            game->die();
        EXPECT_TRUE(game->reloading);
        EXPECT_FALSE(game->player->active) << "the hero waits out the fade";
        advance(0.2);
        EXPECT_EQ(probe().value, 8) << "nothing changes before the screen is covered";
        advance(0.24);
        EXPECT_FALSE(game->reloading);
        EXPECT_TRUE(game->player->active);
        EXPECT_EQ(probe().value, c.value);
        EXPECT_EQ(probe().kept, 4) << "the global state of the last checkpoint";
        EXPECT_EQ(heroCell(), c.hero);
        EXPECT_EQ(resets(), 1) << "the objects hear of the reload once, a frame later";
        EXPECT_EQ(game->fadingOverlay->get_color(), 0x1C374E);
        settle();
    }
    EXPECT_EQ(first->local, nullptr) << "a restart forgets the leave state";
}

// Which death and restart requests are acted on: one reload at a time, none while a fade shows.
TEST_F(DeathRestartTest, OnlyOneReloadRunsAndFadesOnScreenHoldRequestsBack) {
    game->loadMap(cave());
    frame();
    enum Act { DIE, RESTART };
    struct Case {
        const char* what;
        std::vector<Act> first;  // before the first frame
        std::vector<Act> later;  // 0.2 s on, while the first fade covers the screen
        int reloads;
        int sounds;
    };
    const Case cases[] = {
        {"a death", {DIE}, {}, 1, 0},
        {"repeated deaths count once", {DIE, DIE, DIE}, {DIE}, 1, 0},
        {"a restart during the death fade", {DIE}, {RESTART}, 1, 0},
        {"a restart", {RESTART}, {}, 1, 1},
        {"a second restart during the restart fade", {RESTART}, {RESTART}, 1, 1},
        {"a death during the restart fade", {RESTART}, {DIE}, 1, 1},
        {"a death and a restart in one frame", {DIE, RESTART}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe::calls.clear();
        played.clear();
        auto act = [&](Act a) { a == DIE ? game->die() : game->onRestartClick(); };
        for (Act a : c.first) act(a);
        advance(0.2);
        for (Act a : c.later) act(a);
        advance(0.6);
        settle();
        frame();
        EXPECT_EQ(resets(), c.reloads);
        EXPECT_EQ(static_cast<int>(played.size()), c.sounds);
        if (!played.empty()) {
            EXPECT_EQ(played.front().rfind("assets/sfx/reset", 0), 0u) << played.front();
        }
        EXPECT_FALSE(game->reloading);
        EXPECT_TRUE(game->player->active);
    }
    // Another fade on screen (a fade in) holds back both.
    game->fadeScreen(0x000000, {}, 0.5, true);
    game->die();
    game->onRestartClick();
    EXPECT_FALSE(game->reloading);
    EXPECT_TRUE(game->player->active);
}

// A fade asked for in the same frame (a warp that finds no cell for the hero) is not on screen
// yet: a restart then rides on it instead of waiting forever for a fade of its own.
TEST_F(DeathRestartTest, ARestartRequestedWithAFadeJustAskedForFollowsThatFade) {
    game->loadMap(cave());
    frame();
    int warpFades = 0;
    game->fadeScreen(0x000000, platform::core::Callback<>([&] { ++warpFades; }), 0.2);
    game->player->grid->setPos(12, 7);
    probe().value = 5;
    game->onRestartClick();
    EXPECT_TRUE(game->reloading);
    advance(0.22);
    EXPECT_EQ(warpFades, 1);
    EXPECT_FALSE(game->reloading);
    EXPECT_EQ(probe().value, 0);
    EXPECT_EQ(heroCell(), std::make_pair(2, 7));
    settle();

    // And a death asked for then is dropped rather than left waiting with the hero frozen.
    game->fadeScreen(0x000000, {}, 0.2);
    game->die();
    EXPECT_FALSE(game->reloading);
    EXPECT_TRUE(game->player->active);
}

// The objects kept across rooms come back as the last checkpoint left them.
TEST_F(DeathRestartTest, TheHeroAndTheSingletonStateComeBackFromTheLastCheckpoint) {
    game->loadMap(cave());
    frame();
    const auto atCheckpoint = heroCell();
    game->player->grid->setPos(9, 7);
    game->player->lock("fire");
    game->player->lock("cutscene");
    game->die();
    advance(0.44);
    EXPECT_EQ(heroCell(), atCheckpoint);
    EXPECT_FALSE(game->player->lockedBy("cutscene"));

    // A checkpoint taken later moves the point of return.
    game->player->grid->setPos(11, 7);
    settle();
    game->checkpoint();
    game->player->grid->setPos(4, 7);
    game->die();
    advance(0.44);
    EXPECT_EQ(heroCell(), std::make_pair(11, 7));
}

// The hero enters through a door: the checkpoint a frame later still sees the slide's hold; a
// death after the slide must not bring that hold back for good.
TEST_F(DeathRestartTest, ADeathAfterADoorTransitLeavesTheHeroFree) {
    auto west = cave("west");
    auto east = hall();
    auto link = std::make_shared<scenes::MapLink>(west, east);
    west->right = link;
    east->left = link;
    game->loadMap(east);
    frame();
    game->player->movement->move(0, 7);
    for (int i = 0; i < 60 && game->activeMap != west; ++i) frame();
    ASSERT_EQ(game->activeMap, west);
    advance(1.0);
    ASSERT_FALSE(game->player->lockedBy("transit"));
    game->die();
    advance(0.44);
    EXPECT_EQ(heroCell(), std::make_pair(15, 7)) << "back on the door as at the checkpoint";
    EXPECT_FALSE(game->player->lockedBy("transit"));
    EXPECT_FALSE(game->player->lockedBy("transit_animation"));
}

TEST_F(DeathRestartTest, CheckpointsStopWhileFinishing) {
    game->checkpoint();
    EXPECT_EQ(game->singletoneReset->get_stream(), nullptr) << "no room yet: nothing to save";

    auto node = cave();
    game->loadMap(node);
    game->finishing = true;
    frame();
    EXPECT_EQ(node->local, nullptr) << "the queued checkpoint is skipped while finishing";
    EXPECT_EQ(game->singletoneReset->get_stream(), nullptr);
    game->finishing = false;
    game->checkpoint();
    EXPECT_NE(node->local, nullptr);
    EXPECT_NE(game->singletoneReset->get_stream(), nullptr);
}

// The end of the game: a 2.0 s fade to the ending that clears in 0.4 s.
TEST_F(DeathRestartTest, FinishFadesTwoSecondsToTheEndingAndClearsInFourTenths) {
    world.assets->put("assets/credits/outro.txt", "");
    world.assets->put("assets/credits/outro2.txt", "");
    for (const bool secret : {false, true}) {
        SCOPED_TRACE(secret ? "secret" : "normal");
        main->set_scene(game);
        frame();
        settle();
        game->finishing = false;
        game->loadMap(cave());
        frame();
        game->gui->setMode(gui::GuiMode::GActive);
        game->finish(secret);
        EXPECT_TRUE(game->finishing);
        EXPECT_EQ(game->isSecret, secret);
        EXPECT_TRUE(game->player->lockedBy("finish"));
        EXPECT_FALSE(main->gui->doUpdate) << "the GUI ignores input";
        EXPECT_EQ(game->fadingOverlay->get_color(), 0x1C374E);
        advance(1.9);
        EXPECT_LT(game->fadingOverlay->alpha, 1.0);
        EXPECT_EQ(main->get_scene(), game) << "not yet covered";
        advance(0.12);
        EXPECT_TRUE(main->gui->doUpdate);
        EXPECT_EQ(game->gui->guiMode, gui::GuiMode::GHidden);
        EXPECT_FALSE(game->player->lockedBy("finish"));
        EXPECT_TRUE(game->finishing) << "until the ending comes back";
        EXPECT_DOUBLE_EQ(game->fadingOverlayAlpha->duration, 0.4);
        frame();
        EXPECT_NE(std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->get_scene()), nullptr) << "the ending plays";
        // A checkpoint now would overwrite the save with the ending's state.
        game->activeMap->local = nullptr;
        game->checkpoint();
        EXPECT_EQ(game->activeMap->local, nullptr);
    }
}

}  // namespace
