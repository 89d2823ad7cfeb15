// The controls screen driven through the main object's frame with injected keys, pad buttons and
// the mouse: the rows and what they show, waiting for a key and what ends the wait, the two
// pages, the bindings applied when the screen is left, and what the save record keeps of them.
#include "game/scenes/ControlsMenu.hpp"

#include <gtest/gtest.h>

#include <map>

#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "platform/app/MainThread.hpp"
#include "game/MainTestSupport.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/objects/RoomFixture.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using platform::engine::EngineInput;
using platform::engine::EngineJoystick;
using platform::engine::KeyCodes;
using scenes::ControlsMenu;

/// The row texts: the action's word, a colon and the key marker.
const std::map<std::string, std::string>& rowTexts() {
    // Built once from the action table; `substr(4)` drops the first four characters of each label
    // to get the word, and the expected texts (such as "JUMP:X") show the screen putting the key's
    // name where "<K>" stands.
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> t;
        for (const auto& action : ControlsMenu::actions()) {
            std::string word = std::string(action.label).substr(4);
            t[action.label] = word + ":<K>";
        }
        return t;
    }();
    return texts;
}

// Drives a ControlsMenu under a real main object, focus controller and settings screen, with
// pictures cut from one blank texture and row texts supplied by the locale hook.
class ControlsMenuTest : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        make();
        main->bootReady = true;
        gui::GuiController::boot();
        gui::GuiController::playSfx = [](const std::string&) {};
        controller = std::make_shared<gui::GuiController>();
        main->gui = controller;
        // The controller starts in keyboard mode, so the arrow keys move a visible focus from the
        // first frame.
        controller->canAutochangeMode = true;
        controller->mouseMode = false;
        // Controls' repeat timers and axis state are static; they are reset so that directions
        // held in one test do not carry over into the next.
        Controls::timeouts.clear();
        Controls::horizontalTime = Controls::verticalTime = 0;
        Controls::horizontalTimeoutAxis = Controls::verticalTimeoutAxis = 0;
        Controls::isUsingJoystick = false;

        // Assets live in memory; every picture is a region of this 128×64 sheet, and only its size
        // is read.
        assets = std::make_shared<testsupport::MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        sheet = std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(128, 64));
        utils::ImageUtil::whiteReg = roomtest::region(sheet, 0, 0, 1, 1);
        picture(utils::ImageUtil::WHITE_PICTURE, 1, 1);
        // The menu bar's tab buttons, each with a plain and a hover picture, and after them their
        // "_on" pictures.
        for (const char* base : {"assets/gui/navigation/game", "assets/gui/btn_options", "assets/gui/navigation/hints",
                                 "assets/gui/navigation/diary", "assets/gui/btn_artefacts", "assets/gui/btn_map",
                                 "assets/gui/navigation/medal"}) {
            picture(std::string(base) + ".png", 16, 16);
            picture(std::string(base) + "_hover.png", 16, 16);
        }
        for (const char* on : {"game_on", "options_on", "hints_on", "diary_on", "artefacts_on", "map_on", "medal_on"})
            picture(std::string("assets/gui/navigation/") + on + ".png", 16, 16);
        picture("assets/gui/pause_back.png", 1, 1);
        picture("assets/gui/selection_line.png", 20, 2);
        for (const char* name : {"keyboard_on", "keyboard_off", "gamepad_on", "gamepad_off"})
            picture(std::string("assets/gui/controls/") + name + ".png", 30, 15);
        picture("assets/gui/controls/hover.png", 34, 15);
        picture("assets/gui/controls/gamepad.png", 100, 70);
        // The settings screen behind it: its bars, toggles, back button and link buttons.
        for (const char* bar : {"line", "line2", "line_zoom"}) picture(std::string("assets/gui/options/") + bar + ".png", 110, 6);
        picture("assets/gui/back.png", 1, 1);
        picture("assets/gui/options/toggle_off.png", 6, 8);
        picture("assets/gui/options/toggle_on.png", 6, 8);
        for (const char* link : {"facebook", "twitter"}) {
            picture(std::string("assets/gui/options/") + link + ".png", 24, 24);
            picture(std::string("assets/gui/options/") + link + "_hover.png", 24, 24);
        }
        // Row labels map to "WORD:<K>"; any other key comes back as itself.
        render::BlitText::localeLookup = [](const std::string& key, const std::string&) -> std::optional<std::string> {
            const auto it = rowTexts().find(key);
            return it == rowTexts().end() ? key : it->second;
        };

        // Default bindings are set first, and the pad file is read after them, so the last test
        // can check that key changes left it untouched.
        Boot::bootControls();
        joystickFile = platform::core::FileAccess::readText("joystick.sav");
        // The menu bar is a static singleton; clearing it makes this test's screens build their
        // own.
        gui::MenuBar::_inst = nullptr;
        settings = std::make_shared<scenes::OptionsMenu>();
        scenes::OptionsMenu::i = settings;
        menu = std::make_shared<ControlsMenu>();
        // The screens are registered where the game looks them up (`OptionsMenu::i`,
        // `Scenes::controls`), so back buttons and tabs can reach them.
        Scenes::controls = menu;
    }
    // Undoes SetUp in reverse: the scene is let go first, so the screens end before the statics
    // they use are cleared.
    void TearDown() override {
        if (main) main->set_scene(nullptr);
        Scenes::controls = nullptr;
        menu.reset();
        scenes::OptionsMenu::i = nullptr;
        settings.reset();
        gui::MenuBar::_inst = nullptr;
        SaveManager::so.reset();
        render::BlitText::localeLookup = nullptr;
        // An empty atlas index, so pictures registered here do not reach the next test.
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
        Controls::isUsingJoystick = false;
        Controls::timeouts.clear();
        controller.reset();
        gui::GuiController::boot();
        gui::GuiController::playSfx = nullptr;
        MainFixture::TearDown();
    }

    // Every region starts at the sheet's corner; the sizes are all the screens use.
    void picture(const std::string& name, int width, int height) {
        roomtest::registerPicture(name, roomtest::region(sheet, 0, 0, width, height));
    }

    /// One game frame (queued calls, the scene and its entities, the focus controller), then
    /// the end of the input frame.
    void frame() {
        // A fixed 1/60 s step, so timers advance the same on every run.
        platform::engine::EngineGlobals::elapsed = 1.0 / 60;
        main->update();
        // Ends the input frame, so pressed and released states from this frame do not show again
        // in the next.
        EngineInput::advance();
    }
    void keyDown(int key) {
        EngineInput::keyDown(key);
        frame();
    }
    void keyUp(int key) {
        EngineInput::keyUp(key);
        frame();
    }
    // Two frames: one where the key is down, one where it is released.
    void tap(int key) {
        keyDown(key);
        keyUp(key);
    }
    EngineJoystick& pad() { return EngineInput::joystick(0); }
    void padTap(int button) {
        pad().buttonDown(button);
        frame();
        pad().buttonUp(button);
        frame();
    }
    /// The direction pad pushed down for a frame and let go.
    void padDown() {
        // Hat 0 set to 1 for one frame, then back to 0 so the move is not repeated.
        pad().setHat(0, 1);
        frame();
        pad().setHat(0, 0);
        frame();
    }
    /// The pointer at a logical point of the screen.
    void mouseAt(double x, double y) {
        const auto& screen = platform::engine::EngineGlobals::screen();
        // Logical to window coordinates: offset by the main object's position and scaled by the
        // full-screen scale, with +0.5 to land in the middle of the logical pixel; with scale 2
        // and `main->x` = 0, x = 20 gives 41.
        EngineInput::mouseMove(main->x + (x + 0.5) * screen.get_fullScaleX(), main->y + (y + 0.5) * screen.get_fullScaleY());
    }
    // Move, press and release each get a frame of their own, so hover, down and up are seen in
    // turn.
    void clickAt(double x, double y) {
        mouseAt(x, y);
        frame();
        EngineInput::mouseDown(0);
        frame();
        EngineInput::mouseUp(0);
        frame();
    }

    void open() {
        main->set_scene(menu);
        frame();
    }
    /// Back to the settings screen: this screen ends.
    void leave() {
        main->set_scene(settings);
        frame();
    }

    // A row's index is the index of its action in the table. On an unknown name the failure is
    // recorded and 0 returned, so the test goes on against row 0.
    int rowIndex(const std::string& name) const {
        const auto& table = ControlsMenu::actions();
        for (std::size_t n = 0; n < table.size(); ++n)
            if (table[n].name == name) return static_cast<int>(n);
        ADD_FAILURE() << "no row for " << name;
        return 0;
    }
    std::shared_ptr<gui::components::ComposedButton> row(const std::string& name) const {
        return menu->rows[rowIndex(name)];
    }
    // Two texts per row: the plain text at 2n and the hover text at 2n+1; for row 3 these are
    // texts 6 and 7.
    std::string idleText(const std::string& name) const { return menu->texts[2 * rowIndex(name)]->textRaw; }
    std::string hoverText(const std::string& name) const { return menu->texts[2 * rowIndex(name) + 1]->textRaw; }
    /// Clicks the row with the mouse: the screen then waits for a key.
    void clickRow(const std::string& name) {
        // Clicks the middle of the row; a row at (20, 51), 90×10, is clicked at (65, 56).
        const auto& rect = *row(name)->button->rect;
        clickAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    /// Moves the focus to the row with the arrow keys, from the switch.
    void focusByKeys(const std::string& name) {
        // Rows 0–8 form the left column. Down from the switch enters one column, a side step fixes
        // the column if needed, and at most nine Downs reach the row; the ASSERT ends only this
        // helper, not the test.
        const auto* target = row(name)->button.get();
        const bool left = rowIndex(name) < 9;
        tap(KeyCodes::Down);
        const auto* first = controller->hover;
        const bool inLeft = first == menu->rows[0]->button.get();
        if (left != inLeft) tap(left ? KeyCodes::Left : KeyCodes::Right);
        for (int n = 0; n < 9 && controller->hover != target; ++n) tap(KeyCodes::Down);
        ASSERT_EQ(controller->hover, target) << name;
    }
    // An entity counts as shown while it belongs to this screen's scene.
    bool shown(const std::shared_ptr<platform::engine::EngineEntity>& entity) const {
        return entity->get_scene() == menu.get();
    }
    bool reachable(gui::ISelectable* element) const { return gui::GuiController::isActive(element); }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<platform::engine::AtlasTexture> sheet;
    std::shared_ptr<gui::GuiController> controller;
    std::shared_ptr<scenes::OptionsMenu> settings;
    std::shared_ptr<ControlsMenu> menu;
    std::string joystickFile;
};

