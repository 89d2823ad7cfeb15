/*
 * Tests Controls, which turns keys, pad buttons, sticks and hats into named game actions.
 * Boot::bootControls reads joystick.sav from the current folder into the Controls button numbers,
 * writes the default text when the file is missing or unreadable, defines the input groups and
 * hooks the button texts. Queries then read EngineInput, where frame() marks a frame boundary, and
 * the repeat and hold timers read a TimeStamp clock that each test drives through now_. Controls
 * keeps its state in statics, so the fixture restores them before each case, and the scene hotkeys
 * need an engine with the game scene current.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//Boot.hpp"
#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/core/TimeStamp.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using platform::core::FileAccess;
using platform::core::TimeStamp;
using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::EngineJoystick;
using platform::engine::KeyCodes;

// The exact bytes boot writes for a missing or unreadable file, CRLF line endings and spacing
// included. They hold the same defaults that resetState sets.
const char* const kDefaultJoystickText =
    "{  \"JOY_LT\": 4,\r\n"
    "  \"JOY_RT\": 5,\r\n"
    "  \"JOY_SELECT\": 6,\r\n"
    "  \"JOY_START\": 7,\r\n"
    "  \"JOY_A\": 0,\r\n"
    "  \"JOY_B\": 1,\r\n"
    "  \"JOY_X\": 2,\r\n"
    "  \"JOY_Y\": 3,\r\n"
    "  \"AXIS_TIMEOUT\": 0.3\r\n"
    "}";

// Reads in binary mode so the CRLF endings are compared as stored.
std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs each test in an empty folder of its own, with a clock the test moves by hand and the
// input groups of the boot step defined.
class ControlsTest : public ::testing::Test {
protected:
    // Each test works in its own temporary folder, named after the test and made the current
    // directory, because joystick.sav is read and written by a relative name. The clock returns
    // now_, so time moves only when a test assigns it.
    void SetUp() override {
        previousDir_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("pm_controls_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        TimeStamp::setClock([this] { return now_; });
        resetState();
    }

    // Controls keeps its state in statics that outlive a test. This puts the button numbers back
    // to the defaults in kDefaultJoystickText and clears the repeat, reset and axis-5 memories.
    // Looping tests call it per case so one case's file does not leak into the next.
    void resetState() {
        EngineInput::reset();
        EngineGlobals::reset();
        Controls::LT = 4;
        Controls::RT = 5;
        Controls::JOY_SELECT = 6;
        Controls::JOY_START = 7;
        Controls::JOY_A = 0;
        Controls::JOY_B = 1;
        Controls::JOY_X = 2;
        Controls::JOY_Y = 3;
        Controls::AXIS_TIMEOUT = 0.3;
        Controls::timeouts.clear();
        // Both repeat timers start at the current clock value rather than at 0.
        Controls::horizontalTime = Controls::verticalTime = now_;
        Controls::horizontalTimeoutAxis = Controls::verticalTimeoutAxis = 0;
        Controls::resetTimer = 0;
        Controls::isUsingJoystick = false;
        Controls::lastRb = false;
    }

    // Returns to the previous folder before deleting the test's own, then restores the real clock
    // and the random source.
    void TearDown() override {
        std::filesystem::current_path(previousDir_);
        std::filesystem::remove_all(dir_);
        TimeStamp::resetClock();
        platform::core::RandomSource::resetSource();
        EngineInput::reset();
        EngineGlobals::reset();
    }

    void boot() { Boot::bootControls(); }
    // Only joystick 0 is used, and it must be marked connected, since a disconnected pad
    // contributes no buttons, axes or activity.
    EngineJoystick& connectedPad() {
        EngineJoystick& pad = EngineInput::joystick(0);
        pad.setConnected(true);
        return pad;
    }
    // Ends a frame, so presses and releases made before it stop counting. A release query
    // therefore answers only in the frame the key went up.
    void frame() { EngineInput::advance(); }

    double now_ = 100.0;
    std::filesystem::path dir_;
    std::filesystem::path previousDir_;
};

// --- joystick.sav -------------------------------------------------------------------------------

TEST_F(ControlsTest, MissingJoystickFileIsWrittenWithTheDefaultTextAndDefaultsStay) {
    boot();
    // With no file present, boot writes the default text and keeps the values already set.
    ASSERT_TRUE(FileAccess::exists("joystick.sav"));
    EXPECT_EQ(fileBytes("joystick.sav"), kDefaultJoystickText);
    EXPECT_EQ(Controls::LT, 4);
    EXPECT_EQ(Controls::RT, 5);
    EXPECT_EQ(Controls::JOY_A, 0);
    EXPECT_EQ(Controls::JOY_Y, 3);
    EXPECT_DOUBLE_EQ(Controls::AXIS_TIMEOUT, 0.3);

    // The written text reads back to the same values; an existing file is not rewritten.
    Controls::LT = 99;
    Controls::AXIS_TIMEOUT = 9;
    boot();
    EXPECT_EQ(Controls::LT, 4);
    EXPECT_DOUBLE_EQ(Controls::AXIS_TIMEOUT, 0.3);
    EXPECT_EQ(fileBytes("joystick.sav"), kDefaultJoystickText);
}

// One file text and the values expected after booting with it.
struct JoystickFileCase {
    const char* text;
    int lt, rt, select, start, a, b, x, y;
    double axisTimeout;
};

// The cases show the accepted ranges. A button number must lie between 0 and 255 after truncation
// toward zero, yet -0.5 is refused even though it would truncate to 0, and so is an integer too
// large for the range. AXIS_TIMEOUT accepts 10 but refuses 10.5 and -0.1.
TEST_F(ControlsTest, JoystickFileValuesAreReadAndMissingKeysKeepTheirDefaults) {
    const JoystickFileCase cases[] = {
        {R"({"JOY_LT": 9, "JOY_RT": 8, "JOY_A": 7, "JOY_B": 6, "JOY_X": 5, "JOY_Y": 4, "AXIS_TIMEOUT": 0.5})", 9, 8,
         6, 7, 7, 6, 5, 4, 0.5},
        // Select and start are written but never read.
        {R"({"JOY_SELECT": 1, "JOY_START": 2})", 4, 5, 6, 7, 0, 1, 2, 3, 0.3},
        // A partial file keeps the defaults of the keys it lacks, as does an empty object.
        {R"({"JOY_LT": 9})", 9, 5, 6, 7, 0, 1, 2, 3, 0.3},
        {"{}", 4, 5, 6, 7, 0, 1, 2, 3, 0.3},
        {R"({"JOY_B": null, "AXIS_TIMEOUT": null})", 4, 5, 6, 7, 0, 1, 2, 3, 0.3},
        // Fractions truncate toward zero; an integer time reads as seconds.
        {R"({"JOY_A": 2.7, "JOY_X": 255.9, "AXIS_TIMEOUT": 1})", 4, 5, 6, 7, 2, 1, 255, 3, 1.0},
        // Values of the wrong type or out of range keep their defaults, the others are read.
        {R"({"JOY_A": "3", "JOY_B": true, "JOY_X": [1], "JOY_Y": {}, "JOY_LT": 9, "AXIS_TIMEOUT": "slow"})", 9, 5, 6,
         7, 0, 1, 2, 3, 0.3},
        {R"({"JOY_A": -1, "JOY_B": -0.5, "JOY_X": 256, "JOY_Y": 1e300, "AXIS_TIMEOUT": -0.1})", 4, 5, 6, 7, 0, 1, 2, 3,
         0.3},
        {R"({"JOY_LT": 12345678901234567890, "AXIS_TIMEOUT": 10.5})", 4, 5, 6, 7, 0, 1, 2, 3, 0.3},
        {R"({"AXIS_TIMEOUT": 10})", 4, 5, 6, 7, 0, 1, 2, 3, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        resetState();
        // Written before boot, so boot treats it as an existing file.
        FileAccess::writeText("joystick.sav", c.text);
        boot();
        EXPECT_EQ(Controls::LT, c.lt);
        EXPECT_EQ(Controls::RT, c.rt);
        EXPECT_EQ(Controls::JOY_SELECT, c.select);
        EXPECT_EQ(Controls::JOY_START, c.start);
        EXPECT_EQ(Controls::JOY_A, c.a);
        EXPECT_EQ(Controls::JOY_B, c.b);
        EXPECT_EQ(Controls::JOY_X, c.x);
        EXPECT_EQ(Controls::JOY_Y, c.y);
        EXPECT_DOUBLE_EQ(Controls::AXIS_TIMEOUT, c.axisTimeout);
        // A readable file is never rewritten, even when some of its values were refused.
        EXPECT_EQ(fileBytes("joystick.sav"), c.text);
    }
}

// The damaged file is the player's: it goes aside byte for byte before the defaults are written.
TEST_F(ControlsTest, AnUnreadableJoystickFileIsKeptAsideAndTheDefaultsWritten) {
    std::vector<std::string> traces;
    // Clears the trace hook when the test returns, including through a failed ASSERT, because the
    // hook captures the local traces list.
    struct Restore {
        ~Restore() { platform::core::TraceLog::setOutput({}); }
    } restore;
    platform::core::TraceLog::setOutput(
        [&](const platform::core::Value& message, const platform::core::TracePosition*) { traces.push_back(message.toText()); });
    // Unquoted keys, a trailing comma, an empty file, a cut-off object, a top level that is not an
    // object, and invalid bytes all count as unreadable.
    for (const char* text : {"{JOY_LT: 4}", "{\"JOY_LT\": 4,}", "", "{\"JOY_LT\": ", "[4, 5]", "\"text\"", "4", "null",
                             "\xff\xfe{"}) {
        SCOPED_TRACE(text);
        resetState();
        traces.clear();
        // Removed so that every case expects the same aside name, ending in 1.
        std::filesystem::remove("joystick.sav.unreadable-1");
        FileAccess::writeText("joystick.sav", text);
        // Boot must recover, not throw, for every unreadable text.
        EXPECT_NO_THROW(boot());
        EXPECT_EQ(Controls::LT, 4);
        EXPECT_EQ(Controls::JOY_A, 0);
        EXPECT_DOUBLE_EQ(Controls::AXIS_TIMEOUT, 0.3);
        EXPECT_EQ(fileBytes("joystick.sav"), kDefaultJoystickText);
        ASSERT_TRUE(FileAccess::exists("joystick.sav.unreadable-1"));
        EXPECT_EQ(fileBytes("joystick.sav.unreadable-1"), text);
        EXPECT_FALSE(FileAccess::exists("joystick.sav.tmp"));
        // Exactly two traces: the read failure naming the file, then where the original went.
        ASSERT_EQ(traces.size(), 2u);
        EXPECT_NE(traces[0].find("joystick.sav"), std::string::npos) << traces[0];
        EXPECT_EQ(traces[1], "Kept joystick.sav aside as joystick.sav.unreadable-1");
    }

    // One that cannot be moved aside is not written over.
    resetState();
    FileAccess::writeText("joystick.sav", "[4, 5]");
    // Renaming fails with EACCES, so the original cannot be kept aside. Boot must not throw and
    // must leave the file's bytes as they were, while the defaults stay in use.
    platform::core::AtomicFile::calls().rename = [](const char*, const char*) { return errno = EACCES, -1; };
    EXPECT_NO_THROW(boot());
    // Restored before the checks, so a failing check cannot leave the fake rename in place for
    // later tests.
    platform::core::AtomicFile::resetCalls();
    EXPECT_EQ(fileBytes("joystick.sav"), "[4, 5]");
    EXPECT_EQ(Controls::LT, 4);
}

TEST_F(ControlsTest, AFolderThatCannotBeWrittenDoesNotStopTheBoot) {
    using platform::core::AtomicFile;
    // Every open fails as on a read-only disk. This is tried once with the file missing (null
    // text) and once with it unreadable. Boot goes on with the defaults and leaves no temporary
    // file.
    AtomicFile::calls().open = [](const char*, int, mode_t) { return errno = EROFS, -1; };
    for (const char* text : {static_cast<const char*>(nullptr), "garbage"}) {
        std::filesystem::remove("joystick.sav");
        if (text) FileAccess::writeText("joystick.sav", text);
        EXPECT_NO_THROW(boot());
        EXPECT_EQ(Controls::RT, 5);
        EXPECT_FALSE(FileAccess::exists("joystick.sav.tmp"));
    }
    AtomicFile::resetCalls();
    // Groups defined after the file step show that boot went past the failed write.
    EXPECT_FALSE(EngineInput::groups().empty());
}

TEST_F(ControlsTest, BootDefinesTheGroupsInOrderAndHooksTheButtonTexts) {
    // Cleared first, so the check below proves that boot installs the hook.
    modules::visuals::InteractionVisualModule::hotkeyValue = nullptr;
    boot();
    // Group names in the order boot defines them, with their key codes. Back alone has two keys,
    // and its first is the same as fire's.
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"left", {37}},    {"right", {39}},  {"up", {38}},       {"down", {40}},         {"jump", {88}},
        {"fire", {67}},    {"artefacts", {73}}, {"map", {77}},   {"hints", {72}},        {"options", {79}},
        {"diary", {74}},   {"achievements", {75}}, {"LT", {65}}, {"RT", {68}},           {"back", {67, 27}},
        {"pause", {80}},   {"reset", {82}},  {"gui", {32}},
    };
    const auto& groups = EngineInput::groups();
    ASSERT_GE(groups.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(groups[i].first, expected[i].first);
        EXPECT_EQ(groups[i].second, expected[i].second);
    }
    // Every group has the query of the same name.
    const std::vector<std::string> actions = {"left", "right", "up",    "down",  "jump",    "fire",
                                              "LT",   "RT",    "gui",   "reset", "back",    "pause",
                                              "map",  "options", "hints", "diary", "achievements", "artefacts"};
    // mapping() lists the same names in an order of its own, different from the group order.
    ASSERT_EQ(Controls::mapping().size(), actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(Controls::mapping()[i].first, actions[i]);
    ASSERT_TRUE(modules::visuals::InteractionVisualModule::hotkeyValue);
    // The hook answers with the name of the action's key, here X for jump.
    EXPECT_EQ(modules::visuals::InteractionVisualModule::hotkeyValue("jump"), KeyCodes::nameOfKey(KeyCodes::X));
}

// --- key and pad presses to actions --------------------------------------------------------------

struct ReleaseCase {
    const char* action;
    int key;     // 0: no key part
    int button;  // -1: no pad part
};

// Each action answers only in the frame its key or button is released: not while held, and not
// after frame() has passed. Actions with -1 have no pad button and test only the key.
TEST_F(ControlsTest, KeysAndPadButtonsAnswerTheirActionsOnRelease) {
    boot();
    const ReleaseCase cases[] = {
        {"jump", KeyCodes::X, 0},     {"fire", KeyCodes::C, 2},      {"LT", KeyCodes::A, 4},
        {"RT", KeyCodes::D, 5},       {"gui", KeyCodes::Space, 6},   {"pause", KeyCodes::P, 7},
        {"map", KeyCodes::M, -1},     {"options", KeyCodes::O, -1},  {"hints", KeyCodes::H, -1},
        {"diary", KeyCodes::J, -1},   {"achievements", KeyCodes::K, -1}, {"artefacts", KeyCodes::I, -1},
        {"reset", KeyCodes::R, -1},
    };
    EngineJoystick& pad = connectedPad();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EngineInput::keyDown(c.key);
        EXPECT_FALSE(Controls::hotkey(c.action));
        frame();
        EngineInput::keyUp(c.key);
        EXPECT_TRUE(Controls::hotkey(c.action));
        frame();
        EXPECT_FALSE(Controls::hotkey(c.action));
        if (c.button < 0) continue;
        pad.buttonDown(c.button);
        EXPECT_FALSE(Controls::hotkey(c.action));
        frame();
        pad.buttonUp(c.button);
        EXPECT_TRUE(Controls::hotkey(c.action));
        frame();
        EXPECT_FALSE(Controls::hotkey(c.action));
    }
}

// Back is the exception: pad button B answers in the frame it goes down and not on its release,
// while the keys C and Escape answer on release.
TEST_F(ControlsTest, BackAnswersOnThePadPressButOnTheKeyRelease) {
    boot();
    EngineJoystick& pad = connectedPad();
    pad.buttonDown(Controls::JOY_B);
    // Answers while the button is still down.
    EXPECT_TRUE(Controls::back());
    frame();
    pad.buttonUp(Controls::JOY_B);
    EXPECT_FALSE(Controls::back());
    frame();

    for (int key : {KeyCodes::C, KeyCodes::Escape}) {
        EngineInput::keyDown(key);
        EXPECT_FALSE(Controls::back());
        frame();
        EngineInput::keyUp(key);
        EXPECT_TRUE(Controls::back());
        frame();
    }
    // C is also the key of "fire"; Escape is not.
    EngineInput::keyDown(KeyCodes::Escape);
    frame();
    EngineInput::keyUp(KeyCodes::Escape);
    EXPECT_FALSE(Controls::fireRelease());
}

TEST_F(ControlsTest, PressQueriesAndTheRemappedPadButtons) {
    // The file moves jump to button 3 and fire to button 1, while the keyboard binding of jump
    // stays the same.
    FileAccess::writeText("joystick.sav", R"({"JOY_A": 3, "JOY_X": 1})");
    boot();
    EngineJoystick& pad = connectedPad();
    pad.buttonDown(3);
    EXPECT_TRUE(Controls::jumpPress());
    EXPECT_FALSE(Controls::firePress());
    frame();
    // Button 1 now means fire, not jump.
    pad.buttonDown(1);
    EXPECT_TRUE(Controls::firePress());
    EXPECT_FALSE(Controls::jumpPress());
    frame();
    EngineInput::keyDown(KeyCodes::X);
    EXPECT_TRUE(Controls::jumpPress());
}

TEST_F(ControlsTest, DisconnectedPadGivesNothingExceptTheMapAxis) {
    boot();
    // Joystick 0 is not marked connected here, so its button, stick and hat are ignored: no back,
    // a zero axis and no pad activity.
    EngineJoystick& pad = EngineInput::joystick(0);
    pad.buttonDown(Controls::JOY_B);
    pad.setAxis(0, 1.0);
    pad.setHat(1, 1);
    EXPECT_FALSE(Controls::back());
    EXPECT_EQ(Controls::horizontalAxis(), 0);
    EXPECT_FALSE(Controls::joystickInput());
    // The map's pad part looks at axis 5 whatever the connection.
    pad.setAxis(5, 1.0);
    EXPECT_FALSE(Controls::map());
    pad.setAxis(5, 0.0);
    // Going from 1 to 0 on axis 5 is a let-go, and map answers to it, as in the axis-5 test below.
    EXPECT_TRUE(Controls::map());
}

TEST_F(ControlsTest, UnknownActionIsAnError) {
    boot();
    // Action names are checked: a name outside the mapping throws rather than answering false.
    EXPECT_THROW(Controls::hotkey("jumpPress"), platform::core::Error);
}

// --- axes --------------------------------------------------------------------------------------

struct AxisCase {
    std::vector<int> keys;
    double stick;
    double hat;
    int expected;
};

// The axis sums the keys (left −1, right +1), the rounded stick and the hat, then clamps to −1..1.
// Rounding is half up, so 0.5 gives 1, −0.5 gives 0 and −0.51 gives −1. Left with stick 1.0 gives
// −1 + 1 = 0. Right with stick 1.0 and hat 1 sums to 3 and clamps to 1.
TEST_F(ControlsTest, AxesAddKeysStickAndHatWithDeadZoneAndClamp) {
    boot();
    const AxisCase cases[] = {
        {{}, 0.0, 0, 0},
        {{KeyCodes::Left}, 0.0, 0, -1},
        {{KeyCodes::Right}, 0.0, 0, 1},
        {{KeyCodes::Left, KeyCodes::Right}, 0.0, 0, 0},
        {{}, 0.4, 0, 0},
        {{}, 0.5, 0, 1},
        {{}, -0.5, 0, 0},
        {{}, -0.51, 0, -1},
        {{}, 0.1, 0, 0},
        {{}, 0.0, 1, 1},
        {{}, 0.0, -1, -1},
        {{KeyCodes::Left}, 1.0, 0, 0},
        {{KeyCodes::Right}, 1.0, 1, 1},
        {{}, -1.0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick << " hat " << c.hat << " keys " << c.keys.size());
        // Input is reset and boot run again for each half, so keys held by the previous check are
        // gone.
        EngineInput::reset();
        boot();
        EngineJoystick& pad = connectedPad();
        pad.setAxis(0, c.stick);
        pad.setHat(c.hat, 0);
        for (int key : c.keys) EngineInput::keyDown(key);
        EXPECT_EQ(Controls::horizontalAxis(), c.expected);

        // The same through the vertical axis with up, down, axis 1 and hat y.
        EngineInput::reset();
        boot();
        EngineJoystick& pad2 = connectedPad();
        pad2.setAxis(1, c.stick);
        pad2.setHat(0, c.hat);
        // In the vertical half, left stands for up and right for down.
        for (int key : c.keys) EngineInput::keyDown(key == KeyCodes::Left ? KeyCodes::Up : KeyCodes::Down);
        EXPECT_EQ(Controls::verticalAxis(), c.expected);
    }
}

TEST_F(ControlsTest, DeadZoneAppliesToTheStickBeforeRounding) {
    boot();
    EngineJoystick& pad = connectedPad();
    pad.setAxis(0, 0.14);
    pad.setHat(0.45, 0);
    // 0.14 is in the dead zone; alone each rounds to 0, and they are rounded separately.
    EXPECT_EQ(Controls::horizontalAxis(), 0);
    // Summed first, 0.14 + 0.45 = 0.59 would round to 1. The pad also reports no activity, since
    // neither part counts as a push.
    EXPECT_FALSE(Controls::joystickInput());
}

TEST_F(ControlsTest, AxisRepeatAnswersAtOnceThenOncePerInterval) {
    boot();
    EngineInput::keyDown(KeyCodes::Left);
    struct Step {
        double at;
        int expected;
    };
    // Times exact in binary, so "at least the interval" is tested at its boundary.
    Controls::AXIS_TIMEOUT = 0.25;
    const Step steps[] = {{100.0, -1}, {100.125, 0}, {100.2, 0}, {100.25, -1}, {100.375, 0}, {100.5, -1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        now_ = s.at;
        EXPECT_EQ(Controls::horizontalTimeout(), s.expected);
    }
    // A second asker in the same frame gets nothing.
    now_ = 101.0;
    EXPECT_EQ(Controls::horizontalTimeout(), -1);
    // The first query restarted the timer, so a second one at the same time gets 0.
    EXPECT_EQ(Controls::horizontalTimeout(), 0);
    // A new direction answers at once, as does the same one after a release.
    EngineInput::keyUp(KeyCodes::Left);
    EngineInput::keyDown(KeyCodes::Right);
    now_ = 101.01;
    EXPECT_EQ(Controls::horizontalTimeout(), 1);
    EngineInput::keyUp(KeyCodes::Right);
    now_ = 101.02;
    // This 0 records the release, which lets the next press of Right answer at once.
    EXPECT_EQ(Controls::horizontalTimeout(), 0);
    EngineInput::keyDown(KeyCodes::Right);
    now_ = 101.03;
    EXPECT_EQ(Controls::horizontalTimeout(), 1);

    // The vertical repeat has a timer of its own.
    EngineInput::keyDown(KeyCodes::Down);
    // The horizontal answers just given do not affect this timer, so Down answers at once.
    EXPECT_EQ(Controls::verticalTimeout(), 1);
    EXPECT_EQ(Controls::verticalTimeout(), 0);
}

// left() and the other named queries are true when the repeat answers their direction, on the same
// schedule as the axis repeat.
TEST_F(ControlsTest, NamedRepeatsOfTheDirections) {
    boot();
    EngineInput::keyDown(KeyCodes::Left);
    struct Step {
        double at;
        bool left;
    };
    Controls::AXIS_TIMEOUT = 0.25;
    const Step steps[] = {{100.0, true}, {100.125, false}, {100.25, true}, {100.375, false}, {100.5, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        now_ = s.at;
        EXPECT_EQ(Controls::left(), s.left);
        EXPECT_FALSE(Controls::right());
    }
    // Release is recorded, so pressing again answers at once.
    EngineInput::keyUp(KeyCodes::Left);
    now_ = 100.62;
    EXPECT_FALSE(Controls::left());
    EngineInput::keyDown(KeyCodes::Left);
    now_ = 100.63;
    EXPECT_TRUE(Controls::left());
    EXPECT_FALSE(Controls::left());  // consumed by the first asker

    // Both keys cancel: neither direction.
    EngineInput::keyDown(KeyCodes::Right);
    now_ = 105;
    // Left and right together sum to 0, so neither answers even though the interval has long
    // passed.
    EXPECT_FALSE(Controls::left());
    EXPECT_FALSE(Controls::right());

    // The pad's direction pad counts like the keys.
    EngineInput::reset();
    boot();
    // Hat y of 1 counts as down, as it does for the vertical axis.
    connectedPad().setHat(0, 1);
    EXPECT_TRUE(Controls::down());
    EXPECT_FALSE(Controls::up());
}

// With AXIS_TIMEOUT at 0 every query meets the interval, so repeated queries at one instant all
// answer.
TEST_F(ControlsTest, ZeroRepeatTimeAnswersEveryQuery) {
    boot();
    Controls::AXIS_TIMEOUT = 0;
    EngineInput::keyDown(KeyCodes::Up);
    EXPECT_TRUE(Controls::up());
    EXPECT_TRUE(Controls::up());
    EXPECT_EQ(Controls::verticalTimeout(), -1);
    EXPECT_EQ(Controls::verticalTimeout(), -1);
}

// --- hold to reset -----------------------------------------------------------------------------

TEST_F(ControlsTest, HoldingThePadResetButtonShakesThenAnswersOnce) {
    boot();
    platform::core::RandomSource::setSource([] { return 0.75; });  // (0.75 x 10 - 5) = 2.5
    EngineJoystick& pad = connectedPad();
    pad.buttonDown(Controls::JOY_Y);
    struct Step {
        double at;
        bool answer;
        double shake;  // camera x and y after the query
    };
    // The camera offset is 2.5 × seconds held, so 100.5 gives 1.25 and 100.8 gives 2.0. At 101.0,
    // one second in, reset answers once and recentres the camera. The hold then restarts, so a
    // second query at 101.0 is false and 101.5 shakes by 1.25 again.
    const Step steps[] = {
        {100.0, false, 0.0}, {100.5, false, 1.25}, {100.8, false, 2.0}, {101.0, true, 0.0}, {101.0, false, 0.0},
        {101.5, false, 1.25},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        now_ = s.at;
        // Each step queries once and checks both camera axes, which shake by the same amount.
        EXPECT_EQ(Controls::reset(), s.answer);
        EXPECT_NEAR(EngineGlobals::camera().x, s.shake, 1e-9);
        EXPECT_NEAR(EngineGlobals::camera().y, s.shake, 1e-9);
    }
    // Letting go mid-hold recentres the camera and ends the hold.
    pad.buttonUp(Controls::JOY_Y);
    now_ = 101.6;
    EXPECT_FALSE(Controls::reset());
    EXPECT_DOUBLE_EQ(EngineGlobals::camera().x, 0.0);
    EXPECT_DOUBLE_EQ(EngineGlobals::camera().y, 0.0);
    EXPECT_EQ(Controls::resetTimer, 0.0);
    // A new hold starts from its own first frame.
    pad.buttonDown(Controls::JOY_Y);
    now_ = 102.0;
    EXPECT_FALSE(Controls::reset());
    now_ = 102.9;
    EXPECT_FALSE(Controls::reset());
    now_ = 103.0;
    // One full second after the hold began at 102.0.
    EXPECT_TRUE(Controls::reset());
}

// The R key needs no hold: its release alone answers reset, and the reset hotkey as well.
TEST_F(ControlsTest, ResetKeyAnswersOnReleaseWithoutHold) {
    boot();
    EngineInput::keyDown(KeyCodes::R);
    frame();
    EngineInput::keyUp(KeyCodes::R);
    EXPECT_TRUE(Controls::reset());
    EXPECT_TRUE(Controls::hotkey("reset"));
}

// --- axis 5, pad activity, texts ------------------------------------------------------------------

TEST_F(ControlsTest, AxisFiveAnswersOnceWhenLetGo) {
    boot();
    EngineJoystick& pad = connectedPad();
    struct Step {
        double value;
        bool answer;
    };
    // Axis 5 counts as held at 0.5 or 0.8 and not at 0.1 or −1. rbReleased answers once, on the
    // query where a held axis drops, then stays false until the axis is held again.
    const Step steps[] = {{0.0, false}, {0.8, false}, {0.8, false}, {0.1, true}, {0.1, false},
                          {0.5, false}, {-1.0, true}, {-1.0, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        pad.setAxis(5, s.value);
        EXPECT_EQ(Controls::rbReleased(), s.answer);
    }
}

// Buttons count as activity, and so do pushes right or down: stick axis 0 at 1, axis 1 at 0.6, and
// hat x or y at 1. Pushes left or up do not, and neither does 0.5 on axis 0 and hat x.
TEST_F(ControlsTest, PadActivityCountsButtonsAndPushesRightOrDown) {
    boot();
    struct Case {
        int button;
        double axis0, axis1, hatX, hatY;
        bool expected;
    };
    const Case cases[] = {
        {-1, 0, 0, 0, 0, false}, {Controls::JOY_Y, 0, 0, 0, 0, true}, {-1, 1, 0, 0, 0, true},
        {-1, 0, 0.6, 0, 0, true}, {-1, 0, 0, 1, 0, true},             {-1, 0, 0, 0, 1, true},
        {-1, -1, 0, 0, 0, false}, {-1, 0, -1, -1, -1, false},          {-1, 0.5, 0, 0.5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.axis0 << " " << c.axis1 << " " << c.hatX << " "
                                        << c.hatY);
        EngineJoystick& pad = connectedPad();
        // Disconnecting and reconnecting gives each case a fresh pad before its own inputs are
        // set.
        pad.setConnected(false);
        pad.setConnected(true);
        if (c.button >= 0) pad.buttonDown(c.button);
        pad.setAxis(0, c.axis0);
        pad.setAxis(1, c.axis1);
        pad.setHat(c.hatX, c.hatY);
        EXPECT_EQ(Controls::joystickInput(), c.expected);
    }
}

// In pad mode the four mapped actions show an icon-font letter; in key mode they show the name of
// their first key. Names without such a text, bound or not, come back unchanged.
TEST_F(ControlsTest, ButtonTextsFollowTheInputMode) {
    boot();
    struct Case {
        const char* name;
        const char* padText;
        std::string keyText;
    };
    const Case cases[] = {
        {"back", "[font=icons][color=0xffffff]B[/color][/font]", KeyCodes::nameOfKey(KeyCodes::C)},
        {"fire", "[font=icons][color=0xffffff]X[/color][/font]", KeyCodes::nameOfKey(KeyCodes::C)},
        {"jump", "[font=icons][color=0xffffff]A[/color][/font]", KeyCodes::nameOfKey(KeyCodes::X)},
        {"reset", "[font=icons][color=0xffffff]Y[/color][/font]", KeyCodes::nameOfKey(KeyCodes::R)},
        {"map", "map", "map"},
        {"nothing", "nothing", "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Controls::isUsingJoystick = true;
        EXPECT_EQ(Controls::hotkeyValue(c.name), c.padText);
        Controls::isUsingJoystick = false;
        EXPECT_EQ(Controls::hotkeyValue(c.name), c.keyText);
    }
    // With jump defined by no keys, the key text falls back to the name of key code 0.
    EngineInput::define("jump", {});
    EXPECT_EQ(Controls::hotkeyValue("jump"), KeyCodes::nameOfKey(0));
}

// updateHotkeys picks the mode from this frame's input. A pad button selects the pad; a key press,
// a key release or a mouse release selects the keyboard; a frame with no input keeps the current
// mode.
TEST_F(ControlsTest, UpdateHotkeysSwitchesTheInputMode) {
    boot();
    EngineJoystick& pad = connectedPad();
    pad.buttonDown(Controls::JOY_A);
    Controls::updateHotkeys();
    EXPECT_TRUE(Controls::isUsingJoystick);
    pad.buttonUp(Controls::JOY_A);
    frame();
    Controls::updateHotkeys();  // nothing happened: the mode stays
    EXPECT_TRUE(Controls::isUsingJoystick);
    EngineInput::keyDown(KeyCodes::Z);
    Controls::updateHotkeys();
    EXPECT_FALSE(Controls::isUsingJoystick);
    frame();
    EngineInput::keyUp(KeyCodes::Z);
    Controls::isUsingJoystick = true;
    Controls::updateHotkeys();
    EXPECT_FALSE(Controls::isUsingJoystick);
    frame();
    Controls::isUsingJoystick = true;
    EngineInput::mouseDown(0);
    frame();
    EngineInput::mouseUp(0);
    Controls::updateHotkeys();
    EXPECT_FALSE(Controls::isUsingJoystick);
}


/// An engine with the in-game scene current, for the hotkeys that switch scenes; undone when it
/// goes out of scope.
struct EngineWithGame {
    // Installs a fresh engine as the global one and builds the game scene, keeping the previous
    // GameScene::i to put back later.
    EngineWithGame() : engine(std::make_shared<platform::engine::EngineCore>()), previousGame(scenes::GameScene::i) {
        EngineGlobals::engine = engine.get();
        scenetest::makeGameScene();
    }
    // Clears the scene and runs one update, since a set_scene is applied by update, before
    // dropping the game scene and the global engine.
    ~EngineWithGame() {
        engine->set_scene(nullptr);
        engine->update();
        scenetest::dropGameScene();
        scenes::GameScene::i = previousGame;
        EngineGlobals::engine = nullptr;
    }
    std::shared_ptr<platform::engine::EngineCore> engine;
    std::shared_ptr<scenes::GameScene> previousGame;
};

TEST_F(ControlsTest, PauseHotkeyOpensThePauseScreenAndReturnsToTheGame) {
    boot();
    EngineWithGame world;
    const auto& engine = world.engine;
    Scenes::pause = std::make_shared<platform::engine::EngineScene>();
    int hidden = 0;
    bool shown = false;
    // The popup hooks are test doubles: shown tells whether the new-game question is open, and
    // hiding counts the call and closes it.
    Controls::newGameConfirmationShown = [&shown] { return shown; };
    Controls::hideNewGameConfirmation = [&hidden, &shown] {
        ++hidden;
        shown = false;
    };

    // Releases the key in a new frame. updateHotkeys then acts on the release, engine update makes
    // the chosen scene current, and frame() ends the frame so the release is not heard again.
    const auto pressAndRelease = [&](int key) {
        EngineInput::keyDown(key);
        frame();
        EngineInput::keyUp(key);
        Controls::updateHotkeys();
        engine->update();
        frame();
    };
    pressAndRelease(KeyCodes::P);
    EXPECT_EQ(engine->get_scene(), Scenes::pause);
    // P again, from the pause screen, returns to the game.
    pressAndRelease(KeyCodes::P);
    EXPECT_EQ(engine->get_scene(), scenes::GameScene::i);
    // A menu hotkey with the new-game popup shown closes the popup first, then opens its screen.
    shown = true;
    pressAndRelease(KeyCodes::P);
    EXPECT_EQ(engine->get_scene(), Scenes::pause);
    EXPECT_EQ(hidden, 1);
    pressAndRelease(KeyCodes::P);
    ASSERT_EQ(engine->get_scene(), scenes::GameScene::i);
    // Escape pauses too, as one action: over the title menu's question (the game is current) it
    // closes the question and opens the pause screen; over the pause screen's question it closes
    // the question and the game comes back. The switch takes nothing: the back buttons updated
    // later in that frame hear the same release and assign their own scene after it.
    struct EscapeCase {
        const char* over;
        bool questionOpen;
        std::shared_ptr<platform::engine::EngineScene> before, after;
    };
    const EscapeCase escapes[] = {
        {"the game", false, scenes::GameScene::i, Scenes::pause},
        {"the pause screen", false, Scenes::pause, scenes::GameScene::i},
        {"the title menu's question", true, scenes::GameScene::i, Scenes::pause},
        {"the pause screen's question", true, Scenes::pause, scenes::GameScene::i},
    };
    for (const EscapeCase& c : escapes) {
        SCOPED_TRACE(c.over);
        // Each case starts with its scene already current.
        engine->set_scene(c.before);
        engine->update();
        hidden = 0;
        shown = c.questionOpen;
        EngineInput::keyDown(KeyCodes::Escape);
        frame();
        EngineInput::keyUp(KeyCodes::Escape);
        EXPECT_TRUE(Controls::hotkey("back")) << "the back action hears Escape, question or not";
        Controls::updateHotkeys();
        EXPECT_TRUE(Controls::hotkey("back")) << "the release is left to the back buttons";
        engine->update();
        frame();
        EXPECT_EQ(engine->get_scene(), c.after);
        EXPECT_EQ(hidden, c.questionOpen ? 1 : 0);
        EXPECT_FALSE(shown);
    }
    Scenes::pause = nullptr;
    Controls::newGameConfirmationShown = nullptr;
    Controls::hideNewGameConfirmation = nullptr;
}

TEST_F(ControlsTest, APressTakenByOneThingReachesNeitherTheGameNorTheHotkeys) {
    // Each taker takes the press it acts on, on the press or on the release, as the game's own
    // takers do. From then until its release has passed, the game's actions, the back action and
    // the menu hotkeys see nothing of it; the next press of that key is seen again.
    boot();
    EngineWithGame world;
    const auto& engine = world.engine;
    Scenes::pause = std::make_shared<platform::engine::EngineScene>();
    struct Case {
        const char* taker;
        int key;
        bool onPress;
        std::function<void()> take;
    };
    const Case cases[] = {
        {"the cutscene's escape", KeyCodes::Escape, false, [] { Controls::take("back"); }},
        {"the dialog's skip", KeyCodes::C, false, [] { Controls::take("fire"); Controls::take("back"); }},
        {"the note", KeyCodes::X, false, [] { Controls::takeAll(); }},
        {"the board, closing on a press", KeyCodes::Escape, true, [] { Controls::takeAll(); }},
        {"a popup opening while the key is held", KeyCodes::X, true, [] { Controls::takeAll(); }},
        {"a scene switch while the key is held", KeyCodes::P, true, [] { Controls::takeAll(); }},
    };
    // While a press is taken, every game query, back, pause and the any-key release must stay
    // silent.
    const auto nothingSeen = [](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(Controls::jumpPress());
        EXPECT_FALSE(Controls::jumpRelease());
        EXPECT_FALSE(Controls::firePress());
        EXPECT_FALSE(Controls::fireRelease());
        EXPECT_FALSE(Controls::hotkey("back"));
        EXPECT_FALSE(Controls::hotkey("pause"));
        EXPECT_FALSE(EngineInput::released(KeyCodes::Any));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taker);
        engine->set_scene(scenes::GameScene::i);
        engine->update();
        EngineInput::keyDown(c.key);
        if (c.onPress) {
            // Taken on the press, so nothing is seen now or at the release below.
            c.take();
            nothingSeen("press");
        }
        frame();
        EngineInput::keyUp(c.key);
        // Taken on the release, in the frame the key goes up.
        if (!c.onPress) c.take();
        nothingSeen("release");
        Controls::updateHotkeys();
        engine->update();
        frame();
        EXPECT_EQ(engine->get_scene(), scenes::GameScene::i) << "no menu opened";
        // Once the release frame has passed, jump, fire and the key itself are no longer taken.
        EXPECT_FALSE(Controls::jumpTaken() || Controls::fireTaken() || EngineInput::taken(c.key)) << "free again";

        EngineInput::keyDown(c.key);
        EXPECT_TRUE(EngineInput::pressed(c.key)) << "the next press is seen";
        frame();
        EngineInput::keyUp(c.key);
        EXPECT_TRUE(EngineInput::released(c.key));
        frame();
    }

    Scenes::pause = nullptr;
}

// Each key's screen is a fresh scene stored in its Scenes slot, and after each release the engine
// must show that slot's scene.
TEST_F(ControlsTest, EachMenuHotkeyOpensItsScreenKeptInScenes) {
    using ScenePtr = std::shared_ptr<platform::engine::EngineScene>;
    boot();
    EngineWithGame world;
    const auto& engine = world.engine;
    struct Case {
        int key;
        ScenePtr* screen;
    };
    const Case cases[] = {{KeyCodes::M, &Scenes::map},          {KeyCodes::H, &Scenes::hints},
                          {KeyCodes::K, &Scenes::achievements}, {KeyCodes::J, &Scenes::diary},
                          {KeyCodes::I, &Scenes::artefacts}};
    for (const Case& c : cases) *c.screen = std::make_shared<platform::engine::EngineScene>();
    for (const Case& c : cases) {
        EngineInput::keyDown(c.key);
        frame();
        EngineInput::keyUp(c.key);
        Controls::updateHotkeys();
        engine->update();
        frame();
        EXPECT_EQ(engine->get_scene(), *c.screen) << KeyCodes::nameOfKey(c.key);
    }
    // Slots are emptied so later tests find no screens.
    for (const Case& c : cases) *c.screen = nullptr;
}

TEST_F(ControlsTest, MenuHotkeysFiringInOneFrameEachAssignAndTheLastIsShown) {
    // Hints and diary bound to one key, and a menu key together with Escape: every switch that
    // fires assigns the pending scene, in the order pause, map, settings, hints, medals, diary,
    // items, then Escape.
    using ScenePtr = std::shared_ptr<platform::engine::EngineScene>;
    boot();
    EngineWithGame world;
    const auto& engine = world.engine;
    Scenes::pause = std::make_shared<platform::engine::EngineScene>();
    Scenes::hints = std::make_shared<platform::engine::EngineScene>();
    Scenes::diary = std::make_shared<platform::engine::EngineScene>();
    // Diary is rebound to H, so one H release fires both hints and diary.
    EngineInput::define("diary", {KeyCodes::H});
    struct Case {
        const char* keys;
        std::vector<int> released;
        ScenePtr shown;
    };
    // H fires hints then diary, which leaves diary. With Escape, Escape comes last and opens pause
    // over the game. P and H assign pause, hints, then diary, which leaves diary.
    const Case cases[] = {
        {"H, bound to hints and diary", {KeyCodes::H}, Scenes::diary},
        {"H and Escape", {KeyCodes::H, KeyCodes::Escape}, Scenes::pause},
        {"P and H", {KeyCodes::P, KeyCodes::H}, Scenes::diary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        engine->set_scene(scenes::GameScene::i);
        engine->update();
        for (int key : c.released) EngineInput::keyDown(key);
        frame();
        for (int key : c.released) EngineInput::keyUp(key);
        Controls::updateHotkeys();
        engine->update();
        frame();
        EXPECT_EQ(engine->get_scene(), c.shown);
    }
    Scenes::pause = nullptr;
    Scenes::hints = nullptr;
    Scenes::diary = nullptr;
}

// Controls and TimeoutValue are registered by name. Writes through FieldAccess reach the C++
// statics, and reads see them.
TEST_F(ControlsTest, StaticsAreReachableByName) {
    using platform::core::FieldAccess;
    using platform::core::Value;
    const Value controls(platform::core::ClassRegistry::findClass("Controls"));
    ASSERT_TRUE(controls.isClass());
    // Setting the field through the registry changes the static itself.
    FieldAccess::set(controls, "AXIS_TIMEOUT", Value(0.5));
    EXPECT_DOUBLE_EQ(Controls::AXIS_TIMEOUT, 0.5);
    FieldAccess::set(controls, "JOY_B", Value(6));
    EXPECT_EQ(FieldAccess::get(controls, "JOY_B").toInt(), 6);
    EXPECT_EQ(Controls::JOY_B, 6);

    const Value timer(platform::core::ClassRegistry::findClass("TimeoutValue"));
    ASSERT_TRUE(timer.isClass());
}

}  // namespace
