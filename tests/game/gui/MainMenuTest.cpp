// The title menu and the new-game popup over the in-game scene: entries and their actions with
// keys and the mouse, the hero's lock, the popup's layer and its closing by a scene switch.
#include <algorithm>

#include "GameSceneGuiFixture.hpp"
#include "game/Controls.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/gui/MainMenuButton.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace guitest {
namespace {

using gui::GuiController;
using gui::MainMenu;
using gui::MainMenuButton;
using gui::NewGameConfirmation;

class MainMenuTest : public GameSceneGuiTest {
protected:
    // The fixture's game scene owns the title menu.
    MainMenu& menu() { return *game->mainMenu; }
    // Valid only for n 0 to 4; `gui[5]` and `gui[6]` are other elements.
    MainMenuButton& entry(int n) { return static_cast<MainMenuButton&>(*menu().gui[n]); }
    gui::ISelectable* focus() const { return GuiController::i->hover; }
    // Mouse input arrives in screen pixels, so logical coordinates are scaled by the screen zoom;
    // at scaleX 2, (20,32) becomes (40,64). Move, press and release each get their own frame, so
    // the controller sees hover, press and release in separate steps.
    void clickAt(double x, double y) {
        const double zoom = platform::engine::EngineGlobals::screen().scaleX;
        EngineInput::mouseMove(x * zoom, y * zoom);
        frame();
        EngineInput::mouseDown(0);
        frame();
        EngineInput::mouseUp(0);
        frame();
    }
};

TEST_F(MainMenuTest, EntriesStandOneUnderTheOtherWithFullWidthHitboxes) {
    ASSERT_EQ(menu().gui.size(), 7u);
    ASSERT_EQ(menu().buttons.size(), 5u);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(entry(n).get_x(), 210);
        // Entry 4 lands at 16 + 44 = 60.
        EXPECT_EQ(entry(n).get_y(), 16 + 11 * n);
        // The hit box spans the whole 256-wide row and is 10 high, leaving a 1-pixel gap to the
        // next entry's row.
        EXPECT_EQ(*entry(n).button->rect, (platform::display::Rect{0, 16.0 + 11 * n, 256, 10}));
        EXPECT_EQ(entry(n).get_layer(), 1);
        // The label ends on the entity's x.
        EXPECT_EQ(entry(n).light->x, -entry(n).light->width);
        // The dark label is drawn 5 pixels further right.
        EXPECT_EQ(entry(n).dark->x, 5 - entry(n).dark->width);
    }
    EXPECT_EQ(entry(0).textId, "#START_NEW_GAME");
    EXPECT_EQ(entry(4).textId, "#START_EXIT");
    EXPECT_EQ(menu().gui[5]->get_layer(), 5);
    EXPECT_EQ(menu().gui[6]->get_y(), 118);
}

TEST_F(MainMenuTest, ShowHoldsTheHeroAndFocusesContinueAndContinueLetsGo) {
    menu().show();
    // One frame lets the additions to the scene take effect before `inGame` is checked.
    frame();
    for (const auto& e : menu().gui) EXPECT_TRUE(inGame(e));
    EXPECT_TRUE(menu().shown);
    EXPECT_TRUE(game->player->lockedBy("main_menu"));
    EXPECT_FALSE(GuiController::i->mouseMode);
    EXPECT_EQ(focus(), menu().buttons[1].get());
    EXPECT_TRUE(entry(1).arrow->visible);
    // The focused entry's light label moves 5 right, like the dark one.
    EXPECT_EQ(entry(1).light->x, 5 - entry(1).light->width);

    tap(KeyCodes::X);  // jump clicks the focused entry: continue
    // The extra frame lets the removals from the scene take effect.
    frame();
    EXPECT_FALSE(menu().shown);
    for (const auto& e : menu().gui) EXPECT_FALSE(inGame(e));
    EXPECT_FALSE(game->player->lockedBy("main_menu"));
    EXPECT_TRUE(GuiController::i->mouseMode);
}

