// A use prompt over the hero's cell after the room came back from a state (a resumed game, a
// death, a restart): the prompt goes when the hero steps off, and the other components of the
// prompt's object see only the contacts the hero's moves raise (a trigger's leave script, a shop
// entry's coin counter).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/SaveManager.hpp"
#include "game/modules/levelBridges/LevelObjectFixture.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/utils/CustomSharedObject.hpp"

using modules::visuals::InteractionVisualModule;

namespace {

using namespace levelobjects;

constexpr int SHOP = 60;

class PromptAfterLoadTest : public LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        registerObject(SHOP, "modules.interactive.ShopEntry", {});
        world.assets->put("assets/scripts/enter.lvs", "setVar(\"ran\", ran + \"enter;\");");
        world.assets->put("assets/scripts/leave.lvs", "setVar(\"ran\", ran + \"leave;\");");
        openStore();
    }
    void TearDown() override {
        SaveManager::so.reset();
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
        LevelObjectTest::TearDown();
    }

    /// Builds the room with the hero starting on (5, 7), where the object stands; lets the
    /// checkpoint of the room's entry and the save that follows it run.
    void enterOnObject(int objectId, TiledProperties properties) {
        resetRan();
        enter(makeRoom("here", {at(1, PLAYER, 5, 7), at(2, objectId, 5, 7, std::move(properties))}));
        frame();
        frame();
        ASSERT_EQ(heroCell(), std::make_pair(5, 7));
    }
    std::shared_ptr<InteractionVisualModule> prompt() const {
        return game->guids.at(2)->getFast<InteractionVisualModule>();
    }
    bool promptVisible() const {
        const auto p = prompt();
        return p->icon && p->icon->visible && inScene(p->renderEnt);
    }
    void resetRan() {
        utils::Scripter::run("assets/none", platform::core::Value());  // makes the host
        utils::Scripter::instance->setVar("ran", platform::core::Value(""));
    }
    std::string ran() const { return utils::Scripter::instance->interp->variables.at("ran").toText(); }
    /// (Re)opens the save store from the files in the test's folder, as a new start does.
    static void openStore() {
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, std::filesystem::current_path().string());
    }
    /// Frames until a death's or restart's fade has covered the screen and cleared again.
    void waitForTheReload() {
        for (int i = 0; i < 200 && (game->reloading || game->fadingOverlayAlpha->active); ++i) frame();
        ASSERT_FALSE(game->reloading);
        frame();
    }

public:
    // The ways back to the state of the room.
    void resume() {
        openStore();
        SaveManager::load();
        frame();
    }
    void die() {
        game->die();
        waitForTheReload();
    }
    void restart() {
        game->onRestartClick();
        waitForTheReload();
        // The hero appears by a warp; this world has no animation whose end would finish it.
        ASSERT_TRUE(game->player->lockedBy("warp"));
        game->player->onWarpFinish();
        frame();
    }
};

struct Return {
    const char* name;
    void (PromptAfterLoadTest::*back)();
    /// The hero is put on his cell by a move that raises the contacts there.
    bool arrivesByAMove;
};

class PromptAfterLoad : public PromptAfterLoadTest, public ::testing::WithParamInterface<Return> {};

TEST_P(PromptAfterLoad, TheTriggersPromptGoesWhenTheHeroStepsOffAndOnlyRaisedContactsRunItsScripts) {
    const Return& r = GetParam();
    enterOnObject(TRIGGER, {{"visual", "assets/objects/key.png"}, {"enterScript", "enter"}, {"leaveScript", "leave"}});
    ASSERT_TRUE(promptVisible());
    step(2);
    ASSERT_FALSE(promptVisible());

    resetRan();
    (this->*r.back)();
    ASSERT_EQ(heroCell(), std::make_pair(5, 7));
    EXPECT_TRUE(promptVisible()) << "the prompt shows over the hero's cell";
    const std::string entered = r.arrivesByAMove ? "enter;" : "";
    EXPECT_EQ(ran(), entered);

    step(1);
    EXPECT_FALSE(promptVisible()) << "the prompt stays after the hero left";
    EXPECT_EQ(ran(), entered + (r.arrivesByAMove ? "leave;" : "")) << "a leave script without its contact";

    // Walking on and off again raises both contacts as ever.
    step(-1);
    EXPECT_TRUE(promptVisible());
    step(-1);
    EXPECT_FALSE(promptVisible());
    EXPECT_EQ(ran(), entered + (r.arrivesByAMove ? "leave;" : "") + "enter;leave;");
}

INSTANTIATE_TEST_SUITE_P(Table, PromptAfterLoad,
                         ::testing::Values(Return{"resumed_game", &PromptAfterLoadTest::resume, false},
                                           Return{"death", &PromptAfterLoadTest::die, false},
                                           Return{"restart", &PromptAfterLoadTest::restart, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The coin counter, shown by other means while the hero stands on a shop entry that had no
// contact since the game resumed, is not taken down as he steps off.
TEST_F(PromptAfterLoadTest, AShopEntryHidesNoCoinCounterItNeverShowed) {
    artefact("Lamp");
    enterOnObject(SHOP, {{"sprite", "assets/objects/key.png"}, {"item", "Lamp"}});
    step(2);
    advance(1.2);
    ASSERT_EQ(game->coinDisplay->alpha, 0.0);

    resume();
    ASSERT_EQ(heroCell(), std::make_pair(5, 7));
    EXPECT_TRUE(promptVisible());
    EXPECT_EQ(game->coinDisplay->alpha, 0.0) << "the shop entry had no contact";
    game->showCoins(false);
    advance(1.2);
    ASSERT_EQ(game->coinDisplay->alpha, 1.0);
    step(1);
    advance(0.5);
    EXPECT_FALSE(promptVisible());
    EXPECT_EQ(game->coinDisplay->alpha, 1.0);

    // A contact the hero's move raises shows and hides the counter as ever.
    step(-1);
    step(-1);
    advance(1.2);
    EXPECT_EQ(game->coinDisplay->alpha, 0.0);
}

}  // namespace
