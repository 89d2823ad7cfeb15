// The focus controller: keyboard moves along the links, mouse focus, press and click, the click
// sound, deactivation, modal layers, and the automatic switch between the two modes.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "GuiFixture.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/utils/SfxCache.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace guitest {
namespace {

using gui::GuiController;
using gui::GuiLinker;
using utils::structs::Direction;

/// Two rows: A B C on top, D E below, linked and activated by the linker.
class GridTest : public GuiTest {
protected:
    // A, B and C are 20 x 10 boxes on the row y 0 at x 0, 40 and 80; D and E sit at y 30 at x 20
    // and 60. The map is ordered by name, so the linker receives A to E in that order and builds
    // every link from these positions.
    void SetUp() override {
        GuiTest::SetUp();
        for (const auto& [name, x, y] : std::vector<std::tuple<std::string, double, double>>{
                 {"A", 0, 0}, {"B", 40, 0}, {"C", 80, 0}, {"D", 20, 30}, {"E", 60, 30}})
            probes.emplace(name, Probe(name, x, y, 20, 10, log));
        GuiLinker::begin();
        for (const auto& [name, probe] : probes) GuiLinker::buttons->push_back(probe.box);
        GuiLinker::end();
    }
    // The probe's selectable, as the controller sees it.
    gui::ISelectable* at(const std::string& name) { return probes.at(name).sel(); }
    // Name of the focused probe, or "-" when the controller focuses none of them.
    std::string focused() {
        for (const auto& [name, probe] : probes)
            if (probe.sel() == controller->hover) return name;
        return "-";
    }
    std::map<std::string, Probe> probes;
};

TEST_F(GridTest, DirectionKeysFollowTheLinks) {
    // Each case starts from a fresh keyboard focus and taps one key. Edges keep the focus: C right
    // stays C, and A left or up stays A.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"A", KeyCodes::Right, "B"}, {"B", KeyCodes::Right, "C"}, {"C", KeyCodes::Right, "C"},
        {"A", KeyCodes::Left, "A"},  {"A", KeyCodes::Up, "A"},    {"A", KeyCodes::Down, "D"},
        {"B", KeyCodes::Down, "D"},  {"C", KeyCodes::Down, "E"},  {"D", KeyCodes::Up, "A"},
        {"E", KeyCodes::Up, "B"},    {"D", KeyCodes::Right, "E"}, {"E", KeyCodes::Left, "D"},
        {"D", KeyCodes::Left, "A"},
    };
    for (const auto& [start, key, expected] : cases) {
        controller->activateKeyboardMode(at(start));
        tap(key);
        EXPECT_EQ(focused(), expected) << start << " key " << key;
        // A direction key in keyboard mode never switches to mouse mode.
        EXPECT_FALSE(controller->mouseMode);
    }
}

TEST_F(GridTest, HeldKeyRepeatsAfterTheRepeatTime) {
    // A held key moves once on the frame it goes down, holds on the next frame, and moves again
    // only after waitRepeat.
    controller->activateKeyboardMode(at("A"));
    EngineInput::keyDown(KeyCodes::Right);
    frame();
    EXPECT_EQ(focused(), "B");
    frame();
    EXPECT_EQ(focused(), "B") << "no repeat before the repeat time";
    waitRepeat();
    frame();
    EXPECT_EQ(focused(), "C");
}

TEST_F(GridTest, SelectHandlerSeesTheDirectionOfTheMove) {
    std::vector<std::optional<Direction>> seen;
    // The handler reads selectionVector during onSelect; after the move the controller clears it
    // again.
    probes.at("D").box->onSelect.add([&] { seen.push_back(controller->selectionVector); });
    controller->activateKeyboardMode(at("A"));
    tap(KeyCodes::Down);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Direction::Down);
    EXPECT_FALSE(controller->selectionVector.has_value());
    controller->activateKeyboardMode(at("E"));
    tap(KeyCodes::Left);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], Direction::Left);
}