TEST_F(MainMenuTest, KeysMoveDownTheEntriesAndTheArrowNudgesEveryHalfSecond) {
    menu().show();
    frame();
    tap(KeyCodes::Down);
    EXPECT_EQ(focus(), menu().buttons[2].get());
    EXPECT_FALSE(entry(1).arrow->visible);
    EXPECT_EQ(entry(1).light->x, -entry(1).light->width);

    auto& arrow = *entry(2).arrow;
    std::vector<double> xs;
    for (int k = 0; k < 4; ++k) {
        // 31 frames at 1/60 s is about 0.517 s, just past half a second, so each sample falls in
        // the next phase: 8, 9, 8, 9.
        frames(31);
        xs.push_back(arrow.x);
    }
    EXPECT_EQ(xs, (std::vector<double>{8, 9, 8, 9}));
}

TEST_F(MainMenuTest, APressShowsTheDarkLabelUntilReleasedOutside) {
    menu().show();
    frame();
    auto& e = entry(1);
    // Called directly, not through the controller.
    e.onPress();
    EXPECT_TRUE(e.dark->visible);
    EXPECT_FALSE(e.light->visible);
    e.onReleaseOutside();
    EXPECT_FALSE(e.dark->visible);
    EXPECT_TRUE(e.light->visible);
    EXPECT_FALSE(e.arrow->visible);
}

TEST_F(MainMenuTest, NewGameAsksFirstNoReturnsToTheEntryYesResetsAndHidesTheMenu) {
    menu().show();
    frame();
    // Up moves focus from continue (entry 1) to new game (entry 0).
    tap(KeyCodes::Up);
    ASSERT_EQ(focus(), menu().buttons[0].get());
    tap(KeyCodes::X);
    ASSERT_TRUE(NewGameConfirmation::shown);
    auto& popup = *NewGameConfirmation::i;
    frame();
    for (const auto& e : popup.gui) EXPECT_TRUE(inGame(e));
    EXPECT_EQ(focus(), popup.buttons[0].get()) << "the no button first";
    // Left reaches yes, right leads back to no.
    tap(KeyCodes::Left);
    EXPECT_EQ(focus(), popup.buttons[1].get());
    tap(KeyCodes::Right);
    EXPECT_EQ(focus(), popup.buttons[0].get());

    tap(KeyCodes::X);  // no
    EXPECT_FALSE(NewGameConfirmation::shown);
    EXPECT_TRUE(menu().shown);
    EXPECT_EQ(focus(), menu().buttons[0].get()) << "the focus saved with the layer";
    // No is pressed, so `resetProgress` is not recorded.
    EXPECT_TRUE(calls.empty());
    frame();
    for (const auto& e : popup.gui) EXPECT_FALSE(inGame(e));

    // Focus is back on new game, so jump reopens the popup; left then reaches yes.
    tap(KeyCodes::X);  // new game again
    tap(KeyCodes::Left);
    tap(KeyCodes::X);  // yes
    EXPECT_EQ(calls, (std::vector<std::string>{"resetProgress"}));
    EXPECT_FALSE(NewGameConfirmation::shown);
    EXPECT_FALSE(menu().shown);
    EXPECT_FALSE(game->player->lockedBy("main_menu"));
    EXPECT_FALSE(popup.resetClickHandler) << "hide clears the handler";
}

TEST_F(MainMenuTest, AConfirmationAfterTheMenuHasGoneRunsNoMenuCode) {
    menu().show();
    frame();
    // The menu is hidden by continue between the popup's first hide and its second show.
    menu().onNewGameClick();
    NewGameConfirmation::hide();
    menu().onContinueClick();
    NewGameConfirmation::show();
    NewGameConfirmation::i->onAccept();
    // The reset still runs, yet the menu stays hidden: the click handler from the earlier new-game
    // click was cleared by the hide.
    EXPECT_EQ(calls, (std::vector<std::string>{"resetProgress"}));
    EXPECT_FALSE(menu().shown);
}

TEST_F(MainMenuTest, TheMouseClicksAnEntryAnywhereOnItsRow) {
    menu().show();
    frame();
    GuiController::i->mouseMode = true;
    // x 20 is far left of the entry's x of 210; y 32 lies inside row 1 (27 to 37).
    clickAt(20, 16 + 11 * 1 + 5);  // far left of the continue row
    EXPECT_FALSE(menu().shown);
}

