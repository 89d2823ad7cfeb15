// The story sequences: chains of cutscene players, played here by ending each player as the
// player does at the end of its script (CutsceneMenu::finish), with the main object's frames in
// between.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/objects/RoomFixture.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "game//MainTestSupport.hpp"
#include "game/Scenes.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/TiledMap.hpp"

namespace {

using platform::engine::EngineScene;
using scenes::CutsceneMenu;
using scenes::GameScene;

// Every test starts on the in-game scene, already current, with the hero at (5, 3) and three empty
// rooms in the world map. The test ends each cutscene player itself with finish(), because every
// story script is a single page that never ends on its own.
class ScenesTest : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        make();
        main->bootReady = true;
        // Two achievements, so the ending tests can check that THE_GAME unlocks only for the
        // normal ending and that FIRST_STEP stays locked either way; an id missing from this list
        // reads as locked.
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("FIRST_STEP"),
                                          std::make_shared<scenes::Achievement>("THE_GAME")};
        // Empty rooms on a tileset picture of their own.
        tilesheet = std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(32, 16));
        roomtest::registerPicture("assets/maps/tileset.png", roomtest::region(tilesheet, 0, 0, 32, 16));
        // The ending tests expect these names: "station" for the normal ending, "8" for the secret
        // one. AnEndingRoomMissingFromTheWorldIsAClearError removes "station" again to force the
        // error.
        for (const char* name : {"start", "station", "8"}) {
            auto room = std::make_shared<scenes::MapNode>(name);
            room->tmx = roomtest::roomMap({});
            scenes::MapMenu::index.set(name, platform::core::Value(room));
        }
        // The hero's sounds and looks are looked up in an (empty) asset layer; each story script
        // is one page, which stands until the test ends the player.
        auto assets = std::make_shared<testsupport::MemoryAssets>();
        for (const char* script : {Scenes::INTRO_SCRIPT, Scenes::CREDITS_SCRIPT, Scenes::OUTRO_SCRIPT,
                                   Scenes::SECRET_OUTRO_SCRIPT})
            assets->put(script, "#PAGE");
        // Installed before makeGameScene, so its AssetAccess::instance() check succeeds and it
        // leaves ownAssets() false; dropGameScene therefore leaves this layer alone, and TearDown
        // removes it itself.
        platform::display::AssetAccess::setInstance(assets);
        // The pictures of the cutscene player's pages.
        for (const char* picture : {"assets/intro/bg.png", "assets/gui/dialog/back.png", "assets/gui/dialog/back_hover.png",
                                    "assets/gui/dialog/next.png", "assets/gui/dialog/next_hover.png"})
            roomtest::registerPicture(picture, roomtest::region(tilesheet, 0, 0, 4, 4));
        // The returned pointer is ignored: GameScene::create sets GameScene::i, which is read
        // next. When no atlas gave a white pixel, ensureWhitePixel adds one here.
        scenetest::makeGameScene();
        game = GameScene::i;
        game->finishing = true;
        game->firstBoot = false;  // a game already under way: no first fade-in
        // The hero away from the corner.
        hero = std::make_shared<objects::ModularEntity>();
        // The hero's own player module becomes the game's player, so the grid module requested
        // from the same entity is the one the endings move.
        game->player = hero->request<modules::PlayerModule>();
        heroGrid = hero->request<modules::base::GridModule>();
        // The normal ending leaves the hero at (5, 3) and the secret ending puts it at (0, 0).
        // Starting away from (0, 0) lets the test tell a move from no move.
        heroGrid->setGrid(5, 3);
        show(game);
    }
    // The order matters: the room and the shared pointers go first, then the static tables. The
    // asset layer is cleared here because dropGameScene only clears a layer it installed itself.
    // dropGameScene runs after MainFixture::TearDown and resets GameScene::i and any white pixel
    // it added.
    void TearDown() override {
        game->map->clear();
        game.reset();
        hero.reset();
        heroGrid.reset();
        scenes::AchievementsMenu::data.clear();
        scenes::MapMenu::index.clear();
        platform::display::AssetAccess::setInstance(nullptr);
        MainFixture::TearDown();
        scenetest::dropGameScene();
        objects::MapLoader::tilesets->clear();
        // Assigned a fresh empty map so no picture registered in SetUp is still there for the next
        // test.
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        tilesheet.reset();
    }

    /// Makes the scene current: the switch is queued and happens in the next frame.
    void show(const std::shared_ptr<EngineScene>& scene) {
        main->set_scene(scene);
        // set_scene only queues the switch, so one frame is needed before the check. The ASSERT
        // inside this void helper only returns from the helper, and the calling test goes on.
        frame();
        ASSERT_EQ(main->get_scene(), scene);
    }
    void frame() { main->update(); }

    /// The cutscene player that is about to become current.
    std::shared_ptr<CutsceneMenu> pendingPlayer() {
        // EXPECT rather than ASSERT, so a missing switch is reported and the test can go on. The
        // cast gives null when the pending scene is not a CutsceneMenu, which callers catch with
        // ASSERT_NE.
        EXPECT_TRUE(main->hasPendingScene());
        return std::dynamic_pointer_cast<CutsceneMenu>(main->pendingScene());
    }

    static bool achieved(const std::string& id) {
        for (const auto& a : scenes::AchievementsMenu::data)
            if (a->id == id) return a->achieved;
        return false;
    }

    std::shared_ptr<GameScene> game;
    std::shared_ptr<objects::ModularEntity> hero;
    std::shared_ptr<modules::base::GridModule> heroGrid;
    std::shared_ptr<platform::engine::AtlasTexture> tilesheet;
};

