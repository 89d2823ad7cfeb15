// The scene bases and the backdrop: the bars, their colour set at once or faded, their fit to the
// window, the forwarding of every frame step of the current scene to the backdrop, and the menu
// start with its click-sound flags.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/MainTestSupport.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/render/ExtImage.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/scenes/MenuScene.hpp"
#include "game/scenes/SceneWrapper.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTweener.hpp"
#include "game/scenes/SceneSupport.hpp"

using platform::engine::EngineGlobals;
using scenes::GlobalScene;

namespace {

class GlobalSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals::reset();
        EngineGlobals::screen().color = 0x0D415F;
        scenetest::ensureWhitePixel();
        scene = std::make_shared<GlobalScene>();
    }
    void TearDown() override {
        scene.reset();
        utils::ImageUtil::whiteReg = nullptr;
        EngineGlobals::reset();
    }
    static void step(double seconds) {
        EngineGlobals::elapsed = seconds;
        EngineGlobals::tweener().updateTweens();
    }
    int bar(int i) const { return scene->backdrop[static_cast<std::size_t>(i)]->get_color(); }
    std::vector<int> bars() const { return {bar(0), bar(1), bar(2), bar(3)}; }
    static std::vector<int> all(int c) { return {c, c, c, c}; }

    std::shared_ptr<GlobalScene> scene;
};

TEST_F(GlobalSceneTest, StartsWithFourBarsInTheScreenColourAndAnIdleFader) {
    EXPECT_EQ(bars(), all(0x0D415F));
    EXPECT_EQ(scene->bgColor, 0x0D415Fu);
    EXPECT_FALSE(scene->backdropFader->active);
    EXPECT_EQ(scene->backdropFader->tweener(), &EngineGlobals::tweener());
    // The bar entity joins at the first list update, on layer 0, fixed to the screen.
    EXPECT_EQ(scene->count(), 0);
    scene->updateLists();
    ASSERT_EQ(scene->count(), 1);
    const auto entity = scene->getAll()[0];
    EXPECT_EQ(entity->get_layer(), 0);
    EXPECT_EQ(entity->get_graphic()->scrollX, 0);
    EXPECT_EQ(entity->get_graphic()->scrollY, 0);
}

TEST_F(GlobalSceneTest, AFadeRunsOneSecondFromTheColourShownAndDrivesTheWindowBackground) {
    platform::engine::EngineCore core;
    core.stageColor = 0xFF000000;
    scene->setBackgroundColor(0x3050F0);
    EXPECT_EQ(scene->bgColor, 0x3050F0u);
    EXPECT_EQ(bars(), all(0x0D415F));
    step(0.5);
    // Half way, each channel a whole number (0x0D + (0x30 - 0x0D) / 2 = 0x1E.8, and so on).
    EXPECT_EQ(bars(), all(0x1E48A7));
    EXPECT_EQ(core.stageColor, 0xFF1E48A7u);
    step(0.5);
    EXPECT_EQ(bars(), all(0x3050F0));
    EXPECT_EQ(core.stageColor, 0xFF3050F0u);

    // A new fade starts from the colour bar 0 shows, rounded down, not from the old target.
    scene->setBackgroundColor(0x000000, true);
    scene->setBackgroundColor(0xFFFFFF);
    step(0.3);
    const int reached = bar(0);
    scene->setBackgroundColor(0x000000);
    step(0.5);
    const int r = (reached >> 16) & 0xFF;
    EXPECT_EQ((bar(0) >> 16) & 0xFF, r / 2) << std::hex << reached;
}

TEST_F(GlobalSceneTest, AnImmediateColourSetsOnlyTheBarsAndAFadeUnderWayOverwritesIt) {
    platform::engine::EngineCore core;
    core.stageColor = 0xFF112233;
    scene->setBackgroundColor(0x123456, true);
    EXPECT_EQ(bars(), all(0x123456));
    EXPECT_EQ(core.stageColor, 0xFF112233u) << "the window background moves only with a fade";

    scene->setBackgroundColor(0xFFFFFF);
    step(0.25);
    scene->setBackgroundColor(0x00FF00, true);
    EXPECT_EQ(bars(), all(0x00FF00));
    step(0.25);
    EXPECT_NE(bar(0), 0x00FF00) << "the fade's next step wins";
    step(1);
    EXPECT_EQ(bars(), all(0xFFFFFF));
    EXPECT_EQ(core.stageColor, 0xFFFFFFFFu);
    EXPECT_EQ(scene->bgColor, 0x00FF00u) << "the colour last asked for, though not shown";
}

