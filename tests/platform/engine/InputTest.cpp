// Keyboard, mouse and pad state: what a frame sees after the events fed before it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"

using namespace platform::engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Every query reads process-wide input state, so resetting before and after each test keeps
    // held keys, defined groups and connected pads of one test out of the next.
    void SetUp() override { EngineGlobals::reset(); }
    void TearDown() override { EngineGlobals::reset(); }
};

/// One frame: the events that come in before it, then what its queries answer.
struct Frame {
    // Run between the previous advance() and this frame's queries, so they model what arrives from
    // the platform before the frame starts.
    std::function<void()> events;
    // The expected answers of check, pressed and released for the one key in play during this
    // frame.
    bool check, pressed, released;
};

// Each frame feeds its events, compares the three queries with the expected values, then calls
// advance() to close the frame. pressed and released are true only in the frame right after the
// change, while check follows whether the key is down.
TEST_F(InputTest, TransitionsAreSeenOnlyInTheFrameAfterTheChange) {
    const int key = KeyCodes::Left;
    const Frame frames[] = {
        {[] {}, false, false, false},
        {[&] { EngineInput::keyDown(key); }, true, true, false},
        {[] {}, true, false, false},
        {[&] { EngineInput::keyDown(key); }, true, false, false},  // a repeat of a held key is no new press
        {[&] { EngineInput::keyUp(key); }, false, false, true},
        {[] {}, false, false, false},
        {[&] { EngineInput::keyDown(key); EngineInput::keyUp(key); }, false, true, true},  // a tap between frames
        {[&] { EngineInput::keyUp(key); }, false, false, false},  // up without down changes nothing
    };
    // Only labels failures, so a broken expectation names the frame it belongs to.
    int n = 0;
    for (const Frame& f : frames) {
        // For the tap frame, down and up both land here, so the frame sees a press and a release
        // while the key is no longer held.
        f.events();
        EXPECT_EQ(EngineInput::check(key), f.check) << "frame " << n;
        EXPECT_EQ(EngineInput::pressed(key), f.pressed) << "frame " << n;
        EXPECT_EQ(EngineInput::released(key), f.released) << "frame " << n;
        // Any key (a negative code) answers the same with one key in play.
        EXPECT_EQ(EngineInput::check(KeyCodes::Any), f.check) << "frame " << n;
        // Passing -5 rather than KeyCodes::Any shows that any negative code is read as "any key".
        EXPECT_EQ(EngineInput::pressed(-5), f.pressed) << "frame " << n;
        EXPECT_EQ(EngineInput::released(KeyCodes::Any), f.released) << "frame " << n;
        // Ends the frame: the next frame's pressed and released answers only reflect events fed
        // after this call, while keys still down stay held.
        EngineInput::advance();
        ++n;
    }
}

TEST_F(InputTest, GroupsAnswerForAnyOfTheirKeys) {
    // A group maps a name to a list of keys and is held, pressed or released when any one of its
    // keys is.
    EngineInput::define("jump", {KeyCodes::Space, KeyCodes::Up});
    EngineInput::define("fire", {KeyCodes::X});
    EngineInput::keyDown(KeyCodes::Up);
    EXPECT_TRUE(EngineInput::check("jump"));
    EXPECT_TRUE(EngineInput::pressed("jump"));
    EXPECT_FALSE(EngineInput::check("fire"));
    EXPECT_FALSE(EngineInput::check("nothing"));  // an unknown group is never held
    // Closes the frame so that Up's press is no longer new in what follows.
    EngineInput::advance();

    // define replaces the keys; the group keeps its place in the order of groups.
    EngineInput::define("jump", {KeyCodes::Z});
    // Up is still down but no longer belongs to jump, so the group is not held after the
    // redefinition.
    EXPECT_FALSE(EngineInput::check("jump"));
    EXPECT_EQ(EngineInput::keysOf("jump"), (std::vector<int>{KeyCodes::Z}));
    // An unknown group gives an empty key list, not an error.
    EXPECT_EQ(EngineInput::keysOf("nothing"), std::vector<int>());
    // groups() keeps definition order: redefining jump leaves it first, ahead of fire.
    ASSERT_EQ(EngineInput::groups().size(), 2u);
    EXPECT_EQ(EngineInput::groups()[0].first, "jump");
    EXPECT_EQ(EngineInput::groups()[1].first, "fire");
    EngineInput::keyUp(KeyCodes::Up);
    // Up left the group before it was let go, so its release does not count as a release of jump.
    EXPECT_FALSE(EngineInput::released("jump"));
    // Z goes down and up within one frame, which still counts as a release of the group that now
    // holds Z.
    EngineInput::keyDown(KeyCodes::Z);
    EngineInput::keyUp(KeyCodes::Z);
    EXPECT_TRUE(EngineInput::released("jump"));
}