TEST_F(GridTest, PadInputTakesOverFromTheMouseMovesAndClicks) {
    // Joystick 0 is connected and automatic mode change is on. The pointer rests outside every
    // box, so the controller starts in mouse mode with nothing focused.
    auto& pad = EngineInput::joystick(0);
    pad.setConnected(true);
    controller->canAutochangeMode = true;
    mouseAt(200, 100);
    frame();
    ASSERT_TRUE(controller->mouseMode);
    ASSERT_EQ(focused(), "-");

    // One frame with the stick right switches to keyboard mode, focuses the first activated
    // element (A) and moves it right to B.
    pad.setAxis(0, 1.0);   // stick right
    frame();
    EXPECT_FALSE(controller->mouseMode);
    EXPECT_EQ(focused(), "B") << "the first activated element got the focus, the stick moved it right";
    // The axis goes back to 0 between moves so each push counts as a new press, not a held repeat.
    pad.setAxis(0, 0);
    frame();
    pad.setAxis(1, 1.0);   // stick down
    frame();
    EXPECT_EQ(focused(), "D");
    pad.setAxis(1, 0);
    frame();

    log.clear();
    // JOY_A presses on down and clicks on up, like the jump key, with one click sound.
    pad.buttonDown(Controls::JOY_A);
    frame();
    pad.buttonUp(Controls::JOY_A);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"D:press", "D:click"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));
}

TEST_F(GridTest, LeftRightLockedStillMovesVertically) {
    // With left and right disabled, right leaves A focused while down still reaches D.
    controller->leftRightAllowed = false;
    controller->activateKeyboardMode(at("A"));
    tap(KeyCodes::Right);
    EXPECT_EQ(focused(), "A");
    tap(KeyCodes::Down);
    EXPECT_EQ(focused(), "D");
}

TEST_F(GridTest, JumpPressesAndClicksTheFocusedElementWithTheClickSound) {
    controller->activateKeyboardMode(at("B"));
    log.clear();
    EngineInput::keyDown(KeyCodes::X);
    // Down alone only presses and sets pressed; the release clicks, clears pressed and plays the
    // click sound.
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"B:press"}));
    EXPECT_EQ(controller->pressed, at("B"));
    EngineInput::keyUp(KeyCodes::X);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"B:press", "B:click"}));
    EXPECT_EQ(controller->pressed, nullptr);
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));

    // Press and release within one frame press and click in the same step.
    log.clear();
    // Down and up in the same frame still give both press and click, in that order.
    EngineInput::keyDown(KeyCodes::X);
    EngineInput::keyUp(KeyCodes::X);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"B:press", "B:click"}));
}

