/*
 * Tests AlphaTween, which fades a target's alpha from a start value by a change over a duration,
 * driven by the fixture's owner and its step(dt) calls. The tests cover linear and eased progress,
 * and the completion function, both passed directly and given when the class is built by name
 * through the ClassRegistry. They also cover autoVisible, reversing mid-run, the update event with
 * a one-shot tween leaving its owner, and a tween started before it has any target.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/render/ExtStamp.hpp"
#include "game/scenes/TweenOwnerFixture.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/scenes/motions/ExtEvent.hpp"
#include "platform/core/Arguments.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Function.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"

using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using platform::engine::TweenMode;
using scenes::motions::AlphaTween;
using scenes::motions::ExtEvent;

namespace {

// owner, target and step come from TweenOwnerTest.
class AlphaTweenTest : public tweentest::TweenOwnerTest {};

TEST_F(AlphaTweenTest, FadesTheTargetsAlphaLinearly) {
    int completions = 0;
    auto tween = owner->addTween(std::make_shared<AlphaTween>([&](EngineTween&) { ++completions; }));
    EXPECT_FALSE(tween->active);
    EXPECT_EQ(tween->duration, 0);
    // The arguments are target, from, to and duration. move holds the change to - from, here 1.
    tween->tween(target, 0, 1, 0.5);
    EXPECT_TRUE(tween->active);
    EXPECT_EQ(tween->from, 0);
    EXPECT_EQ(tween->move, 1);
    // Five steps of 0.05 cover 0.25 of the 0.5 duration, so alpha is 0.5. The further 0.3
    // overshoots, yet alpha lands on exactly 1 and the completion runs once.
    for (int i = 0; i < 5; ++i) step(0.05);
    EXPECT_NEAR(target->alpha, 0.5, 1e-12);
    step(0.3);
    EXPECT_EQ(target->alpha, 1);
    EXPECT_FALSE(tween->active);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tween->tweener(), owner.get());  // a persistent tween stays with its owner

    // An easing shapes the progress.
    tween->tween(target, 1, 0, 1, platform::engine::Easing::quadIn);
    step(0.5);
    EXPECT_NEAR(target->alpha, 0.75, 1e-12);
}

// Made by name, a tween calls its completion function with itself; without a function it has none.
TEST_F(AlphaTweenTest, MadeByNameItCallsItsCompletionFunctionWithItself) {
    std::vector<platform::core::Value> calls;
    // The function records its first argument, which should be the tween itself.
    const platform::core::Value done(std::make_shared<platform::core::Function>([&calls](std::span<const platform::core::Value> a) {
        calls.push_back(a[0]);
        return platform::core::Value();
    }));
    const auto* info = platform::core::ClassRegistry::findClass("scenes.motions.AlphaTween");
    ASSERT_NE(info, nullptr);
    // The loop tries a function value and the number 7. The registry accepts both, and only the
    // function is ever called.
    for (const platform::core::Value& first : {done, platform::core::Value(7)}) {
        calls.clear();
        const platform::core::Value args[] = {first};
        auto tween = std::dynamic_pointer_cast<AlphaTween>(info->create(platform::core::Arguments(args)));
        ASSERT_NE(tween, nullptr);
        owner->addTween(tween);
        tween->tween(target, 0, 1, 0.1);
        step(0.2);
        EXPECT_FALSE(tween->active);
        if (first.isFunction()) {
            ASSERT_EQ(calls.size(), 1u);
            // as<AlphaTween>() must give back the very object the registry built.
            EXPECT_EQ(calls[0].as<AlphaTween>(), tween);
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

// With autoVisible, the target hides when alpha reaches 0 and shows again as soon as a fade moves
// it above 0, here to 0.05 after one step of 0.01.
TEST_F(AlphaTweenTest, AutoVisibleFollowsTheAlpha) {
    auto tween = owner->addTween(std::make_shared<AlphaTween>());
    tween->autoVisible = true;
    tween->tween(target, 1, 0, 0.2);
    step(0.1);
    EXPECT_TRUE(target->visible);
    step(0.1);
    EXPECT_EQ(target->alpha, 0);
    EXPECT_FALSE(target->visible);
    tween->tween(target, 0, 1, 0.2);
    step(0.01);
    EXPECT_TRUE(target->visible);
}

TEST_F(AlphaTweenTest, ReverseRunsBackFromTheCurrentPoint) {
    auto tween = owner->addTween(std::make_shared<AlphaTween>());
    tween->tween(target, 0, 1, 1);
    step(0.3);
    EXPECT_NEAR(target->alpha, 0.3, 1e-12);
    // Reversing at 0.3 of a 0 to 1 fade turns it into a 1 to 0 fade already 0.7 of the way along:
    // alpha = 1 - 0.7 = 0.3. After 0.1 more, the percent is 0.8 and alpha is 0.2.
    tween->reverse();
    EXPECT_EQ(tween->from, 1);
    EXPECT_EQ(tween->move, -1);
    EXPECT_NEAR(tween->get_percent(), 0.7, 1e-12);
    EXPECT_NEAR(target->alpha, 0.3, 1e-12);  // no jump
    step(0.1);
    EXPECT_NEAR(target->alpha, 0.2, 1e-12);
    step(0.25);
    EXPECT_EQ(target->alpha, 0);
    EXPECT_FALSE(tween->active);
}

TEST_F(AlphaTweenTest, RaisesItsUpdateEventAfterEveryStep) {
    // In OneShot mode the tween is removed from its owner once it finishes.
    auto tween = owner->addTween(std::make_shared<AlphaTween>(nullptr, TweenMode::OneShot));
    std::vector<double> seen;
    tween->addEventListener(ExtEvent::UPDATE, [&](EngineTween&) { seen.push_back(target->alpha); });
    tween->tween(target, 0, 1, 0.1);
    step(0.05);
    step(0.05);
    step(0.05);  // the tween left its owner with the previous step
    // The listener sees the alpha already set for each step: 0.5, then 1. It is not called for the
    // third step.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1}));
    EXPECT_EQ(tween->tweener(), nullptr);
    EXPECT_EQ(std::string(ExtEvent::UPDATE), "exte_update");
}

TEST_F(AlphaTweenTest, StartedWithoutTargetItTouchesNothing) {
    // Owners may start the tween before any fade is asked for (the tile layers do).
    auto tween = owner->addTween(std::make_shared<AlphaTween>(), true);
    EXPECT_FALSE(tween->active);
    EXPECT_EQ(tween->target, nullptr);
    step(0.1);
    // A fade of no duration lands on its end at once.
    tween->tween(target, 1, 0.25, 0);
    EXPECT_EQ(target->alpha, 0.25);
    EXPECT_FALSE(tween->active);
}

}  // namespace