TEST_F(ScenesTest, CreditsReturnToTheScreenTheyWereOpenedFrom) {
    // Once from a plain scene and once from the in-game scene: the credits must go back to
    // whichever one opened them.
    const std::vector<std::shared_ptr<EngineScene>> origins = {std::make_shared<EngineScene>(), game};
    for (const auto& origin : origins) {
        show(origin);
        Scenes::credits();
        EXPECT_EQ(main->get_scene(), origin) << "the switch waits for the next frame";
        const auto credits = pendingPlayer();
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->scriptPath, "assets/credits/credits_script.txt");
        EXPECT_EQ(credits->backScene, origin);
        EXPECT_FALSE(credits->doneCallback);
        frame();
        EXPECT_EQ(main->get_scene(), credits);
        // finish() does what the end of a script does. The switch back to backScene is queued and
        // appears after the next frame.
        credits->finish();
        frame();
        EXPECT_EQ(main->get_scene(), origin);
    }
}

TEST_F(ScenesTest, IntroAndOutroPlayTheirScriptsAndReturn) {
    const auto pause = std::make_shared<EngineScene>();
    show(pause);
    const auto intro = Scenes::intro(game);
    EXPECT_EQ(pendingPlayer(), intro);
    EXPECT_EQ(intro->scriptPath, "assets/intro/script.txt");
    EXPECT_EQ(intro->backScene, game);
    // A new game sets the completion callback on the returned player; it runs once the switch
    // back to the in-game scene is queued.
    std::shared_ptr<EngineScene> pendingAtCallback;
    // The callback records the pending scene at the moment it runs. Getting game back shows the
    // switch to backScene is queued before the callback runs, not after.
    intro->doneCallback = [this, &pendingAtCallback] { pendingAtCallback = main->pendingScene(); };
    frame();
    intro->finish();
    EXPECT_EQ(pendingAtCallback, game);
    frame();
    EXPECT_EQ(main->get_scene(), game);

    Scenes::outro(pause);
    const auto outro = pendingPlayer();
    ASSERT_NE(outro, nullptr);
    EXPECT_EQ(outro->scriptPath, "assets/credits/outro.txt");
    EXPECT_EQ(outro->backScene, pause);
    EXPECT_FALSE(outro->doneCallback);
    EXPECT_FALSE(achieved("THE_GAME")) << "the outro alone unlocks nothing";
}

