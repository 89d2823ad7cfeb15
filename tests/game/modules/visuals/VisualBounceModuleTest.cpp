/*
 * Checks VisualBounceModule, which keeps a clock _t advanced by EngineGlobals::elapsed on each
 * update. From that clock it sets the y of its target graphic, or of the entity's draw list when
 * there is no target, by reading a one-second triangle in three steps around offset. randomizeT
 * sets the clock from the random source so that entities start out of step; TearDown resets that
 * source.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "VisualsFixture.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "platform/core/RandomSource.hpp"

using modules::visuals::RenderModule;
using modules::visuals::VisualBounceModule;
using platform::engine::EngineGlobals;

namespace {

class VisualBounceTest : public visualstest::VisualsTest {
protected:
    void TearDown() override {
        platform::core::RandomSource::resetSource();
        VisualsTest::TearDown();
    }
};

TEST_F(VisualBounceTest, OneSecondTriangleReadInThreeSteps) {
    struct Case {
        double t;   // the clock after the update
        double y;
    };
    // offset 3: 2 for the first and last eighth of a second, 4 around the half second, else 3;
    // the triangle's values 0.25 and 0.75 belong to the higher step on both slopes.
    const std::vector<Case> cases = {
        {0.0, 2},   {0.1, 2},   {0.125, 3}, {0.3, 3},  {0.375, 4}, {0.5, 4},  {0.625, 4}, {0.63, 3},
        {0.8, 3},   {0.875, 3}, {0.88, 2},  {0.99, 2}, {1.0, 2},   {1.2, 3},  {10.4, 4},  {-0.1, 2},
        {-0.5, 4},
    };
    auto e = makeEntity();
    auto bounce = e->request<VisualBounceModule>();
    auto graphic = utils::ImageUtil::stamp("assets/icon.png", 7, 0);
    bounce->target = graphic;
    bounce->offset = 3;
    // With no elapsed time, update leaves the clock exactly as each case sets it.
    EngineGlobals::elapsed = 0;
    // Only the fraction of the clock counts: 1.2 reads as 0.2, 10.4 as 0.4, -0.1 as 0.9 and -0.5
    // as 0.5.
    for (const auto& c : cases) {
        bounce->_t = c.t;
        bounce->update();
        EXPECT_EQ(graphic->y, c.y) << "t " << c.t;
        EXPECT_EQ(graphic->x, 7) << "x is left alone";
    }
}

TEST_F(VisualBounceTest, OverOneSecondOfFramesTheGraphicRestsAtThreeHeights) {
    auto e = makeEntity();
    auto draw = e->request<RenderModule>();
    auto bounce = e->request<VisualBounceModule>();
    bounce->offset = 3;
    enter(e);
    std::map<double, int> frames;   // y -> frames spent there
    // After frame k the clock is k/64: y is 2 for k from 1 to 7 and from 57 to 64, 4 for k from 24
    // to 40, and 3 otherwise, which gives 15, 17 and 32 frames.
    for (int i = 0; i < 64; ++i) {
        frame(1.0 / 64);
        ++frames[draw->list->y];
    }
    // 1/64 is exact in binary, so 64 steps add up to exactly 1.0.
    EXPECT_EQ(bounce->_t, 1.0);
    // Without a target the entity's own graphic (the draw list) moves.
    EXPECT_EQ(frames, (std::map<double, int>{{2, 15}, {3, 32}, {4, 17}}));
}

TEST_F(VisualBounceTest, RandomPhaseStartsOutOfStep) {
    std::vector<double> randoms = {0.05, 0.5};
    // Randoms are handed out in order, 0.05 to the first entity and 0.5 to the second, and
    // randomizeT turns them into clocks 0.5 and 5.0.
    platform::core::RandomSource::setSource([&randoms] {
        const double r = randoms.front();
        randoms.erase(randoms.begin());
        return r;
    });
    auto first = makeEntity()->request<VisualBounceModule>();
    auto second = makeEntity()->request<VisualBounceModule>();
    first->randomizeT();
    second->randomizeT();
    EXPECT_EQ(first->_t, 0.5);
    EXPECT_EQ(second->_t, 5.0);
    auto a = utils::ImageUtil::stamp("assets/icon.png");
    auto b = utils::ImageUtil::stamp("assets/icon.png");
    first->target = a;
    second->target = b;
    // After 0.1 seconds the clocks read 0.6, on the high step, and 5.1, whose fraction 0.1 is on
    // the low step.
    EngineGlobals::elapsed = 0.1;
    first->update();
    second->update();
    EXPECT_EQ(a->y, 1);    // clock 0.6
    EXPECT_EQ(b->y, -1);   // clock 5.1
}

TEST_F(VisualBounceTest, WithoutAnyGraphicNothingHappens) {
    auto e = makeEntity();
    auto bounce = e->request<VisualBounceModule>();
    EngineGlobals::elapsed = 0.1;
    // Without a target and without a RenderModule, update still advances the clock and throws
    // nothing.
    EXPECT_NO_THROW(bounce->update());
    EXPECT_EQ(bounce->_t, 0.1);
    EXPECT_TRUE(bounce->active);
    EXPECT_FALSE(bounce->visible);
}

}  // namespace