// releasedKeys lists the keys let go in this frame in the order they came up, not in press order
// or code order.
TEST_F(InputTest, ReleasedKeysInTheOrderLetGo) {
    EngineInput::keyDown(KeyCodes::A);
    EngineInput::keyDown(KeyCodes::Escape);
    EngineInput::keyDown(KeyCodes::Enter);
    // Moves the three presses into an earlier frame so only the releases below are new.
    EngineInput::advance();
    EngineInput::keyUp(KeyCodes::Enter);
    EngineInput::keyUp(KeyCodes::A);
    EXPECT_EQ(EngineInput::releasedKeys(), (std::vector<int>{KeyCodes::Enter, KeyCodes::A}));
    EXPECT_TRUE(EngineInput::check(KeyCodes::Escape));
    // Enter was the last key to go down, while A was the last to come up, so lastKey follows
    // presses.
    EXPECT_EQ(EngineInput::lastKey(), KeyCodes::Enter);
    EngineInput::advance();
    // The list of released keys is emptied when the frame advances.
    EXPECT_TRUE(EngineInput::releasedKeys().empty());
}

TEST_F(InputTest, CodesOutsideTheTableAreIgnored) {
    // 300 is past the top of the key table and -1 is below it; keyDown drops both, so a negative
    // code here does not press "any key".
    EngineInput::keyDown(300);
    EngineInput::keyDown(-1);
    EXPECT_FALSE(EngineInput::check(KeyCodes::Any));
    EXPECT_FALSE(EngineInput::check(300));
}

TEST_F(InputTest, MouseInLogicalPixelsAndButtons) {
    // The core's x and y are the screen's offset in window pixels; the mouse position below is
    // measured from it.
    EngineCore core;
    core.x = 16;
    core.y = 60;
    EngineGlobals::screen().scaleX = EngineGlobals::screen().scaleY = 3;
    // (16 + 302 - 16) / 3 = 100.67 and (60 + 150 - 60) / 3 = 50, giving whole logical pixels 100
    // and 50.
    EngineInput::mouseMove(16 + 3 * 100 + 2, 60 + 3 * 50);
    EXPECT_EQ(EngineInput::mouseX(), 100);
    EXPECT_EQ(EngineInput::mouseY(), 50);
    EngineInput::mouseMove(10, 59);  // left of and above the screen
    // (10 - 16) / 3 = -2 and (59 - 60) / 3 = -0.33 become -2 and -1, so the division rounds down
    // rather than toward zero.
    EXPECT_EQ(EngineInput::mouseX(), -2);
    EXPECT_EQ(EngineInput::mouseY(), -1);
    // A new zoom moves the logical position without any movement of the mouse.
    EngineInput::mouseMove(16 + 300, 60);
    EngineGlobals::screen().scaleX = 2;
    // The window position 300 pixels right of the offset is divided by the new scale at query
    // time: 300 / 2 = 150.
    EXPECT_EQ(EngineInput::mouseX(), 150);

    // mouseDown with no argument presses button 0, which is what the default queries and
    // mouseUp(0) below refer to; -1 asks about any button.
    EngineInput::mouseDown();
    EXPECT_TRUE(EngineInput::mousePressed());
    EXPECT_TRUE(EngineInput::mouseCheck(-1));
    EXPECT_FALSE(EngineInput::mousePressed(1));
    EngineInput::advance();
    EngineInput::mouseUp(0);
    EXPECT_TRUE(EngineInput::mouseReleased());
    EXPECT_TRUE(EngineInput::mouseReleased(-1));
    EXPECT_FALSE(EngineInput::mouseCheck());
    // Closing the frame clears the release, so the any-button query no longer reports it.
    EngineInput::advance();
    EXPECT_FALSE(EngineInput::mouseReleased(-1));
}