TEST_F(GlobalSceneTest, BitsAboveTheColourAreKeptInBgColorButIgnoredByTheBars) {
    scene->setBackgroundColor(0xFF1C374Eu, true);
    EXPECT_EQ(bars(), all(0x1C374E));
    EXPECT_EQ(scene->bgColor, 0xFF1C374Eu);
    scene->setBackgroundColor(0x000000, true);
    scene->setBackgroundColor(0xFF1C374Eu);
    step(1);
    EXPECT_EQ(bars(), all(0x1C374E));
    // Scripts pass such a colour as a Float (beyond a 32-bit Int).
    EXPECT_EQ(GlobalScene::colorOf(platform::core::Value(4280039246.0)), 0xFF1C374Eu);
    EXPECT_EQ(GlobalScene::colorOf(platform::core::Value(0x1C374E)), 0x1C374Eu);
}

TEST_F(GlobalSceneTest, FadeLeavesTheGlobalTweenerWithTheScene) {
    scene->setBackgroundColor(0xFFFFFF);
    EXPECT_TRUE(EngineGlobals::tweener().hasTween());
    scene.reset();
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
    step(0.5);  // nothing left to run
}

// The fit of the bars: window size, zoom and the engine's place in the window.
TEST_F(GlobalSceneTest, TheBarsFillTheWindowAroundTheLogicalScreen) {
    struct Case {
        int windowWidth, windowHeight, zoom;
        double ex, ey;
        // x, y, width, height of top, bottom, left, right
        double bars[4][4];
    };
    const Case cases[] = {
        // The window is the logical screen at zoom 3: empty bars at the edges.
        {768, 480, 3, 0, 0, {{-1, 0, 258, 0}, {-1, 160, 258, 0}, {0, 0, 0, 160}, {256, 0, 0, 160}}},
        // Margins of 16 and 10 window pixels at zoom 3.
        {800, 500, 3, 16, 10, {{-7, -4, 269, 4}, {-7, 160, 269, 4}, {-6, 0, 6, 160}, {256, 0, 6, 160}}},
        // Zoom 1 in a wide window.
        {400, 160, 1, 72, 0, {{-73, 0, 402, 0}, {-73, 160, 402, 0}, {-72, 0, 72, 160}, {256, 0, 72, 160}}},
    };
    platform::engine::EngineCore core;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " zoom " << c.zoom);
        EngineGlobals::windowWidth = c.windowWidth;
        EngineGlobals::windowHeight = c.windowHeight;
        EngineGlobals::screen().scale = 1;
        EngineGlobals::screen().scaleX = c.zoom;
        EngineGlobals::screen().scaleY = c.zoom;
        core.x = c.ex;
        core.y = c.ey;
        scene->updateBackgroundSize();
        for (int i = 0; i < 4; ++i) {
            const render::ExtImage& b = *scene->backdrop[static_cast<std::size_t>(i)];
            EXPECT_EQ((std::vector<double>{b.x, b.y, b.scaleX, b.scaleY}),
                      (std::vector<double>(c.bars[i], c.bars[i] + 4)))
                << "bar " << i;
        }
    }
}

// ---- SceneWrapper: every step of the current scene reaches the backdrop after its own.

class RecordingScene : public scenes::SceneWrapper {
public:
    explicit RecordingScene(std::vector<std::string>& log) : log_(log) {}
    void update() override {
        log_.push_back("scene update");
        SceneWrapper::update();
    }

private:
    std::vector<std::string>& log_;
};