// Eighteen rows and one switch: the keyboard buttons list the switch first and then the rows in
// order.
TEST_F(ControlsMenuTest, EighteenRowsInTwoColumnsShowTheFirstKeyOfTheirGroup) {
    ASSERT_EQ(menu->rows.size(), 18u);
    ASSERT_EQ(menu->texts.size(), 36u);
    ASSERT_EQ(menu->keyboardButtons.size(), 19u);
    EXPECT_EQ(menu->keyboardButtons[0], menu->switchButton->button);
    EXPECT_EQ(menu->keyboardButtons[1], menu->rows[0]->button);
    struct Case {
        const char* name;
        double x, y;
        const char* text;
    };
    // Columns sit at x 20 and 145, and rows step 10 from y 51, so "back" at 121 is the eighth row
    // and "pause" at 131 the ninth. The plain and hover texts agree.
    for (const Case& c : {Case{"left", 20, 51, "LEFT:LEFT"}, Case{"pause", 20, 131, "PAUSE:P"},
                          Case{"back", 20, 121, "BACK:C"},  // the first of its two keys
                          Case{"gui", 145, 51, "GUI:SPACE"}, Case{"artefacts", 145, 131, "ARTEFACTS:I"}}) {
        const auto& rect = *row(c.name)->button->rect;
        EXPECT_EQ(rect.x, c.x) << c.name;
        EXPECT_EQ(rect.y, c.y) << c.name;
        EXPECT_EQ(rect.width, 90) << c.name;
        EXPECT_EQ(rect.height, 10) << c.name;
        EXPECT_EQ(idleText(c.name), c.text);
        EXPECT_EQ(hoverText(c.name), c.text);
    }
    // The first row's hover text (texts[1]) is drawn in the hover colour.
    EXPECT_EQ(menu->texts[1]->get_color(), ControlsMenu::HOVER_COLOR);

    // A group without keys shows the name of key code 0, read afresh when the screen opens.
    EngineInput::define("map", {});
    open();
    EXPECT_EQ(idleText("map"), "MAP:" + KeyCodes::nameOfKey(0));
}