TEST_F(GuiTest, TheControllerRegistersTheTwoClickPools) {
    // Each pool holds four variants, with click 1 listed twice. The test also checks mode, the
    // limit of 4 at once, prioritize and a play timeout of 0.03.
    for (const auto& [name, variants] : std::map<std::string, std::vector<std::string>>{
             {"click", {"assets/sfx/click.ogg", "assets/sfx/click 1.ogg", "assets/sfx/click 3.ogg", "assets/sfx/click 1.ogg"}},
             {"click_old",
              {"assets/sfx/p4/click.ogg", "assets/sfx/p4/click 1.ogg", "assets/sfx/p4/click 3.ogg", "assets/sfx/p4/click 1.ogg"}}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(utils::SoundUtil::sfxCache.contains(name));
        const auto& pool = *utils::SoundUtil::sfxCache.at(name);
        std::vector<std::string> paths;
        for (const auto& sound : pool.variants) paths.push_back(sound->path);
        EXPECT_EQ(paths, variants);
        EXPECT_EQ(pool.mode, 1);
        EXPECT_EQ(pool.limitAtOnce, 4);
        EXPECT_TRUE(pool.prioritize);
        EXPECT_DOUBLE_EQ(pool.playTimeout, 0.03);
    }
}

TEST_F(GridTest, MovingAwayWhileHeldReleasesOutside) {
    controller->activateKeyboardMode(at("A"));
    // X is held on A. Moving the focus then releases A outside and deselects it before B is
    // selected, so the later key up has nothing pressed and plays no sound.
    EngineInput::keyDown(KeyCodes::X);
    frame();
    log.clear();
    tap(KeyCodes::Right);
    EXPECT_EQ(log, (std::vector<std::string>{"A:releaseOutside", "A:deselect", "B:select"}));
    EngineInput::keyUp(KeyCodes::X);
    frame();
    EXPECT_TRUE(sounds.empty()) << "nothing was held any more";
}

TEST_F(GridTest, JumpWithNothingFocusedDoesNothing) {
    // Keyboard mode with nothing focused: jump, release and a direction key produce no event,
    // press or sound.
    controller->mouseMode = false;
    ASSERT_EQ(controller->hover, nullptr);
    EngineInput::keyDown(KeyCodes::X);
    frame();
    EngineInput::keyUp(KeyCodes::X);
    frame();
    tap(KeyCodes::Down);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(controller->pressed, nullptr);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(GridTest, ClickSoundRules) {
    controller->activateKeyboardMode(at("A"));
    // One press and release in a single frame, giving one click of the focused A.
    const auto click = [&] {
        EngineInput::keyDown(KeyCodes::X);
        EngineInput::keyUp(KeyCodes::X);
        frame();
    };
    // noSoundOnce silences the next click and is cleared by it.
    GuiController::noSoundOnce = true;
    click();
    EXPECT_TRUE(sounds.empty()) << "the first click after noSoundOnce is silent";
    EXPECT_FALSE(GuiController::noSoundOnce);
    click();
    EXPECT_EQ(sounds.size(), 1u);

    // With clicksound off the click is silent anyway, yet it still consumes noSoundOnce.
    GuiController::clicksound = false;
    GuiController::noSoundOnce = true;
    click();
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_FALSE(GuiController::noSoundOnce) << "a silent click clears it too";
}

TEST_F(GridTest, DeactivatingTheFocusedElementInKeyboardModePassesTheFocusOn) {
    // Neighbours tried left, right, down, up; taken even when not reachable.
    struct Case {
        // Cases drop one direction at a time from the front, so each shows the next direction in
        // the order left, right, down, up.
        std::vector<std::string> links;   // directions set on X: "left", "right", "down", "up"
        std::string expected;
    };
    const std::vector<Case> cases = {{{"left", "right", "down", "up"}, "A"},
                                     {{"right", "down", "up"}, "B"},
                                     {{"down", "up"}, "C"},
                                     {{"up"}, "D"},
                                     {{}, "-"}};
    for (const auto& c : cases) {
        // X sits apart from the grid at (200, 100), so only its own links decide where the focus
        // goes. A new X is built each turn.
        Probe x("X", 200, 100, 10, 10, log);
        for (const auto& link : c.links) {
            if (link == "left") x.box->left = probes.at("A").box;
            if (link == "right") x.box->right = probes.at("B").box;
            if (link == "down") x.box->down = probes.at("C").box;
            if (link == "up") x.box->up = probes.at("D").box;
        }
        // D is deactivated before each case and activated again at the end of the loop body; the
        // "up" case still hands the focus to D.
        GuiController::deactivate(at("D"));   // D need not be reachable to receive the focus
        GuiController::activate(x.sel());
        controller->activateKeyboardMode(x.sel());
        log.clear();
        GuiController::deactivate(x.sel());
        EXPECT_FALSE(GuiController::isActive(x.sel()));
        EXPECT_EQ(focused(), c.expected) << c.links.size() << " links";
        // With no link the focus is dropped, and X only receives its deselect.
        if (c.expected == "-") {
            EXPECT_EQ(log, (std::vector<std::string>{"X:deselect"}));
        }
        GuiController::activate(at("D"));
    }
}

TEST_F(GridTest, DeactivatingTheFocusedElementInMouseModeDropsTheFocus) {
    mouseAt(5, 5);
    frame();   // the linker's clear leaves the hand pointer alone in this first step
    frame();
    ASSERT_EQ(focused(), "A");
    EXPECT_TRUE(hand());
    // The link given to A is ignored in mouse mode: deactivating the focused element leaves
    // nothing focused and removes the hand pointer.
    probes.at("A").box->right = probes.at("B").box;
    GuiController::deactivate(at("A"));
    EXPECT_EQ(controller->hover, nullptr);
    EXPECT_FALSE(hand());
}

TEST_F(GridTest, ActivatingTwiceKeepsThePlaceAndUnregisteredDeactivationIsHarmless) {
    const auto before = controller->activeOrdered().size();
    // Activating an active element again adds no entry and keeps A first in the order.
    GuiController::activate(at("A"));
    EXPECT_EQ(controller->activeOrdered().size(), before);
    EXPECT_EQ(controller->activeOrdered().front().element, at("A"));
    gui::components::SimpleBox stranger;
    // The stranger is erased from the rectangle registry first, so its deactivation meets an
    // element the controller has never seen.
    controller->rects.erase(&stranger);
    GuiController::deactivate(&stranger);
    EXPECT_EQ(controller->activeOrdered().size(), before);
}

// --- Mouse -----------------------------------------------------------------------------------

class MouseTest : public GuiTest {};

TEST_F(MouseTest, TheLaterOfOverlappingElementsWinsAndFocusFollowsThePointer) {
    // A covers (0,0)-(50,50) and B covers (20,20)-(70,70); B was activated later and wins where
    // they overlap. Outside both, nothing is focused and the hand pointer goes.
    Probe a("A", 0, 0, 50, 50, log), b("B", 20, 20, 50, 50, log);
    GuiController::activate(a.sel());
    GuiController::activate(b.sel());
    const std::vector<std::tuple<double, double, std::string>> cases = {
        {30, 30, "B"}, {10, 10, "A"}, {60, 60, "B"}, {200, 100, "-"}};
    for (const auto& [x, y, expected] : cases) {
        mouseAt(x, y);
        frame();
        const std::string name = controller->hover == a.sel() ? "A" : controller->hover == b.sel() ? "B" : "-";
        EXPECT_EQ(name, expected) << x << ", " << y;
        EXPECT_EQ(hand(), expected != "-");
    }
}

TEST_F(MouseTest, NotDeselectableKeepsTheLastFocus) {
    Probe a("A", 0, 0, 10, 10, log);
    GuiController::activate(a.sel());
    // With deselectable off, moving the pointer off A keeps A focused.
    controller->deselectable = false;
    mouseAt(5, 5);
    frame();
    mouseAt(100, 100);
    frame();
    EXPECT_EQ(controller->hover, a.sel());
}

TEST_F(MouseTest, ANewScreenKeepsItsFirstFocusUntilTheMouseIsUsed) {
    // The pointer rests over B when the screen opens with A focused (a menu opened by a key
    // from play). B takes the focus only once the mouse moves or its button is used.
    struct Case {
        const char* mouse;
        std::function<void()> use;
        const char* focus;
    };
    const Case cases[] = {
        {"left alone", [] {}, "A"},
        {"moved a pixel", [this] { mouseAt(31, 5); }, "B"},
        {"button pressed", [this] { mouseDown(); }, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse);
        // The pointer rests at (30, 5), inside B's box (25 to 35). clear() empties the set before
        // the probes of each case are activated, and A is selected by hand.
        mouseAt(30, 5);
        controller->clear();
        Probe a("A", 0, 0, 10, 10, log), b("B", 25, 0, 10, 10, log);
        GuiController::activate(a.sel());
        GuiController::activate(b.sel());
        controller->deselectable = false;
        controller->select(a.sel());
        // Two frames with the resting pointer must not move the focus from A.
        frame();
        frame();
        EXPECT_EQ(controller->hover, a.sel()) << "the resting pointer does not take the focus";
        c.use();
        frame();
        EXPECT_EQ(controller->hover, std::string(c.focus) == "A" ? a.sel() : b.sel());
        // The mouse button is released and the set cleared so the next case starts fresh.
        mouseUp();
        frame();
        controller->clear();
    }
    // A popup closing is no new screen: the focus follows the resting pointer at once.
    Probe a("A", 0, 0, 10, 10, log), b("B", 25, 0, 10, 10, log);
    GuiController::activate(a.sel());
    GuiController::activate(b.sel());
    mouseAt(32, 5);
    frame();
    // Adding and removing a layer with the pointer over B, then selecting A: the next frame gives
    // the focus to B.
    controller->addLayer();
    controller->removeLayer();
    controller->select(a.sel());
    frame();
    EXPECT_EQ(controller->hover, b.sel());
}

TEST_F(MouseTest, DragOffAndReleaseOutsideDoesNotClickReleaseBackOnItDoes) {
    Probe a("A", 0, 0, 10, 10, log);
    GuiController::activate(a.sel());
    mouseAt(5, 5);
    mouseDown();
    frame();
    // The box shows pressed while the mouse button is held over it.
    EXPECT_TRUE(a.box->pressed);
    mouseAt(100, 100);
    frame();
    mouseUp();
    frame();
    // Dragging off deselects A while it stays pressed. Releasing outside gives releaseOutside, no
    // click and no sound.
    EXPECT_EQ(log, (std::vector<std::string>{"A:select", "A:press", "A:deselect", "A:releaseOutside"}));
    EXPECT_FALSE(a.box->pressed);
    EXPECT_TRUE(sounds.empty());

    log.clear();
    mouseAt(5, 5);
    mouseDown();
    frame();
    mouseAt(100, 100);
    frame();
    mouseAt(6, 6);
    frame();
    EXPECT_EQ(log.back(), "A:press") << "focus returning to a held element shows it pressed again";
    mouseUp();
    frame();
    EXPECT_EQ(log.back(), "A:click");
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));
}