// One ending: start is the entry point it runs, script the outro path it plays, room the room
// loaded after the credits, unlocks whether THE_GAME is set, and heroX/heroY the hero's cell
// afterwards.
struct EndingCase {
    const char* label;
    void (*start)();
    const char* script;
    const char* room;
    bool unlocks;
    int heroX, heroY;
};

// Derives from ScenesTest, so each case gets the full fixture: hero at (5, 3), both achievements
// locked, the three rooms.
class EndingTest : public ScenesTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, PlaysTheOutroThenTheCreditsThenTheRoomUnderTheTitleMenu) {
    const EndingCase& c = GetParam();
    c.start();
    EXPECT_EQ(achieved("THE_GAME"), c.unlocks) << "decided when the ending starts, skipped or not";
    EXPECT_FALSE(achieved("FIRST_STEP"));
    const auto outro = pendingPlayer();
    ASSERT_NE(outro, nullptr);
    EXPECT_EQ(outro->scriptPath, c.script);
    // With no back scene, finishing the outro does not return anywhere: it queues the credits
    // player instead, checked next.
    EXPECT_EQ(outro->backScene, nullptr);
    frame();

    outro->finish();
    const auto credits = pendingPlayer();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits, outro);
    EXPECT_EQ(credits->scriptPath, "assets/credits/credits_script.txt");
    EXPECT_EQ(credits->backScene, nullptr);
    frame();
    EXPECT_EQ(game->activeMap, nullptr) << "nothing is loaded before the credits end";

    credits->finish();
    // The credits' end queues the in-game scene and loads the room at once, before any frame; only
    // the title menu waits for a frame.
    EXPECT_EQ(main->pendingScene(), game);
    ASSERT_NE(game->activeMap, nullptr);
    EXPECT_EQ(game->activeMap->name, c.room);
    EXPECT_EQ(heroGrid->rawGridX, c.heroX);
    EXPECT_EQ(heroGrid->rawGridY, c.heroY);
    // The room fades in from white over one second.
    EXPECT_TRUE(game->fadingOverlayAlpha->active);
    EXPECT_EQ(game->fadingOverlay->get_color(), 0xFFFFFF);
    EXPECT_EQ(game->fadingOverlayAlpha->duration, 1.0);
    EXPECT_EQ(game->fadingOverlayAlpha->from, 1.0);
    EXPECT_EQ(game->fadingOverlayAlpha->move, -1.0);
    EXPECT_FALSE(game->fadingOverlayCallback);
    EXPECT_FALSE(game->finishing);
    EXPECT_FALSE(game->mainMenu->shown) << "the title menu waits for the next frame";
    frame();
    EXPECT_EQ(main->get_scene(), game);
    EXPECT_TRUE(game->mainMenu->shown);
    EXPECT_EQ(achieved("THE_GAME"), c.unlocks);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         ::testing::Values(EndingCase{"normal", &Scenes::normalEnding, "assets/credits/outro.txt",
                                                      "station", true, 5, 3},
                                           EndingCase{"secret", &Scenes::secretEnging, "assets/credits/outro2.txt",
                                                      "8", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ScenesTest, AnEndingRoomMissingFromTheWorldIsAClearError) {
    scenes::MapMenu::index.remove("station");
    try {
        Scenes::normalEndingFinish();
        // Reached only when normalEndingFinish returns without throwing.
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Scenes: the world map has no room \"station\"");
    }
    // The failure leaves nothing behind: no scene is queued and no room is loaded.
    EXPECT_FALSE(main->hasPendingScene());
    EXPECT_EQ(game->activeMap, nullptr);
}

}  // namespace
