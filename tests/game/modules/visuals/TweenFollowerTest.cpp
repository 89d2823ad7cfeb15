/*
 * Checks TweenFollower: add links a motion tween to an entity in the static targets map, and each
 * tween update then moves the entity to the motion's point. At the finish the link is dropped, and
 * the motion has no "update" or "finish" listener left. step sets EngineGlobals::elapsed and runs
 * the fixture's tweener once. TearDown empties targets and resets the engine globals, since both
 * outlive a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/modules/visuals/TweenFollower.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineCircularMotion.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineLinearMotion.hpp"
#include "platform/engine/EnginePathMotion.hpp"
#include "platform/engine/EngineTweener.hpp"

using modules::visuals::TweenFollower;
using platform::core::Value;
using platform::engine::EngineEntity;
using platform::engine::EngineGlobals;
using platform::engine::TweenMode;

namespace {

class TweenFollowerTest : public ::testing::Test {
protected:
    void SetUp() override { EngineGlobals::reset(); }
    void TearDown() override {
        TweenFollower::targets->clear();
        EngineGlobals::reset();
    }
    void step(double dt) {
        EngineGlobals::elapsed = dt;
        tweener.updateTweens();
    }
    static std::pair<double, double> at(const EngineEntity& e) { return {e.get_x(), e.get_y()}; }

    platform::engine::EngineTweener tweener;
};

TEST_F(TweenFollowerTest, FollowerTakesEveryStepAndStaysOnTheEndPoint) {
    // Both modes must end the link the same way.
    for (const TweenMode mode : {TweenMode::Persist, TweenMode::OneShot}) {
        auto motion = tweener.addTween(std::make_shared<platform::engine::EngineLinearMotion>(
            platform::engine::EngineTween::Listener{}, mode));
        auto follower = std::make_shared<EngineEntity>(100, 100);
        TweenFollower::add(motion, follower);
        // The motion is set after the link; 32 by 16 over one second in quarter-second steps gives
        // the four points below.
        motion->setMotion(0, 0, 32, 16, 1.0);
        EXPECT_EQ(at(*follower), std::make_pair(100.0, 100.0)) << "nothing moves before the first step";
        const std::vector<std::pair<double, double>> expected = {{8, 4}, {16, 8}, {24, 12}, {32, 16}};
        for (const auto& point : expected) {
            step(0.25);
            EXPECT_EQ(at(*follower), point);
        }
        EXPECT_EQ(TweenFollower::targets->size(), 0u) << "the link is dropped at the end";
        EXPECT_FALSE(motion->hasEventListener("update"));
        EXPECT_FALSE(motion->hasEventListener("finish"));

        // The same tween run again no longer moves the entity.
        tweener.addTween(motion);
        motion->setMotion(0, 0, -50, -50, 0.5);
        step(0.25);
        step(0.25);
        EXPECT_EQ(at(*follower), std::make_pair(32.0, 16.0));
        // Clearing the tweener keeps this motion out of the next mode's loop.
        tweener.clearTweens();
    }
}

TEST_F(TweenFollowerTest, TwoMotionsMoveTheirOwnFollowers) {
    auto line = tweener.addTween(std::make_shared<platform::engine::EngineLinearMotion>());
    auto path = tweener.addTween(std::make_shared<platform::engine::EnginePathMotion>());
    auto lineFollower = std::make_shared<EngineEntity>();
    auto pathFollower = std::make_shared<EngineEntity>();
    TweenFollower::add(line, lineFollower);
    TweenFollower::add(path, pathFollower);
    line->setMotion(0, 0, 10, 0, 1.0);
    // The path is 40 long and runs over 2 seconds, so it covers 20 per second: 10 at half a
    // second, the corner (20, 0) at one second.
    path->addPoint(0, 0);
    path->addPoint(20, 0);
    path->addPoint(20, 20);
    path->setMotion(2.0);

    step(0.5);
    EXPECT_EQ(at(*lineFollower), std::make_pair(5.0, 0.0));
    EXPECT_EQ(at(*pathFollower), std::make_pair(10.0, 0.0));
    step(0.5);
    EXPECT_EQ(at(*lineFollower), std::make_pair(10.0, 0.0));
    EXPECT_EQ(at(*pathFollower), std::make_pair(20.0, 0.0));
    // The line finished at one second and dropped its link; only the path's link remains.
    EXPECT_EQ(TweenFollower::targets->size(), 1u);
    step(1.0);
    EXPECT_EQ(at(*lineFollower), std::make_pair(10.0, 0.0));
    EXPECT_EQ(at(*pathFollower), std::make_pair(20.0, 20.0));
    EXPECT_EQ(TweenFollower::targets->size(), 0u);
}

TEST_F(TweenFollowerTest, CircularMotionAndALaterLinkReplacingTheFollower) {
    auto circle = tweener.addTween(std::make_shared<platform::engine::EngineCircularMotion>());
    auto first = std::make_shared<EngineEntity>(-1, -1);
    auto second = std::make_shared<EngineEntity>();
    TweenFollower::add(circle, first);
    // The second add for the same motion replaces the first, so the first entity never moves.
    TweenFollower::add(circle, second);
    circle->setMotion(50, 50, 10, 0, true, 1.0);
    step(0.25);   // a quarter turn clockwise on the screen: straight down
    EXPECT_EQ(at(*first), std::make_pair(-1.0, -1.0));
    // EXPECT_NEAR allows for rounding in the circle's trigonometry; the point lies 10 below (50,
    // 50).
    EXPECT_NEAR(second->get_x(), 50, 1e-9);
    EXPECT_NEAR(second->get_y(), 60, 1e-9);
}

TEST_F(TweenFollowerTest, RefusesAMissingMotionOrEntity) {
    auto line = std::make_shared<platform::engine::EngineLinearMotion>();
    // Both refusals throw platform::core::Error before anything is stored, so targets stays empty.
    EXPECT_THROW(TweenFollower::add(nullptr, std::make_shared<EngineEntity>()), platform::core::Error);
    EXPECT_THROW(TweenFollower::add(line, nullptr), platform::core::Error);
    EXPECT_EQ(TweenFollower::targets->size(), 0u);
}

TEST_F(TweenFollowerTest, ReachableByName) {
    const Value cls(&TweenFollower::staticClass());
    auto line = tweener.addTween(std::make_shared<platform::engine::EngineLinearMotion>());
    auto follower = std::make_shared<EngineEntity>();
    std::vector<Value> args = {Value(line), Value(follower)};
    // The static class value lets add be called by name and targets be read back as an
    // ObjectKeyMap.
    platform::core::FieldAccess::call(cls, "add", args);
    EXPECT_EQ(platform::core::FieldAccess::get(cls, "targets").as<platform::core::ObjectKeyMap>()->size(), 1u);
    line->setMotion(0, 0, 4, 4, 1.0);
    step(1.0);
    EXPECT_EQ(at(*follower), std::make_pair(4.0, 4.0));
}

}  // namespace