TEST_F(InputTest, JoystickStateAdvancesWithTheInput) {
    // joystick(0) returns the same object on every call, so the state set through this reference
    // is the state that EngineInput::advance moves forward.
    EngineJoystick& pad = EngineInput::joystick(0);
    EXPECT_EQ(&pad, &EngineInput::joystick(0));
    pad.setConnected(true);
    // Only pads marked connected are counted.
    EXPECT_EQ(EngineInput::joysticksConnected(), 1);
    pad.buttonDown(EngineJoystick::A);
    EXPECT_TRUE(pad.pressed(EngineJoystick::A));
    EXPECT_TRUE(pad.pressed(EngineJoystick::Any));
    EXPECT_FALSE(pad.pressed(EngineJoystick::B));
    // advance() also ends the pad's frame: A is no longer newly pressed but is still held.
    EngineInput::advance();
    EXPECT_FALSE(pad.pressed(EngineJoystick::A));
    EXPECT_TRUE(pad.check(EngineJoystick::Any));
    pad.buttonUp(EngineJoystick::A);
    EXPECT_TRUE(pad.released(EngineJoystick::A));
    // With A let go no button is held, so asking about any button with -1 is false.
    EXPECT_FALSE(pad.check(-1));

    // Setting index 5 grows the axis list to six entries; the ones never set read as 0.
    pad.setAxis(1, -0.5);
    // A value outside -1..1 is clamped on the way in, so 3 is stored as 1.
    pad.setAxis(5, 3);  // limited to 1
    EXPECT_EQ(pad.axis.size(), 6u);
    EXPECT_EQ(pad.getAxis(0), 0);
    EXPECT_EQ(pad.getAxis(1), -0.5);
    EXPECT_EQ(pad.getAxis(5), 1);
    // An index past the end of the list reads as 0 instead of failing.
    EXPECT_EQ(pad.getAxis(9), 0);
    pad.setHat(-1, 1);
    EXPECT_EQ(pad.hat.x, -1);

    pad.buttonDown(EngineJoystick::Start);
    // Disconnecting drops the held Start button and the axes, and lowers the connected count.
    pad.setConnected(false);  // a pad that goes away holds nothing
    EXPECT_FALSE(pad.check(EngineJoystick::Any));
    EXPECT_TRUE(pad.axis.empty());
    EXPECT_EQ(EngineInput::joysticksConnected(), 0);
}

