// The in-game HUD over the in-game scene: the mode machine with the minimal and the full HUD,
// focus and linking, the inventory strip, the diary alert, room icons and the notice queue.
#include "GameSceneGuiFixture.hpp"
#include "game/Progress.hpp"
#include "game/gui/GameGui.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/engine/EngineScene.hpp"

namespace guitest {
namespace {

using gui::GameGui;
using gui::GuiController;
using gui::GuiMode;
using utils::structs::InventoryItem;

// Fixture for the in-game HUD tests. Each helper reads the HUD owned by the current GameScene,
// which SetUp has already made current and stepped once.
class GameGuiTest : public GameSceneGuiTest {
protected:
    // Dereferences game->gui without a check, so every helper assumes SetUp built the scene and
    // its HUD.
    GameGui& hud() { return *game->gui; }
    /// The HUD rebuilt with the setting, back in normal play as the scene's begin leaves it.
    void withMinimal(bool on) {
        // GuiServices::minimalUI returns this member, so it must be set before updateUIState reads
        // it. The frame after setMode runs the deferred calls the frame loop executes, before the
        // test looks at the HUD.
        minimalUI = on;
        hud().updateUIState();
        hud().setMode(GuiMode::GInactive);
        frame();
    }
    // Collects the x of each offset button that is both in the scene and visible, in offsetButtons
    // order. Tests compare whole lists, so order and count both count. With the minimal HUD open
    // the list is {40, 64, 88, 112, 136}: one button every 24 pixels.
    std::vector<double> shownButtonXs() {
        std::vector<double> xs;
        for (const auto& b : hud().offsetButtons)
            if (inGame(b) && b->visible) xs.push_back(b->get_x());
        return xs;
    }
    // True when the button is in the focus controller's active set, so keys and mouse can reach
    // it.
    bool linked(const std::shared_ptr<gui::components::ButtonComponent>& b) {
        return GuiController::isActive(b.get());
    }
};

TEST_F(GameGuiTest, ModesFollowTheTableWithTheMinimalHud) {
    withMinimal(true);
    EXPECT_EQ(hud().guiMode, GuiMode::GInactive);
    EXPECT_TRUE(shownButtonXs().empty()) << "normal play shows only the superbutton";
    EXPECT_TRUE(inGame(hud().superbuttonEnt));
    EXPECT_FALSE(hud().superbutton->get_toggled());

    // Each step names an action and the mode it must leave. The loop also checks that the
    // superbutton shows toggled in every mode except GInactive, and that it stays in the scene
    // throughout.
    struct Step {
        const char* event;
        std::function<void(GameGui&)> act;
        GuiMode expected;
    };
    const Step steps[] = {
        {"superbutton", [](GameGui& g) { g.superbutton->button->click(); }, GuiMode::GActive},
        {"inventory button", [](GameGui& g) { g.onInventoryClick(); }, GuiMode::GInventory},
        {"inventory button again", [](GameGui& g) { g.onInventoryClick(); }, GuiMode::GActive},
        {"superbutton", [](GameGui& g) { g.superbutton->button->click(); }, GuiMode::GInactive},
        {"inventory from normal play", [](GameGui& g) { g.onInventoryClick(); }, GuiMode::GInventory},
        {"superbutton from the inventory", [](GameGui& g) { g.onGuiToggle(); }, GuiMode::GInactive},
    };
    // One loop runs all six steps, so SCOPED_TRACE names the failing step in the message.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.event);
        s.act(hud());
        EXPECT_EQ(hud().guiMode, s.expected);
        EXPECT_EQ(hud().superbutton->get_toggled(), s.expected != GuiMode::GInactive);
        EXPECT_TRUE(inGame(hud().superbuttonEnt));
    }
}

TEST_F(GameGuiTest, TheGuiKeyOpensAndClosesTheHudUnlessTheHeroReads) {
    withMinimal(true);
    // tap spends two frames, down then up, so each tap is one press of the "gui" action the
    // fixture binds to Space.
    tap(KeyCodes::Space);
    EXPECT_EQ(hud().guiMode, GuiMode::GActive);
    tap(KeyCodes::Space);
    EXPECT_EQ(hud().guiMode, GuiMode::GInactive);
    // With the hero locked on a sign, the same key must leave the HUD closed.
    game->player->lock("sign");
    tap(KeyCodes::Space);
    EXPECT_EQ(hud().guiMode, GuiMode::GInactive);
}

TEST_F(GameGuiTest, OpeningShowsTheButtonsAtTheirPlacesAndFocusesTheFirst) {
    withMinimal(true);
    hud().setMode(GuiMode::GActive);
    // The five buttons sit 24 pixels apart from x 40, and the focus lands on fullBtn[0].
    EXPECT_EQ(shownButtonXs(), (std::vector<double>{40, 64, 88, 112, 136}));
    EXPECT_EQ(GuiController::i->hover, hud().fullBtn[0].get()) << "the inventory button";
    EXPECT_FALSE(linked(hud().diary->button)) << "no diary button before showDiary";
    // While the minimal HUD is open the controller is not deselectable, so the pointer leaving a
    // button keeps the focus on it.
    EXPECT_FALSE(GuiController::i->deselectable);

    // showDiary lights the superbutton alert, links the diary button and adds it to the row at 160
    // = 136 + 24.
    hud().showDiary();
    EXPECT_TRUE(hud().superbuttonAlert->visible);
    EXPECT_TRUE(linked(hud().diary->button));
    EXPECT_EQ(shownButtonXs(), (std::vector<double>{40, 64, 88, 112, 136, 160}));

    // The focus stays where it was when that element is still linked.
    GuiController::i->select(hud().fullBtn[3].get());
    hud().setMode(GuiMode::GActive);
    EXPECT_EQ(GuiController::i->hover, hud().fullBtn[3].get());

    // hideDiary undoes all three effects of showDiary.
    hud().hideDiary();
    EXPECT_FALSE(hud().superbuttonAlert->visible);
    EXPECT_FALSE(hud().diary->visible);
    EXPECT_FALSE(linked(hud().diary->button));
}

TEST_F(GameGuiTest, TheFullHudShowsTheButtonsInNormalPlayWithTheMouseOnly) {
    withMinimal(false);
    // With no superbutton the row starts at 16, one 24-pixel step left of the minimal layout.
    EXPECT_EQ(shownButtonXs(), (std::vector<double>{16, 40, 64, 88, 112}));
    EXPECT_FALSE(inGame(hud().superbuttonEnt));
    // Normal play with the full HUD leaves the controller in mouse mode, deselectable and with
    // nothing focused.
    EXPECT_TRUE(GuiController::i->mouseMode);
    EXPECT_TRUE(GuiController::i->deselectable);
    EXPECT_EQ(GuiController::i->hover, nullptr);
    // The inventory strip sits 24 pixels right of the inventory button at 16.
    EXPECT_EQ(hud().inventoryEnt->get_x(), 40);
    // Opening the full HUD moves no button; it only puts the focus on the inventory button.
    hud().setMode(GuiMode::GActive);
    EXPECT_EQ(shownButtonXs(), (std::vector<double>{16, 40, 64, 88, 112}));
    EXPECT_EQ(GuiController::i->hover, hud().fullBtn[0].get());
}

TEST_F(GameGuiTest, ChangingTheSettingHidesTheHudUntilTheSceneBeginsAgain) {
    withMinimal(true);
    hud().setMode(GuiMode::GActive);
    auto menu = std::make_shared<platform::engine::EngineScene>();
    main->set_scene(menu);
    frame();
    minimalUI = false;
    // The setting changes while another scene is current: the HUD goes to GHidden and every full
    // button leaves the game scene.
    hud().updateUIState();
    EXPECT_EQ(hud().guiMode, GuiMode::GHidden);
    for (const auto& b : hud().full) EXPECT_FALSE(inGame(b));
    // Making the game current again and stepping one frame runs its begin. That brings the HUD
    // back to GInactive with the full layout starting at 16.
    main->set_scene(game);
    frame();
    EXPECT_EQ(hud().guiMode, GuiMode::GInactive);
    EXPECT_EQ(shownButtonXs(), (std::vector<double>{16, 40, 64, 88, 112}));
}

TEST_F(GameGuiTest, ACutsceneLockStopsEveryHandler) {
    withMinimal(true);
    // With the lock set, neither the toggle nor the inventory handler changes the mode.
    game->cutsceneLock = true;
    hud().onGuiToggle();
    hud().onInventoryClick();
    EXPECT_EQ(hud().guiMode, GuiMode::GInactive);
}

TEST_F(GameGuiTest, TheInventoryStripShowsKeysAndArtefactsInTheirSlots) {
    withMinimal(true);
    auto display = utils::ImageUtil::stamp("assets/gui/btn_map.png");  // a 14 x 14 picture
    // The artefact record carries the stamped picture, which the strip draws in slot 3.
    auto record = std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr, display);
    // Slots 1 and 2 stay empty and add nothing to the strip.
    Progress::inventory->items[0] = InventoryItem::TKey();
    Progress::inventory->items[3] = InventoryItem::TArtefact(record);
    hud().onInventoryClick();
    ASSERT_EQ(hud().guiMode, GuiMode::GInventory);
    EXPECT_TRUE(inGame(hud().inventoryEnt));
    // In GInventory the strip is in the scene and only the inventory button stays shown.
    EXPECT_EQ(hud().inventoryEnt->get_x(), 64) << "24 pixels right of the inventory button";
    EXPECT_EQ(shownButtonXs(), (std::vector<double>{40}));
    ASSERT_EQ(hud().inventory->_count, 3) << "the background, the key, the artefact";
    const auto& members = hud().inventory->_graphics;
    EXPECT_EQ(members[1]->x, 3);  // (14 - 8) / 2 in slot 0
    EXPECT_EQ(members[1]->y, 1);  // (14 - 12) / 2
    EXPECT_EQ(members[2]->x, 54);  // slot 3
    // The artefact keeps the full 14-pixel width of its picture.
    EXPECT_EQ(members[2]->width, 14);