TEST_F(MouseTest, ElementDeactivatedWhileHeldStillClicksOverItsHitbox) {
    Probe a("A", 0, 0, 10, 10, log), other("B", 50, 50, 10, 10, log);
    GuiController::activate(a.sel());
    GuiController::activate(other.sel());
    // With deselectable off, A stays pressed after it is deactivated, and releasing over its
    // hitbox still clicks it.
    controller->deselectable = false;
    mouseAt(5, 5);
    mouseDown();
    frame();
    GuiController::deactivate(a.sel());
    EXPECT_EQ(controller->pressed, a.sel());
    mouseUp();
    frame();
    EXPECT_EQ(log.back(), "A:click");
}

TEST_F(MouseTest, ResetSkipsHandPointerAndModeSwitchForOneStep) {
    Probe a("A", 0, 0, 10, 10, log);
    GuiController::activate(a.sel());
    controller->canAutochangeMode = true;
    mouseAt(5, 5);
    frame();
    ASSERT_TRUE(hand());
    // reset() takes the hand pointer away at once. For the next step it also skips the hand
    // pointer and the automatic mode switch, while focus handling still runs.
    controller->reset();
    EXPECT_FALSE(hand());
    EngineInput::keyDown(KeyCodes::Down);
    frame();
    EXPECT_EQ(controller->hover, a.sel()) << "the focus is handled";
    EXPECT_FALSE(hand()) << "the hand pointer is not";
    EXPECT_TRUE(controller->mouseMode) << "nor the switch to keyboard mode";
    // The following frame, with Down still held, restores the hand pointer and switches to
    // keyboard mode.
    frame();
    EXPECT_TRUE(hand());
    EXPECT_FALSE(controller->mouseMode);
}

