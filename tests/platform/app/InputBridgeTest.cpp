// The host's input events reach the engine's input state.
#include <gtest/gtest.h>

#include "platform/app/InputBridge.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScreen.hpp"

using platform::app::AppHost;
using platform::app::InputBridge;
using platform::engine::EngineInput;

namespace {

class InputBridgeTest : public ::testing::Test {
protected:
    // Input state is static, so it is cleared on both sides of each test to keep tests apart.
    void SetUp() override { EngineInput::reset(); }
    void TearDown() override { EngineInput::reset(); }
    AppHost host;   // not opened: the events are dispatched by the test
};

}  // namespace

TEST_F(InputBridgeTest, KeysArePressedHeldAndReleased) {
    InputBridge bridge(host, nullptr);
    host.onKeyDown.dispatch(65);
    EXPECT_TRUE(EngineInput::pressed(65));
    EXPECT_TRUE(EngineInput::check(65));
    // advance() moves to the next frame, so the release is seen as a new event and not in the same
    // frame as the press.
    EngineInput::advance();
    host.onKeyUp.dispatch(65);
    EXPECT_TRUE(EngineInput::released(65));
    EXPECT_FALSE(EngineInput::check(65));
}

TEST_F(InputBridgeTest, MouseButtonsMapToTheEnginesButtons) {
    struct Case {
        int host;
        int engine;
    };
    // The host's buttons 1 and 2 swap places in the engine, and button 0 stays 0.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 2}, {2, 1}}) {
        SCOPED_TRACE(c.host);
        // Each case starts from clear input state with a fresh bridge.
        EngineInput::reset();
        InputBridge bridge(host, nullptr);
        host.onMouseDown.dispatch(c.host, 0, 0);
        EXPECT_TRUE(EngineInput::mouseCheck(c.engine));
        host.onMouseUp.dispatch(c.host, 0, 0);
        EXPECT_TRUE(EngineInput::mouseReleased(c.engine));
    }
}

TEST_F(InputBridgeTest, ThePointerLandsOnTheGamesScreen) {
    platform::engine::EngineCore engine;
    engine.x = 16;
    engine.y = 60;
    auto& screen = platform::engine::EngineGlobals::screen();
    screen.scaleX = screen.scaleY = 3;
    InputBridge bridge(host, nullptr);
    // Position minus the offset (16, 60), divided by the scale 3: (47 - 16) / 3 gives 10 and (122
    // - 60) / 3 gives 20; the extra 1 and 2 screen pixels fall inside the same game pixel.
    host.onMouseMove.dispatch(16 + 3 * 10 + 1, 60 + 3 * 20 + 2);
    EXPECT_EQ(EngineInput::mouseX(), 10);
    EXPECT_EQ(EngineInput::mouseY(), 20);
    // A button press also moves the pointer: (316 - 16) / 3 = 100 and (60 - 60) / 3 = 0.
    host.onMouseDown.dispatch(0, 16 + 3 * 100, 60);
    EXPECT_EQ(EngineInput::mouseX(), 100);
    EXPECT_EQ(EngineInput::mouseY(), 0);
    // The screen is shared engine state, so the scale goes back to 1 for later tests.
    screen.scaleX = screen.scaleY = 1;
}

TEST_F(InputBridgeTest, PadsConnectPressAndMove) {
    InputBridge bridge(host, nullptr);
    // Connecting pad 1 marks the engine's joystick 1 as connected; later button, axis and hat
    // events for pad 1 update it in place.
    host.onGamepadConnect.dispatch(1);
    auto& pad = EngineInput::joystick(1);
    EXPECT_TRUE(pad.connected);
    host.onGamepadButtonDown.dispatch(1, platform::engine::EngineJoystick::Start);
    EXPECT_TRUE(pad.pressed(platform::engine::EngineJoystick::Start));
    host.onGamepadAxis.dispatch(1, 0, -0.5);
    EXPECT_DOUBLE_EQ(pad.getAxis(0), -0.5);
    host.onGamepadHat.dispatch(1, 1, -1);
    EXPECT_DOUBLE_EQ(pad.hat.x, 1);
    EXPECT_DOUBLE_EQ(pad.hat.y, -1);
    host.onGamepadButtonUp.dispatch(1, platform::engine::EngineJoystick::Start);
    EXPECT_FALSE(pad.check(platform::engine::EngineJoystick::Start));
    host.onGamepadDisconnect.dispatch(1);
    EXPECT_FALSE(pad.connected);
}

TEST_F(InputBridgeTest, StopsListeningWhenItGoes) {
    { InputBridge bridge(host, nullptr); }
    host.onKeyDown.dispatch(65);
    EXPECT_FALSE(EngineInput::check(65));
    // No listener may remain on the host's key-down event.
    EXPECT_EQ(host.onKeyDown.size(), 0u);
}