// nameOfKey gives the named keys their names, digits, letters, F keys and numpad keys by code, and
// falls back to "KEY " plus the number for a code with no name, such as 0.
TEST(KeyCodes, VirtualKeyNumbersAndNames) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {KeyCodes::Backspace, "BACKSPACE"}, {KeyCodes::Tab, "TAB"},     {KeyCodes::Enter, "ENTER"},
        {KeyCodes::Shift, "SHIFT"},         {KeyCodes::Ctrl, "CTRL"},   {KeyCodes::Alt, "ALT"},
        {KeyCodes::Escape, "ESC"},          {KeyCodes::Space, "SPACE"}, {KeyCodes::PageUp, "PAGE UP"},
        {KeyCodes::Left, "LEFT"},           {KeyCodes::Up, "UP"},       {KeyCodes::Right, "RIGHT"},
        {KeyCodes::Down, "DOWN"},           {48, "0"},                  {57, "9"},
        {65, "A"},                          {90, "Z"},                  {112, "F1"},
        {123, "F12"},                       {96, "NUMPAD 0"},           {105, "NUMPAD 9"},
        {KeyCodes::LeftBracket, "LEFT BRACKET"},                        {0, "KEY 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodes::nameOfKey(c.code), c.name) << c.code;
    // The constants are pinned to fixed numbers, in line with the raw codes used in the cases
    // above.
    EXPECT_EQ(KeyCodes::Backspace, 8);
    EXPECT_EQ(KeyCodes::Enter, 13);
    EXPECT_EQ(KeyCodes::Escape, 27);
    EXPECT_EQ(KeyCodes::Left, 37);
    EXPECT_EQ(KeyCodes::Down, 40);
    EXPECT_EQ(KeyCodes::X, 88);
    EXPECT_EQ(KeyCodes::F12, 123);
}

}  // namespace

namespace {

/// What the queries of one key, one mouse button and one pad button answer in a frame.
struct Seen {
    bool check, pressed, released;
};

// Bundles the three queries for one key so a step compares a single struct.
Seen seenKey(int key) { return {EngineInput::check(key), EngineInput::pressed(key), EngineInput::released(key)}; }
// Always asks about mouse button 0, the one the mouse device feeds.
Seen seenMouse() { return {EngineInput::mouseCheck(0), EngineInput::mousePressed(0), EngineInput::mouseReleased(0)}; }
Seen seenPad() {
    // Pad 0 is connected by the test before this is used.
    const EngineJoystick& pad = EngineInput::joystick(0);
    return {pad.check(EngineJoystick::A), pad.pressed(EngineJoystick::A), pad.released(EngineJoystick::A)};
}

}  // namespace