TEST_F(MainMenuTest, AnEntryActsOnTheReleaseOfItsSelectableEvenWhenDisabled) {
    menu().show();
    frame();
    auto& e = entry(1);
    e.button->enabled = false;  // a disabled selectable still releases; only onClick is withheld
    e.onPress();
    e.button->click();
    EXPECT_FALSE(menu().shown) << "continue ran on the release";
    EXPECT_FALSE(e.dark->visible);
    EXPECT_TRUE(e.light->visible);
}

TEST_F(MainMenuTest, ASecondShowAddsNothingAndBuildsAFreshLayer) {
    menu().show();
    frame();
    const auto layers = GuiController::i->layers.size();
    // The second show must cope with a controller emptied of layers while the menu is still marked
    // shown.
    GuiController::i->clear();  // as a scene switch does
    menu().show();
    frame();
    const auto all = game->getAll();
    // The elements are added only once.
    EXPECT_EQ(std::count(all.begin(), all.end(), menu().gui[0]), 1);
    // The rebuilt layer stack has the same depth as after the first show.
    EXPECT_EQ(GuiController::i->layers.size(), layers);
    EXPECT_EQ(focus(), menu().buttons[1].get());
}

TEST_F(MainMenuTest, SettingsLeavesTheMenuMarkedShown) {
    menu().show();
    frame();
    // Without an options screen, the click changes neither the menu flag nor the scene.
    scenes::OptionsMenu::i = nullptr;
    menu().onSettingsClick();  // no settings screen: nothing happens
    EXPECT_TRUE(menu().shown);
    EXPECT_EQ(main->get_scene(), game);
}

TEST_F(MainMenuTest, AMenuHotKeyClosesThePopupBeforeTheSceneChanges) {
    NewGameConfirmation::show();
    frame();
    auto& popup = *NewGameConfirmation::i;
    auto other = std::make_shared<platform::engine::EngineScene>();
    // `activateScene` closes the popup before it switches scenes.
    Controls::activateScene(other);
    EXPECT_FALSE(NewGameConfirmation::shown);
    frame();
    for (const auto& e : popup.gui) EXPECT_EQ(e->get_scene(), nullptr);
}

TEST_F(MainMenuTest, HidingThePopupAfterTheSceneChangedTakesItFromItsOwnScene) {
    NewGameConfirmation::show();
    frame();
    auto& popup = *NewGameConfirmation::i;
    auto other = std::make_shared<platform::engine::EngineScene>();
    // The popup stays open and its elements remain in the game scene.
    main->set_scene(other);  // a switch that does not close the popup first
    frame();
    // Hide has to remove the elements from the scene they were added to, not from the current one.
    NewGameConfirmation::hide();
    frame();
    main->set_scene(game);
    frame();
    for (const auto& e : popup.gui) EXPECT_EQ(e->get_scene(), nullptr) << "nothing left behind in the game";
    // A second show while shown changes nothing; a hide while hidden pops no layer.
    NewGameConfirmation::show();
    const auto layers = GuiController::i->layers.size();
    NewGameConfirmation::show();
    EXPECT_EQ(GuiController::i->layers.size(), layers);
    NewGameConfirmation::hide();
    NewGameConfirmation::hide();
    EXPECT_EQ(GuiController::i->layers.size(), layers - 1);
}

TEST_F(MainMenuTest, ExitTracesAndEndsWithCodeZero) {
    int code = -1;
    std::vector<std::string> lines;
    // The exit code and the trace lines are captured instead of ending the process or printing.
    platform::display::SystemServices::setExitHandler([&](int c) { code = c; });
    platform::core::TraceLog::setOutput(
        [&](const platform::core::Value& v, const platform::core::TracePosition*) { lines.push_back(v.toText()); });
    menu().onExitClick();
    // Both hooks are cleared right after the call, before the checks.
    platform::display::SystemServices::setExitHandler({});
    platform::core::TraceLog::setOutput({});
    EXPECT_EQ(code, 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "onExitClick"), lines.end());
}

}  // namespace
}  // namespace guitest