    Progress::inventory->items[0].reset();
    // Two clicks close and reopen the strip, which is rebuilt from the slots: with slot 0 emptied,
    // only the background and the artefact remain.
    hud().onInventoryClick();
    hud().onInventoryClick();
    EXPECT_EQ(hud().inventory->_count, 2) << "redrawn from the slots";
}

TEST_F(GameGuiTest, ARoomThemeReplacesTheIconsItHasAndKeepsTheOthers) {
    // An empty file is put at theme/btn_map.png, and the atlas already holds a 12 x 12 frame under
    // that id. updateUI("theme") takes that themed map icon. btn_restart has nothing in the theme
    // folder and keeps the idle picture it had.
    assets->put("theme/btn_map.png", "");
    const auto before = hud().appearanceChangers["btn_restart"]->idle;
    hud().updateUI("theme");
    EXPECT_EQ(hud().appearanceChangers["btn_map"]->idle->width, 12);
    EXPECT_EQ(hud().appearanceChangers["btn_restart"]->idle, before);
    EXPECT_EQ(hud().themeFolder, "theme");
}

class NoticeTest : public GameGuiTest {
protected:
    void notice(const std::string& text, bool withHandler, const char* sfx) {
        platform::core::Callback<> handler;
        // The handler captures the text by value, so each click records which notice ran. Notices
        // without a handler get a default Callback.
        if (withHandler) handler = platform::core::Callback<>([this, text] { calls.push_back("clicked:" + text); });
        hud().showNotice(text, handler, sfx ? std::optional<std::string>(sfx) : std::nullopt);
    }
    /// Frames until the shown notice changes (or a limit).
    int framesUntilNoticeIs(const std::string& text, int limit = 800) {
        // Returns the frames stepped: 0 if the text already shows, limit if it never does. A
        // timeout then fails the EXPECT with a large count instead of hanging.
        int n = 0;
        while (!(hud().noticeShown() && hud().noticeTextRaw == text) && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
};

TEST_F(NoticeTest, ThreeNoticesInOneFrameAppearOneAfterAnother) {
    // Only "one" shows at once and plays its sound; "two" and "three" wait in the queue in arrival
    // order.
    notice("one", true, "achievement");
    notice("two", false, "diary");
    notice("three", true, nullptr);
    EXPECT_TRUE(hud().noticeShown());
    EXPECT_EQ(hud().noticeTextRaw, "one");
    EXPECT_EQ(hud().noticeQueue, (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"cached:achievement"}));

    // In 1 s, stands 4 s, out 1 s: the next one follows about six seconds later.
    const int wait = framesUntilNoticeIs("two");
    // 360 frames is six seconds at 60 frames per second; the test allows 4 frames either way.
    EXPECT_NEAR(wait, 360, 4);
    // A queued notice plays its sound when it appears, not when it is queued.
    EXPECT_EQ(sounds.back(), "cached:diary");
    hud().useNotice(true);  // no handler: only removed
    EXPECT_FALSE(hud().noticeShown());
    EXPECT_TRUE(calls.empty());
    // Once the shown notice is used, the next appears within two frames, without the six-second
    // wait.
    EXPECT_LE(framesUntilNoticeIs("three"), 2);
    hud().useNotice(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"clicked:three"}));
    // After five more frames nothing is shown and the queue is empty: a used notice does not come
    // back.
    frames(5);
    EXPECT_FALSE(hud().noticeShown());
    EXPECT_TRUE(hud().noticeQueue.empty());
}