// One list of steps is run against each device in turn: a take hides the current press from every
// query, including the any-queries, until the frame after its release; the next press is seen
// normally again.
TEST_F(InputTest, ATakenPressIsSeenByNoOneUntilItsReleaseHasPassed) {
    // Keys, mouse buttons and pad buttons follow the same rule. Each case: what the frame feeds,
    // whether something takes the input in that frame, and what the queries answer after that.
    struct Device {
        const char* name;
        // down and up feed a press and a release, take takes the input, seen reads the three
        // queries and any reads the any-style queries that must also hide a taken input.
        std::function<void()> down, up, take;
        std::function<Seen()> seen;
        std::function<bool()> any;
    };
    const Device devices[] = {
        {"key", [] { EngineInput::keyDown(KeyCodes::X); }, [] { EngineInput::keyUp(KeyCodes::X); },
         [] { EngineInput::take(KeyCodes::X); }, [] { return seenKey(KeyCodes::X); },
         [] { return EngineInput::check(KeyCodes::Any) || EngineInput::pressed(KeyCodes::Any) ||
                     EngineInput::released(KeyCodes::Any); }},
        {"key by group", [] { EngineInput::keyDown(KeyCodes::X); }, [] { EngineInput::keyUp(KeyCodes::X); },
         [] { EngineInput::take("jump"); }, [] { return seenKey(KeyCodes::X); },
         [] { return EngineInput::check("jump") || EngineInput::pressed("jump") || EngineInput::released("jump"); }},
        {"mouse button", [] { EngineInput::mouseDown(0); }, [] { EngineInput::mouseUp(0); },
         [] { EngineInput::takeMouse(0); }, seenMouse,
         [] { return EngineInput::mouseCheck(-1) || EngineInput::mousePressed(-1) || EngineInput::mouseReleased(-1); }},
        {"pad button", [] { EngineInput::joystick(0).buttonDown(EngineJoystick::A); },
         [] { EngineInput::joystick(0).buttonUp(EngineJoystick::A); },
         [] { EngineInput::joystick(0).take(EngineJoystick::A); }, seenPad,
         [] {
             const EngineJoystick& pad = EngineInput::joystick(0);
             return pad.check(EngineJoystick::Any) || pad.pressed(EngineJoystick::Any) ||
                    pad.released(EngineJoystick::Any);
         }},
        {"any of them, all at once", [] { EngineInput::keyDown(KeyCodes::X); }, [] { EngineInput::keyUp(KeyCodes::X); },
         [] { EngineInput::takeAll(); }, [] { return seenKey(KeyCodes::X); },
         [] { return EngineInput::check(KeyCodes::Any) || EngineInput::released(KeyCodes::Any); }},
    };
    // Tap feeds a press and its release in the same frame, before the queries.
    enum Feed { None, Down, Up, Tap };
    struct Step {
        Feed feed;
        bool take;
        Seen seen;
    };
    // The list ends with a release followed by advance(), so nothing is held when the next device
    // starts on the same global state.
    const Step steps[] = {
        {None, true, {false, false, false}},  // nothing held: nothing to take, and nothing kept taken
        {Down, false, {true, true, false}},
        {None, true, {false, false, false}},  // taken while held
        {None, false, {false, false, false}},
        {Up, false, {false, false, false}},   // its release is not seen either
        {Down, false, {true, true, false}},   // the next press is everyone's again
        {Up, true, {false, false, false}},    // taken in the frame of its release
        {Tap, false, {false, true, true}},    // free again in the frame after
        {Tap, true, {false, false, false}},   // a tap between frames, taken
        {None, false, {false, false, false}},
        {Down, false, {true, true, false}},
        {Up, false, {false, false, true}},
    };
    // The group used by the "key by group" device; X is in it, so taking the group takes X.
    EngineInput::define("jump", {KeyCodes::X, KeyCodes::Space});
    // The pad device only works with pad 0 connected, and it stays connected for all devices.
    EngineInput::joystick(0).setConnected(true);
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        int n = 0;
        for (const Step& step : steps) {
            if (step.feed == Down || step.feed == Tap) device.down();
            if (step.feed == Up || step.feed == Tap) device.up();
            // The take comes after this frame's feed and before its queries, as game code would
            // take input while reacting to it.
            if (step.take) device.take();
            const Seen seen = device.seen();
            EXPECT_EQ(seen.check, step.seen.check) << "frame " << n;
            EXPECT_EQ(seen.pressed, step.seen.pressed) << "frame " << n;
            EXPECT_EQ(seen.released, step.seen.released) << "frame " << n;
            if (step.take) {
                // Only checked in frames with a take; in the other frames the any-queries may well
                // see the input.
                EXPECT_FALSE(device.any()) << "frame " << n << ": the any-queries hide it too";
            }
            // Each step is one frame.
            EngineInput::advance();
            ++n;
        }
    }
}

TEST_F(InputTest, TakingOneKeyLeavesTheOthers) {
    EngineInput::define("jump", {KeyCodes::X});
    EngineInput::keyDown(KeyCodes::X);
    EngineInput::keyDown(KeyCodes::Left);
    // Taking a group takes each of its keys, here only X.
    EngineInput::take("jump");
    EXPECT_TRUE(EngineInput::taken(KeyCodes::X));
    EXPECT_TRUE(EngineInput::taken("jump"));
    EXPECT_FALSE(EngineInput::taken(KeyCodes::Left));
    EXPECT_TRUE(EngineInput::check(KeyCodes::Left));
    // Taking X leaves Left untouched, so "any key" still answers true.
    EXPECT_TRUE(EngineInput::check(KeyCodes::Any)) << "Left is still held";
    EngineInput::advance();
    EngineInput::keyUp(KeyCodes::X);
    EngineInput::keyUp(KeyCodes::Left);
    // X's release belongs to a taken press, so it is left out of the released list and only Left
    // appears.
    EXPECT_EQ(EngineInput::releasedKeys(), std::vector<int>{KeyCodes::Left});
}