// --- Automatic mode switch ----------------------------------------------------------------------

TEST_F(MouseTest, KeyInMouseModeSwitchesToKeyboardOnlyWhenAllowed) {
    // A links down to B. The pointer rests away from both, so the controller is in mouse mode with
    // no focus.
    Probe a("A", 0, 0, 10, 10, log), b("B", 0, 20, 10, 10, log);
    a.box->down = b.box;
    GuiController::activate(a.sel());
    GuiController::activate(b.sel());
    mouseAt(100, 100);
    frame();

    // With canAutochangeMode off, a direction key neither switches mode nor focuses anything.
    EngineInput::keyDown(KeyCodes::Down);
    frame();
    EXPECT_TRUE(controller->mouseMode) << "no automatic change";
    EXPECT_EQ(controller->hover, nullptr);
    EngineInput::keyUp(KeyCodes::Down);
    frame();

    controller->canAutochangeMode = true;
    // Once it is allowed, the same key switches to keyboard mode, focuses A and moves down to B in
    // the same frame.
    EngineInput::keyDown(KeyCodes::Down);
    frame();
    EXPECT_FALSE(controller->mouseMode);
    EXPECT_EQ(controller->hover, b.sel()) << "an element is focused and the key step runs at once";
}

TEST_F(MouseTest, PointerMovementInKeyboardModeSwitchesToMouseButAZoomChangeDoesNot) {
    Probe a("A", 0, 0, 10, 10, log), b("B", 50, 0, 10, 10, log);
    GuiController::activate(a.sel());
    GuiController::activate(b.sel());
    controller->canAutochangeMode = true;
    mouseAt(55, 5);
    frame();
    controller->activateKeyboardMode(a.sel());
    frame();
    EXPECT_FALSE(controller->mouseMode);

    // Doubling the scale moves the pointer's logical position with no mouse motion; the controller
    // stays in keyboard mode on A.
    EngineGlobals::screen().scaleX = 2;   // the pointer's logical position changes by itself
    EngineGlobals::screen().scaleY = 2;
    frame();
    EXPECT_FALSE(controller->mouseMode);
    EXPECT_EQ(controller->hover, a.sel());

    // A real move to window (110, 10) is logical (55, 5) at scale 2, over B: mouse mode comes back
    // and B takes the focus.
    mouseAt(110, 10);   // logical (55, 5)
    frame();
    EXPECT_TRUE(controller->mouseMode);
    EXPECT_EQ(controller->hover, b.sel());
}

