#include <gtest/gtest.h>

#include <memory>

#include "game/scenes/GlobalScene.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineTweener.hpp"

using platform::engine::EngineGlobals;
using scenes::GlobalScene;

namespace {

class GlobalSceneTest : public ::testing::Test {
protected:
    void SetUp() override { EngineGlobals::reset(); }
    void TearDown() override {
        scene.reset();
        EngineGlobals::reset();
    }
    static void step(double seconds) {
        EngineGlobals::elapsed = seconds;
        EngineGlobals::tweener().updateTweens();
    }
    std::shared_ptr<GlobalScene> scene = std::make_shared<GlobalScene>();
};

TEST_F(GlobalSceneTest, BackgroundColourIsSetAtOnceOrFadedOverOneSecond) {
    scene->setBackgroundColor(0xFF102030u, true);
    EXPECT_EQ(scene->backgroundColor, 0x102030u);

    scene->setBackgroundColor(0x3050F0);
    EXPECT_EQ(scene->backgroundColor, 0x102030u);
    step(0.5);
    EXPECT_EQ(scene->backgroundColor, 0x203890u);
    step(0.5);
    EXPECT_EQ(scene->backgroundColor, 0x3050F0u);
    step(0.5);
    EXPECT_EQ(scene->backgroundColor, 0x3050F0u);
}

TEST_F(GlobalSceneTest, ANewColourReplacesAFadeUnderWay) {
    scene->setBackgroundColor(0x000000, true);
    scene->setBackgroundColor(0xFFFFFF);
    step(0.5);
    const std::uint32_t halfway = scene->backgroundColor;
    EXPECT_NE(halfway, 0u);
    EXPECT_NE(halfway, 0xFFFFFFu);
    // A fade starts from the colour reached.
    scene->setBackgroundColor(0x000000);
    step(1);
    EXPECT_EQ(scene->backgroundColor, 0u);
    // Setting at once stops a fade.
    scene->setBackgroundColor(0xFFFFFF);
    step(0.25);
    scene->setBackgroundColor(0x123456, true);
    step(1);
    EXPECT_EQ(scene->backgroundColor, 0x123456u);
}

TEST_F(GlobalSceneTest, FadeLeavesTheGlobalTweenerWithTheScene) {
    scene->setBackgroundColor(0xFFFFFF);
    EXPECT_TRUE(EngineGlobals::tweener().hasTween());
    scene.reset();
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
    step(0.5);  // nothing left to run
}

}  // namespace