TEST_F(NoticeTest, TheBannerSlidesToItsPlaceAndItsClickAreaRunsTheHandler) {
    notice("hello", true, nullptr);
    const auto& graphic = *hud().noticeEnt->get_graphic();
    // 62 frames cover the one-second slide-in at 60 frames per second, with two to spare.
    frames(62);
    const auto* list = dynamic_cast<const render::ExtGraphiclist*>(&graphic);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->y, 31);
    const int w = hud().noticeText->width;
    // Centred across 256: subtract the two 9-pixel ends (notice_left and notice_right in the
    // fixture) and the text width, then halve.
    EXPECT_EQ(hud().noticeEnt->get_x(), (256 - 2 * 9 - w) * 0.5);
    // The click area reaches 10 pixels past the banner on each side: x - 10, and a width of text
    // plus both 9-pixel ends plus 20. It starts at y 21, 10 above the banner's 31, and is 46 tall.
    EXPECT_EQ(*hud().noticeButton->rect,
              (platform::display::Rect{hud().noticeEnt->get_x() - 10, 21, w + 18.0 + 20, 46}));
    EXPECT_TRUE(GuiController::isActive(hud().noticeButton.get()));
    // One click runs the handler, hides the notice and takes its button out of the controller's
    // active set.
    hud().noticeButton->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"clicked:hello"}));
    EXPECT_FALSE(hud().noticeShown());
    EXPECT_FALSE(GuiController::isActive(hud().noticeButton.get()));
}