class RecordingEntity : public platform::engine::EngineEntity {
public:
    RecordingEntity(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void update() override { log_.push_back(name_ + " update"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(GlobalSceneTest, TheCurrentWrapperForwardsUpdatesListsAndTweensToTheBackdrop) {
    Scenes::global = scene;
    std::vector<std::string> log;
    auto current = std::make_shared<RecordingScene>(log);
    current->add(std::make_shared<RecordingEntity>(log, "room entity"));
    auto backdropEntity = std::make_shared<RecordingEntity>(log, "backdrop entity");
    scene->add(backdropEntity);
    // A tween of the backdrop scene itself advances through the wrapper's tween step.
    auto tween = std::make_shared<platform::engine::EngineTween>(0.05);
    scene->addTween(tween, true);

    platform::engine::EngineCore core;
    core.set_scene(current);
    core.frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"scene update", "room entity update", "backdrop entity update"}));
    EXPECT_EQ(backdropEntity->get_scene(), scene.get()) << "the backdrop's lists are applied by the wrapper";
    EXPECT_EQ(scene->count(), 2);
    EXPECT_NEAR(tween->elapsedTime(), 0.02, 1e-9);

    // A removal queued on the backdrop takes effect at the wrapper's list update.
    scene->remove(backdropEntity);
    current->updateLists(false);
    EXPECT_EQ(backdropEntity->get_scene(), nullptr);
    Scenes::global = nullptr;
}

// Drawn by the headless host: the bars are drawn after the scene's own pictures, into the same
// frame, and stay put when the scene's camera moves.
TEST_F(GlobalSceneTest, TheBarsDrawAfterTheSceneAndIgnoreTheCamera) {
    Scenes::global = scene;
    auto engine = std::make_shared<platform::engine::EngineCore>();
    harness::HeadlessHost host(engine, 800, 500);  // zoom 3, margins of 16 and 10 window pixels
    scene->updateBackgroundSize();
    scene->setBackgroundColor(0x204060, true);

    auto current = std::make_shared<scenes::SceneWrapper>();
    auto red = std::make_shared<render::ExtImage>(utils::ImageUtil::whiteReg);
    red->set_color(0xFF0000);
    current->addGraphic(red, 5, 10, 10);
    engine->set_scene(current);

    for (double cameraX : {0.0, 100.0}) {
        SCOPED_TRACE(cameraX);
        current->camera.x = cameraX;
        host.run(1);
        std::vector<platform::engine::DrawQuad> quads;
        for (const auto& batch : platform::engine::DrawList::current().batches())
            quads.insert(quads.end(), batch.quads.begin(), batch.quads.end());
        ASSERT_EQ(quads.size(), 5u);
        EXPECT_FLOAT_EQ(quads[0].green, 0.0f) << "the scene's picture first";
        EXPECT_FLOAT_EQ(quads[0].tx, static_cast<float>((10 - cameraX) * 3));
        // Then top, bottom, left and right, at their fitted places in window pixels.
        const float places[4][2] = {{-7 * 3, -4 * 3}, {-7 * 3, 160 * 3}, {-6 * 3, 0}, {256 * 3, 0}};
        for (int i = 0; i < 4; ++i) {
            const auto& q = quads[static_cast<std::size_t>(i) + 1];
            EXPECT_FLOAT_EQ(q.green, 0x40 / 255.0f) << "bar " << i;
            EXPECT_FLOAT_EQ(q.tx, places[i][0]) << "bar " << i;
            EXPECT_FLOAT_EQ(q.ty, places[i][1]) << "bar " << i;
        }
    }
    Scenes::global = nullptr;
}

// ---- MenuScene: the start of a menu, in a main object's frames.

class MenuSceneTest : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        scenetest::ensureWhitePixel();
        make();
        main->bootReady = true;
        Scenes::global = std::make_shared<GlobalScene>();
        gui::GuiController::clicksound = true;
        gui::GuiController::noSoundOnce = false;
    }
    void TearDown() override {
        gui::GuiController::clicksound = true;
        gui::GuiController::noSoundOnce = false;
        MainFixture::TearDown();
        utils::ImageUtil::whiteReg = nullptr;
    }
    void frame() { main->frame(0.02); }
};

/// A menu that asks, in its own start, to skip the next click sound.
class QuietMenu : public scenes::MenuScene {
public:
    void begin() override {
        MenuScene::begin();
        gui::GuiController::noSoundOnce = true;
    }
};

TEST_F(MenuSceneTest, TheClickSoundIsMutedForAFrameAndASkipRequestLastsTwoFrames) {
    auto menu = std::make_shared<QuietMenu>();
    main->set_scene(menu);
    frame();  // the switch: begin runs inside the engine update
    EXPECT_FALSE(gui::GuiController::clicksound) << "a click in the menu's first frame is silent";
    EXPECT_TRUE(gui::GuiController::noSoundOnce);
    frame();
    EXPECT_TRUE(gui::GuiController::clicksound);
    EXPECT_TRUE(gui::GuiController::noSoundOnce);
    frame();
    EXPECT_FALSE(gui::GuiController::noSoundOnce) << "no click within two frames: the request is gone";
}

TEST_F(MenuSceneTest, EveryMenuFadesTheBackdropToTheMenuColourFromTheColourShown) {
    Scenes::global->setBackgroundColor(0xFFFFFF, true);
    auto first = std::make_shared<scenes::MenuScene>();
    auto second = std::make_shared<scenes::MenuScene>();
    main->set_scene(first);
    frame();
    EXPECT_EQ(Scenes::global->bgColor, scenes::MenuScene::MENU_COLOR);
    // A fade to another colour is under way when the next menu opens.
    Scenes::global->setBackgroundColor(0x000000);
    for (int i = 0; i < 10; ++i) frame();
    const int shown = Scenes::global->backdrop[0]->get_color();
    main->set_scene(second);
    frame();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(Scenes::global->backdrop[0]->get_color(), 0x1C374E) << std::hex << "from " << shown;
}

}  // namespace