TEST_F(ControlsMenuTest, ARowChosenWithTheKeysWaitsAndTakesTheFirstKeyReleased) {
    // The screen opens with the focus on the switch.
    open();
    EXPECT_EQ(controller->hover, menu->switchButton->button.get());
    focusByKeys("jump");
    tap(KeyCodes::X);  // the confirm key clicks the focused row
    EXPECT_EQ(menu->editing, std::optional<std::string>("jump"));
    EXPECT_EQ(idleText("jump"), "JUMP:[?]");
    EXPECT_EQ(hoverText("jump"), "JUMP:[?]");
    // While it waits for a key the focus controller stops updating, so menu keys do not move the
    // focus.
    EXPECT_FALSE(controller->doUpdate);

    // While waiting the arrow keys move nothing: the release of Down is the key taken.
    keyDown(KeyCodes::Down);
    EXPECT_EQ(controller->hover, row("jump")->button.get());
    keyUp(KeyCodes::Down);
    EXPECT_EQ(controller->hover, row("jump")->button.get());
    EXPECT_FALSE(menu->editing);
    // The row shows the bound key, then colour markup, then the pending key.
    EXPECT_EQ(idleText("jump"), "JUMP:X[/color]-[color=0x68a941]DOWN");
    EXPECT_FALSE(controller->doUpdate) << "the menus come back one frame later";
    frame();
    EXPECT_TRUE(controller->doUpdate);
    EXPECT_EQ(EngineInput::keysOf("jump"), std::vector<int>{KeyCodes::X}) << "nothing changes before leaving";

    // The menus react again: Down moves the focus on.
    tap(KeyCodes::Down);
    EXPECT_EQ(controller->hover, row("fire")->button.get());
}