TEST_F(MouseTest, AWindowGrowingUnderAStillPointerAfterAZoomChangeIsNoMovement) {
    // The window grows from zoom 1 to 2 and moves so that it stays centred; the system reports
    // the pointer's new window position only frames later, as the window comes under it.
    Probe a("A", 0, 0, 10, 10, log), b("B", 50, 0, 10, 10, log);
    GuiController::activate(a.sel());
    GuiController::activate(b.sel());
    controller->canAutochangeMode = true;
    mouseAt(300, 5);
    // mouseDesktop reports the pointer's desktop position. It stays at (420, 205) while the window
    // position changes, and the controller treats that as no movement.
    EngineInput::mouseDesktop(420, 205);
    frame();
    controller->activateKeyboardMode(a.sel());
    frame();
    EngineGlobals::screen().scaleX = 2;
    EngineGlobals::screen().scaleY = 2;
    frame();
    frame();
    EngineInput::mouseMove(110, 10);   // over B now, the mouse untouched
    EngineInput::mouseDesktop(420, 205);
    frame();
    EXPECT_FALSE(controller->mouseMode);
    EXPECT_EQ(controller->hover, a.sel()) << "the focus stays where the keys put it";

    // Only when the desktop position moves too, by 2 pixels, does the controller switch to mouse
    // mode and focus B.
    EngineInput::mouseMove(112, 10);   // the mouse itself moves
    EngineInput::mouseDesktop(422, 205);
    frame();
    EXPECT_TRUE(controller->mouseMode);
    EXPECT_EQ(controller->hover, b.sel());
}

TEST_F(MouseTest, ActivateMouseModeDropsPressAndFocus) {
    Probe a("A", 0, 0, 10, 10, log);
    GuiController::activate(a.sel());
    controller->activateKeyboardMode(a.sel());
    // X held on A before mouse mode is forced, so the drop of the press shows as releaseOutside
    // followed by deselect.
    EngineInput::keyDown(KeyCodes::X);
    frame();
    log.clear();
    controller->activateMouseMode();
    EXPECT_TRUE(controller->mouseMode);
    EXPECT_EQ(log, (std::vector<std::string>{"A:releaseOutside", "A:deselect"}));
    EXPECT_EQ(controller->hover, nullptr);
}