TEST_F(NoticeTest, AQueuedNoticeWaitsWhileAMenuIsCurrent) {
    notice("first", false, nullptr);
    notice("second", false, nullptr);
    auto menu = std::make_shared<platform::engine::EngineScene>();
    main->set_scene(menu);
    frame();
    // With another scene current, using the shown "first" removes it but does not bring up
    // "second"; that one stays queued through 30 frames.
    hud().useNotice(false);
    frames(30);
    EXPECT_FALSE(hud().noticeShown());
    EXPECT_EQ(hud().noticeQueue.size(), 1u) << "never dropped";
    main->set_scene(game);
    // Once the game is current again, "second" shows within three frames.
    EXPECT_LE(framesUntilNoticeIs("second"), 3);
}

TEST_F(NoticeTest, UsingNoNoticeDoesNothing) {
    // With nothing shown, using a notice in either form changes nothing and runs no handler.
    hud().useNotice(true);
    hud().useNotice(false);
    EXPECT_FALSE(hud().noticeShown());
    EXPECT_TRUE(calls.empty());
}

}  // namespace
TEST_F(GameGuiTest, ANoticeLeavesRemovalsQueuedByOthersToTheScenesOwnListUpdate) {
    // An object that leaves the scene in the middle of its step and announces an achievement
    // there: its removal must wait for the scene, not be applied by the notice.
    auto leaving = std::make_shared<platform::engine::EngineEntity>();
    // updateLists makes the entity a member of the scene; the following remove only asks for its
    // removal.
    game->add(leaving);
    game->updateLists();
    game->remove(leaving);
    // Called outside any frame, as from an object's own step. Afterwards the entity must still
    // name the game as its scene, so showNotice did not apply the pending removals.
    hud().showNotice("First");
    EXPECT_EQ(leaving->get_scene(), game.get());
    EXPECT_TRUE(hud().noticeShown());
    hud().showNotice("Second");
    // Without a frame in between, the second notice goes to the queue.
    EXPECT_EQ(hud().noticeQueue, std::vector<std::string>{"Second"}) << "the first counts as shown at once";
    // The scene's own list update in the next frame applies the removal, and the notice entity is
    // in the scene after it.
    frame();
    EXPECT_EQ(leaving->get_scene(), nullptr);
    EXPECT_TRUE(inGame(hud().noticeEnt));
}

}  // namespace guitest