// "back" starts with C and Escape; the wait takes B, and leaving applies it.
TEST_F(ControlsMenuTest, LeavingAppliesTheNewKeyAsTheOnlyKeyOfTheAction) {
    open();
    clickRow("back");  // C and Escape
    ASSERT_EQ(menu->editing, std::optional<std::string>("back"));
    tap(KeyCodes::B);
    frame();
    leave();
    EXPECT_EQ(EngineInput::keysOf("back"), std::vector<int>{KeyCodes::B});
    const auto all = EngineInput::keysOf("keyboardControls");
    EXPECT_NE(std::find(all.begin(), all.end(), KeyCodes::B), all.end()) << "the aggregate group knows the new key";

    // Raw input with no frame, so no screen reacts; `advance` between down and up keeps each
    // release in its own input frame. C no longer counts as "back", and B does.
    EngineInput::keyDown(KeyCodes::C);
    EngineInput::advance();
    EngineInput::keyUp(KeyCodes::C);
    EXPECT_FALSE(EngineInput::released("back"));
    EngineInput::advance();
    EngineInput::keyDown(KeyCodes::B);
    EngineInput::advance();
    EngineInput::keyUp(KeyCodes::B);
    EXPECT_TRUE(EngineInput::released("back"));
}

// Each case starts from the default bindings: a first wait picks B, then a second wait on the same
// row gets the case's key.
TEST_F(ControlsMenuTest, WhatASecondWaitForTheSameActionLeavesPending) {
    struct Case {
        const char* what;
        int second;
        std::vector<int> keysAfterLeaving;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"another key replaces the first choice", KeyCodes::N, {KeyCodes::N}, "JUMP:X[/color]-[color=0x68a941]N"},
        {"Escape drops the choice", KeyCodes::Escape, {KeyCodes::X}, "JUMP:X"},
        {"the action's own key drops the choice", KeyCodes::X, {KeyCodes::X}, "JUMP:X"},
    };
    for (const Case& c : cases) {
        Boot::bootControls();
        open();
        clickRow("jump");
        tap(KeyCodes::B);
        frame();
        clickRow("jump");
        ASSERT_EQ(menu->editing, std::optional<std::string>("jump")) << c.what;
        tap(c.second);
        frame();
        EXPECT_EQ(idleText("jump"), c.shown) << c.what;
        EXPECT_EQ(main->get_scene(), menu) << c.what << ": Escape only ends the wait";
        EXPECT_TRUE(controller->doUpdate) << c.what;
        leave();
        EXPECT_EQ(EngineInput::keysOf("jump"), c.keysAfterLeaving) << c.what;
    }
}

