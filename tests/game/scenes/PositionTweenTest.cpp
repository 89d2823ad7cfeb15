/*
 * Tests PositionTween, which moves a point from a start to an end over a duration. The owner
 * fixture's step calls advance it. When a target is set, the tween writes the current point into
 * that target and fires one UPDATE event per step that moves it. A delay holds off both the motion
 * and the events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/render/SizedGraphic.hpp"
#include "game/scenes/TweenOwnerFixture.hpp"
#include "game/scenes/motions/ExtEvent.hpp"
#include "game/scenes/motions/PositionTween.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"

using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using scenes::motions::ExtEvent;
using scenes::motions::PositionTween;

namespace {

class PositionTweenTest : public tweentest::TweenOwnerTest {};

TEST_F(PositionTweenTest, TargetFollowsTheMotionFromItsStartPoint) {
    auto tween = owner->addTween(std::make_shared<PositionTween>());
    tween->target = target;
    int events = 0;
    tween->addEventListener(ExtEvent::UPDATE, [&](EngineTween&) { ++events; });
    // setMotion puts the target on the start point at once. After 0.25 of a 1-second motion, x =
    // 10 + 0.25 × 100 = 35. The next step passes the end and x stops at 110. Each of the two steps
    // fired one event.
    tween->setMotion(10, 20, 110, 20, 1);
    EXPECT_EQ(target->x, 10);
    EXPECT_EQ(target->y, 20);
    step(0.25);
    EXPECT_DOUBLE_EQ(target->x, 35);
    step(1);
    EXPECT_EQ(target->x, 110);
    EXPECT_EQ(events, 2);
}

TEST_F(PositionTweenTest, DelayHoldsTheMotionAndItsEvents) {
    auto tween = owner->addTween(std::make_shared<PositionTween>());
    tween->target = target;
    tween->delay = 0.25;
    int events = 0;
    tween->addEventListener(ExtEvent::UPDATE, [&](EngineTween&) { ++events; });
    tween->setMotion(0, 0, 100, 0, 1);
    step(0.1);
    step(0.1);
    EXPECT_EQ(target->x, 0);
    EXPECT_EQ(events, 0);
    // The delay counts down by each step: 0.25 − 0.1 − 0.1 = 0.05 left, with no movement yet.
    EXPECT_NEAR(tween->delay, 0.05, 1e-12);
    // The step in which the delay runs out moves by its whole elapsed time.
    step(0.1);
    // The whole 0.1 counts toward the motion, so x is 0.1 × 100 = 10, not the 5 that the 0.05 left
    // over after the delay would give.
    EXPECT_NEAR(target->x, 10, 1e-9);
    EXPECT_EQ(events, 1);
    step(0.1);
    EXPECT_NEAR(target->x, 20, 1e-9);
}

TEST_F(PositionTweenTest, WithoutTargetOnlyItsOwnPointMoves) {
    auto tween = owner->addTween(std::make_shared<PositionTween>());
    // With no target, the tween moves its own x and y: halfway through 0.5 seconds, y = 50 × 0.25
    // / 0.5 = 25.
    tween->setMotion(0, 0, 0, 50, 0.5);
    step(0.25);
    EXPECT_DOUBLE_EQ(tween->y, 25);
}

}  // namespace
