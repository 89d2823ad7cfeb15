/*
 * Checks that ProgramAnimation steps a target graphic through a list of (x, y, delay) positions,
 * using EngineGlobals::elapsed as the length of each frame. The fixture resets the engine globals
 * around every test. animationOf builds an animation over a fresh EngineGraphic target, and
 * frame() sets the frame time and then calls update. The tests cover instance naming, the first
 * step moving the target as soon as it is added, delays that carry over and wrap around, cycles
 * whose delays sum to zero or less, and running inside a ModularEntity through calls by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/objects/ModularEntity.hpp"
#include "game/render/ProgramAnimation.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

using platform::core::FieldAccess;
using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::EngineGraphic;
using render::ProgramAnimation;

namespace {

// One position of the target and how long it holds, in seconds.
struct Step {
    double x, y, delay;
};

class ProgramAnimationTest : public ::testing::Test {
protected:
    // Reset on both sides so that an elapsed time set by one test never reaches the next.
    void SetUp() override { EngineGlobals::reset(); }
    void TearDown() override { EngineGlobals::reset(); }

    /// An animation of a fresh target over the steps.
    std::shared_ptr<ProgramAnimation> animationOf(const std::vector<Step>& steps) {
        // Kept in the fixture so the test can read the target's x and y after frames; each call
        // replaces the previous target.
        target = std::make_shared<EngineGraphic>();
        auto anim = std::make_shared<ProgramAnimation>();
        // The target is set before any add, so the first add moves it at once.
        anim->setTarget(target);
        for (const auto& s : steps) anim->add(s.x, s.y, s.delay);
        return anim;
    }

    static void frame(ProgramAnimation& anim, double seconds) {
        // update takes elapsed as the length of the frame it advances.
        EngineGlobals::elapsed = seconds;
        anim.update();
    }

    std::shared_ptr<EngineGraphic> target;
};

TEST_F(ProgramAnimationTest, NamesCountTheInstancesMade) {
    // inst is a static count shared by every instance, including those the class registry makes by
    // name. It is reset here so the names start at "_0".
    ProgramAnimation::inst = 0;
    ProgramAnimation a;
    ProgramAnimation b;
    auto c = platform::core::ClassRegistry::create("render.ProgramAnimation");
    EXPECT_EQ(a.name, "_0");
    EXPECT_EQ(b.name, "_1");
    EXPECT_EQ(FieldAccess::get(Value(c), "name"), Value("_2"));
    EXPECT_EQ(ProgramAnimation::inst, 3);
    EXPECT_FALSE(a.hasSavestate);
    EXPECT_TRUE(a.active);
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(a.caret, 0);
    EXPECT_EQ(a.time, 0);
    EXPECT_EQ(a.curr, nullptr);
}

TEST_F(ProgramAnimationTest, TheFirstStepTakesOverAtOnce) {
    auto anim = animationOf({});
    target->x = 7;
    target->y = 7;
    frame(*anim, 1.0);   // no steps: nothing happens
    EXPECT_EQ(std::make_pair(target->x, target->y), std::make_pair(7.0, 7.0));
    // The first step is applied on add: the target jumps to (2, -3) and curr becomes states[0].
    // Later adds only append and leave the target where it is.
    anim->add(2, -3, 0.5);
    EXPECT_EQ(std::make_pair(target->x, target->y), std::make_pair(2.0, -3.0));
    EXPECT_EQ(anim->curr, anim->states[0]);
    anim->add(5, 5, 0.5);
    EXPECT_EQ(std::make_pair(target->x, target->y), std::make_pair(2.0, -3.0));

    // Steps added before a target is given move nothing and break nothing.
    ProgramAnimation untargeted;
    untargeted.add(1, 1, 0.1);
    untargeted.add(2, 2, 0.1);
    // With no target the timing still runs. 0.15 is more than the first delay of 0.1, so caret
    // moves to 1.
    frame(untargeted, 0.15);
    EXPECT_EQ(untargeted.caret, 1);
}

TEST_F(ProgramAnimationTest, StepsHoldTheirDelayAndWrapAround) {
    struct Case {
        const char* label;
        std::vector<Step> steps;
        std::vector<double> frames;   // seconds
        std::vector<double> ys;       // the target's y after each frame
        int caret;                    // after the last frame
        double time;
    };
    // A step gives way only once time exceeds its delay, and the surplus carries into the next
    // step. In the first case the time is exactly 0.5 after two frames and y is still 0; after
    // 0.625, y is 1 and 0.125 carries over. In the last case each frame of 0.0625 passes one step
    // of 0.06 and leaves 0.0025 more each time, so the result is caret 3 and time 0.0075.
    const std::vector<Case> cases = {
        {"a step lasts its delay, then the next one takes over", {{0, 0, 0.5}, {0, 1, 0.5}},
         {0.25, 0.25, 0.125, 0.25, 0.25, 0.125}, {0, 0, 1, 1, 0, 0}, 0, 0.25},
        {"a long frame passes two steps and carries the rest", {{0, 0, 0.5}, {0, 1, 0.5}}, {1.25}, {0}, 0, 0.25},
        {"a step of zero passes in the frame that reaches it", {{0, 0, 0.5}, {0, 1, 0}, {0, 2, 0.5}}, {0.625}, {2}, 2,
         0.125},
        {"a single step stays put", {{4, 3, 0.25}}, {0.5, 1.0}, {3, 3}, 0, 0.25},
        {"the cycle of the use prompt's mark", {{1, -12, 0.06}, {1, -11, 0.06}, {1, -10, 0.06}, {1, -11, 0.06}},
         {0.0625, 0.0625, 0.0625}, {-11, -10, -11}, 3, 0.0075},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto anim = animationOf(c.steps);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            frame(*anim, c.frames[i]);
            EXPECT_EQ(target->y, c.ys[i]) << "after frame " << i;
        }
        EXPECT_EQ(anim->caret, c.caret);
        // curr always matches the state at caret.
        EXPECT_EQ(anim->curr, anim->states[static_cast<std::size_t>(c.caret)]);
        // NEAR, because the carried time is a sum of float differences such as 0.0625 - 0.06.
        EXPECT_NEAR(anim->time, c.time, 1e-9);
    }
}

TEST_F(ProgramAnimationTest, ACycleWithoutPositiveTimePassesAtMostOnceAFrame) {
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"one step of zero", {{0, 5, 0}}},
        {"every step zero", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}},
        {"negative delays", {{0, 0, -0.5}, {0, 1, -1}}},
        {"delays that add up to zero", {{0, 0, 1}, {0, 1, -1}}},
        {"delays that add up to less than zero", {{0, 0, 0.5}, {0, 1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto anim = animationOf(c.steps);
        frame(*anim, 1.5);   // returns: the cycle is passed once, the rest of the time dropped
        EXPECT_EQ(anim->caret, 0);
        EXPECT_EQ(anim->time, 0);
        // Caret is back at 0, so the target shows the first step: y 5 for the single zero step, 0
        // for the others.
        EXPECT_EQ(target->y, c.steps[0].y);
        frame(*anim, 0.03);
        // No surplus was carried, so a frame of 0.03 leaves at most 0.03 on the clock.
        EXPECT_LE(anim->time, 0.03);
    }
}

TEST_F(ProgramAnimationTest, RunsAsAComponentOfItsEntity) {
    auto entity = std::make_shared<objects::ModularEntity>();
    // The animation is a component of the entity, so entity->update below runs its update.
    auto anim = entity->request<ProgramAnimation>();
    auto graphic = std::make_shared<EngineGraphic>();
    const Value byName(anim);
    FieldAccess::call(byName, "setTarget", std::vector<Value>{Value(graphic)});
    FieldAccess::call(byName, "add", std::vector<Value>{Value(1.0), Value(2.0), Value(0.1)});
    // add takes integer values as well as doubles by name.
    FieldAccess::call(byName, "add", std::vector<Value>{Value(3), Value(4), Value(0.1)});
    EXPECT_EQ(std::make_pair(graphic->x, graphic->y), std::make_pair(1.0, 2.0));
    // 0.125 exceeds the first delay of 0.1, so the second step (3, 4) takes over and caret becomes
    // 1.
    EngineGlobals::elapsed = 0.125;
    entity->update();
    EXPECT_EQ(std::make_pair(graphic->x, graphic->y), std::make_pair(3.0, 4.0));
    EXPECT_EQ(FieldAccess::get(byName, "caret"), Value(1));
    EXPECT_EQ(FieldAccess::get(byName, "states").as<platform::core::ListValue>()->length(), 2);
}

}  // namespace