// C is already bound to "fire"; it is taken for "jump" as well and no longer belongs to one action
// only.
TEST_F(ControlsMenuTest, AKeyOfAnotherActionIsAcceptedAndThenTriggersBoth) {
    open();
    clickRow("jump");
    tap(KeyCodes::C);  // already the first key of "fire"
    frame();
    leave();
    EXPECT_EQ(EngineInput::keysOf("jump"), std::vector<int>{KeyCodes::C});
    EXPECT_EQ(EngineInput::keysOf("fire"), std::vector<int>{KeyCodes::C});
    EngineInput::keyDown(KeyCodes::C);
    EngineInput::advance();
    EngineInput::keyUp(KeyCodes::C);
    EXPECT_TRUE(Controls::jumpRelease());
    EXPECT_TRUE(Controls::fireRelease());
}

// With a pad connected and keyboard mode on the switch, one push down of the hat focuses some row;
// its action name is found from the row's position.
TEST_F(ControlsMenuTest, APadOpensARowAndItsBackButtonEndsTheWait) {
    pad().setConnected(true);
    open();
    controller->activateKeyboardMode(menu->switchButton->button.get());
    padDown();
    auto* focused = controller->hover;
    ASSERT_NE(focused, menu->switchButton->button.get());
    const auto it = std::find_if(menu->rows.begin(), menu->rows.end(),
                                 [focused](const auto& r) { return r->button.get() == focused; });
    ASSERT_NE(it, menu->rows.end());
    const std::string name = ControlsMenu::actions()[it - menu->rows.begin()].name;

    // The pad's A button clicks the focused row, like the confirm key.
    padTap(Controls::JOY_A);
    ASSERT_EQ(menu->editing, std::optional<std::string>(name));
    // The stick and the other buttons neither move the focus nor end the wait.
    padDown();
    padTap(Controls::JOY_A);
    EXPECT_EQ(menu->editing, std::optional<std::string>(name));
    EXPECT_EQ(controller->hover, focused);
    // A key still binds after a pad click.
    tap(KeyCodes::G);
    frame();
    EXPECT_FALSE(menu->editing);
    // The pending key waits in `changes` as a key code until the screen is left.
    EXPECT_EQ(menu->changes->get(name).toInt(), KeyCodes::G);

    // The pad's back button cancels the next wait instead of leaving the player in it.
    padTap(Controls::JOY_A);
    ASSERT_EQ(menu->editing, std::optional<std::string>(name));
    // B ends the wait and drops the pending G as well.
    padTap(Controls::JOY_B);
    EXPECT_FALSE(menu->editing);
    EXPECT_FALSE(menu->changes->has(name));
    frame();
    EXPECT_TRUE(controller->doUpdate);
    EXPECT_EQ(main->get_scene(), menu) << "the press that ended the wait did not also leave the screen";
}