// --- Layers -----------------------------------------------------------------------------------

TEST_F(MouseTest, OnlyTheTopLayerIsReachableAndPoppingRestoresTheFocus) {
    // "below" is under the pointer at (10, 10) and gets the focus. The popup at (100, 0) is not
    // under the pointer.
    Probe below("below", 0, 0, 50, 50, log), popup("popup", 100, 0, 20, 20, log);
    GuiController::activate(below.sel());
    controller->deselectable = false;
    controller->leftRightAllowed = false;
    mouseAt(10, 10);
    frame();
    log.clear();

    // addLayer deselects and deactivates everything below it. It also sets deselectable and
    // leftRightAllowed back to true for the new layer.
    controller->addLayer();
    EXPECT_EQ(log, (std::vector<std::string>{"below:deselect"}));
    EXPECT_TRUE(controller->deselectable);
    EXPECT_TRUE(controller->leftRightAllowed);
    EXPECT_FALSE(GuiController::isActive(below.sel()));
    GuiController::activate(popup.sel());
    frame();
    EXPECT_EQ(controller->hover, nullptr) << "the element below the popup is out of reach";
    // A full mouse click on the new layer does not reach the element below.
    mouseDown();
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:click"), 0);

    log.clear();
    // Popping the layer deactivates the popup, activates the saved elements again, selects the
    // saved focus and restores both flags.
    controller->removeLayer();
    EXPECT_EQ(log, (std::vector<std::string>{"below:select"}));
    EXPECT_TRUE(GuiController::isActive(below.sel()));
    EXPECT_FALSE(GuiController::isActive(popup.sel()));
    EXPECT_FALSE(controller->deselectable);
    EXPECT_FALSE(controller->leftRightAllowed);

    // A second pop with no layer left changes nothing.
    controller->removeLayer();   // nothing left to pop
    EXPECT_TRUE(GuiController::isActive(below.sel()));
}

TEST_F(MouseTest, ClearEmptiesSetAndLayersButKeepsModesAndRegistry) {
    Probe a("A", 0, 0, 10, 10, log);
    GuiController::activate(a.sel());
    controller->addLayer();
    controller->canAutochangeMode = true;
    controller->mouseMode = false;
    // clear() empties the active set and the layers. It keeps the mode flags and the rectangle
    // registry, so rectOf still returns the box's own rectangle.
    controller->clear();
    EXPECT_TRUE(controller->activeOrdered().empty());
    EXPECT_TRUE(controller->layers.empty());
    EXPECT_TRUE(controller->canAutochangeMode);
    EXPECT_FALSE(controller->mouseMode);
    EXPECT_EQ(controller->rectOf(a.sel()), a.box->rect);
}

TEST_F(MouseTest, OwnersMoveElementsThroughTheRegisteredRectangle) {
    Probe a("A", 0, 0, 10, 10, log);
    GuiController::activate(a.sel());
    // The controller hit-tests the registered rectangle itself, so moving the box's rect to x 100
    // moves its hit area.
    a.box->rect->x = 100;
    mouseAt(105, 5);
    frame();
    EXPECT_EQ(controller->hover, a.sel());
}

TEST_F(MouseTest, AnElementThatGoesAwayIsForgottenEverywhere) {
    auto a = std::make_unique<Probe>("A", 0, 0, 10, 10, log);
    Probe b("B", 20, 0, 10, 10, log);
    GuiController::activate(a->sel());
    mouseAt(5, 5);
    // A is pressed, then saved in a layer under B's popup, and then destroyed.
    mouseDown();
    frame();
    controller->addLayer();
    GuiController::activate(b.sel());
    a.reset();
    // Popping the layer brings back nothing of A: no active element and no focus.
    controller->removeLayer();
    EXPECT_EQ(controller->activeOrdered().size(), 0u);
    EXPECT_EQ(controller->hover, nullptr);
    mouseUp();
    frame();   // must not touch the dead element
}

}  // namespace
}  // namespace guitest