// The entities of the switch, the keyboard page and the pad page. With the last input from a pad
// the screen opens on the pad page, where the rows cannot be reached but the menu bar's back
// button can.
TEST_F(ControlsMenuTest, OpensOnThePageOfTheLastInputDeviceAndTheSwitchTurnsIt) {
    auto switchEntity = menu->keyboardVisuals[0];
    auto keyboardEntity = menu->keyboardVisuals[1];
    auto gamepadEntity = menu->joystickVisuals[1];
    Controls::isUsingJoystick = true;
    open();
    EXPECT_TRUE(menu->joystickMenu);
    EXPECT_TRUE(shown(switchEntity));
    EXPECT_TRUE(shown(gamepadEntity));
    EXPECT_FALSE(shown(keyboardEntity));
    EXPECT_EQ(controller->hover, menu->switchButton->button.get());
    EXPECT_TRUE(menu->switchButton->get_toggled()) << "the switch shows the page that opened";
    EXPECT_FALSE(reachable(menu->rows[0]->button.get()));
    EXPECT_TRUE(reachable(gui::MenuBar::instance()->altBack->button.get()));

    // X on the switch turns to the keyboard page; every row becomes reachable and the focus stays
    // on the switch.
    tap(KeyCodes::X);
    EXPECT_FALSE(menu->switchButton->get_toggled());
    EXPECT_FALSE(menu->joystickMenu);
    EXPECT_TRUE(shown(keyboardEntity));
    EXPECT_FALSE(shown(gamepadEntity));
    for (const auto& r : menu->rows) EXPECT_TRUE(reachable(r->button.get()));
    EXPECT_EQ(controller->hover, menu->switchButton->button.get());

    tap(KeyCodes::X);
    EXPECT_TRUE(menu->joystickMenu);
    EXPECT_TRUE(shown(gamepadEntity));
    EXPECT_FALSE(shown(keyboardEntity));

    // Left and reopened after keyboard input: the keyboard page, and the switch agrees.
    leave();
    Controls::isUsingJoystick = false;
    open();
    EXPECT_FALSE(menu->joystickMenu);
    EXPECT_TRUE(shown(keyboardEntity));
    EXPECT_FALSE(shown(gamepadEntity));
    EXPECT_FALSE(menu->switchButton->get_toggled());
    tap(KeyCodes::X);
    EXPECT_TRUE(menu->joystickMenu);
}

// Rows match across columns by position: "left" (row 0) goes right to "gui" (row 9), then down to
// "LT" (row 10), left to "right" (row 1), and two Ups reach the switch.
TEST_F(ControlsMenuTest, TheFocusMovesBetweenTheSwitchTheRowsAndTheColumns) {
    open();
    focusByKeys("left");
    tap(KeyCodes::Right);
    EXPECT_EQ(controller->hover, row("gui")->button.get());
    tap(KeyCodes::Down);
    EXPECT_EQ(controller->hover, row("LT")->button.get());
    tap(KeyCodes::Left);
    EXPECT_EQ(controller->hover, row("right")->button.get());
    tap(KeyCodes::Up);
    tap(KeyCodes::Up);
    EXPECT_EQ(controller->hover, menu->switchButton->button.get());
}

// C is bound to "back", and the back button it presses leads to the settings screen; the pending Q
// is applied on the way out.
TEST_F(ControlsMenuTest, TheBackKeyReturnsToTheSettingsWithTheNewKeysApplied) {
    open();
    clickRow("map");
    tap(KeyCodes::Q);
    frame();
    tap(KeyCodes::C);  // "back": the short back button leads to the settings screen
    frame();
    EXPECT_EQ(main->get_scene(), settings);
    EXPECT_EQ(EngineInput::keysOf("map"), std::vector<int>{KeyCodes::Q});
}

// A scene change during the wait turns the focus controller back on, ends the wait and keeps the
// old binding J.
TEST_F(ControlsMenuTest, ASceneSwitchDuringTheWaitLeavesTheMenusWorking) {
    open();
    clickRow("diary");
    ASSERT_FALSE(controller->doUpdate);
    leave();
    EXPECT_TRUE(controller->doUpdate);
    EXPECT_FALSE(menu->editing);
    EXPECT_EQ(idleText("diary"), "DIARY:J");
    EXPECT_EQ(EngineInput::keysOf("diary"), std::vector<int>{KeyCodes::J});
}

// A new key is saved with the settings when the settings screen ends. Left for another screen
// (the tab bar) the key is bound but not written; the program's end writes it, also when the
// window closes while this screen is shown.
TEST_F(ControlsMenuTest, ANewKeyIsWrittenByTheProgramsEndWhenNoSettingsScreenEndedAfterIt) {
    // The record is stored in the working folder; `savedJump` reads settings.controls.jump from a
    // fresh load of it each time.
    const std::string folder = std::filesystem::current_path().string();
    const auto savedJump = [&folder] {
        return utils::CustomSharedObject::getLocal("data", "/", false, folder)->data.get("settings").get("controls").get("jump");
    };
    // Each pass starts from default bindings written to the record, so `before` holds the default
    // key.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the window closes on the screen" : "another tab is opened");
        Boot::bootControls();
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder);
        SaveManager::save();
        const std::string before = savedJump().toText();
        open();
        clickRow("jump");
        tap(KeyCodes::B);
        frame();
        if (!closed) {
            // A plain scene instead of the settings screen; the new key is bound after the frames,
            // yet the record still holds the old value.
            main->set_scene(std::make_shared<platform::engine::EngineScene>());
            frame();
            frame();
            EXPECT_EQ(EngineInput::keysOf("jump"), std::vector<int>{KeyCodes::B});
            EXPECT_EQ(savedJump().toText(), before) << "not written on leaving";
        }
        // The program's end writes the record in both passes, leaving a single key, B.
        scenes::SettingsRecord::saveOnExit();
        const platform::core::Value jump = savedJump();
        ASSERT_EQ(jump.size(), 1u);
        EXPECT_EQ(jump[0], platform::core::Value(KeyCodes::B));
    }
}

// Two rows get new keys; leaving applies them before the record is written.
TEST_F(ControlsMenuTest, NewKeysReachTheSaveRecordAndComeBackAfterARestart) {
    open();
    clickRow("jump");
    tap(KeyCodes::B);
    frame();
    clickRow("hints");
    tap(KeyCodes::U);
    frame();
    leave();

    // The settings screen writes the record when it ends.
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, std::filesystem::current_path().string());
    SaveManager::save();

    // A new start: default bindings, then the settings of the stored record.
    Boot::bootControls();
    ASSERT_EQ(EngineInput::keysOf("jump"), std::vector<int>{KeyCodes::X});
    // The record is reloaded from disk as if after a restart; `drain` runs the work `loadSettings`
    // queued for the main thread before the bindings are checked.
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, std::filesystem::current_path().string());
    SaveManager::loadSettings();
    platform::app::MainThread::drain();
    EXPECT_EQ(EngineInput::keysOf("jump"), std::vector<int>{KeyCodes::B});
    EXPECT_EQ(EngineInput::keysOf("hints"), std::vector<int>{KeyCodes::U});
    const auto all = EngineInput::keysOf("keyboardControls");
    EXPECT_NE(std::find(all.begin(), all.end(), KeyCodes::U), all.end());
    // The pad's button numbers live apart and are not touched by key bindings.
    EXPECT_EQ(platform::core::FileAccess::readText("joystick.sav"), joystickFile);
}

}  // namespace
