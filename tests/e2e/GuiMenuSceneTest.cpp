// A small menu of the sample world's text buttons and an image button, linked by the linker and
// driven by scripted input in the headless host: a key press switches the focus controller from
// mouse to keyboard mode and moves the focus down; moving the mouse onto another button switches
// back. The screenshots show the focused label on the focus background and the others on the
// resting one, each painted in its palette. In a real window (under Xvfb) the pointer is the
// system hand over a button and the arrow elsewhere.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SampleWorldTextScene.hpp"
#include "harness/ScreenPixels.hpp"
#include "game/Boot.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/components/VolumeBar.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/gui/shared/TextButton.hpp"
#include "harness/InputScript.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/PointerCursor.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using gui::GuiController;
using gui::shared::RainbowText;
using gui::shared::TextButton;
using platform::engine::KeyCodes;

constexpr int kZoom = 3;

/// A menu screen: the controller takes its step after the scene's entities, as in the game frame.
class MenuScene : public platform::engine::EngineScene {
public:
    void update() override {
        EngineScene::update();
        if (GuiController::i) GuiController::i->update();
    }
};

class GuiMenuSceneTest : public SampleWorldTextScene {
protected:
    void SetUp() override {
        open(256 * kZoom, 160 * kZoom);
        platform::engine::EngineInput::define("left", {KeyCodes::Left});
        platform::engine::EngineInput::define("right", {KeyCodes::Right});
        platform::engine::EngineInput::define("up", {KeyCodes::Up});
        platform::engine::EngineInput::define("down", {KeyCodes::Down});
        platform::engine::EngineInput::define("jump", {KeyCodes::X});
        GuiController::boot();
        GuiController::playSfx = [this](const std::string& name) { sounds.push_back(name); };
        controller = std::make_shared<GuiController>();
    }
    void TearDown() override {
        controller.reset();
        GuiController::playSfx = nullptr;
        GuiController::boot();
        SampleWorldTextScene::TearDown();
        platform::engine::EngineInput::reset();
    }

    /// Counts the screenshot's pixels of a colour inside a hitbox (logical pixels).
    int pixelsIn(const platform::display::Rect& box, std::uint32_t color) const {
        return harness::pixelsOfColour(host_->screenshot(), kZoom,
                                       {static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.right()),
                                        static_cast<int>(box.bottom())},
                                       color);
    }

    /// The label shows the focused look (background and alternative palette) and not the resting one.
    void expectFocused(const TextButton& b, bool focused) {
        const auto& box = *b.rect;
        const std::uint32_t on = 0xFF002237u, off = 0xFF1C374Eu;
        EXPECT_GT(pixelsIn(box, focused ? on : off), 0) << b.text;
        EXPECT_EQ(pixelsIn(box, focused ? off : on), 0) << b.text;
        const std::uint32_t first = 0xFF000000u | static_cast<std::uint32_t>(
                                                      focused ? RainbowText::PALETTE_ALT[0] : RainbowText::PALETTE[0]);
        EXPECT_GT(pixelsIn(box, first), 0) << b.text << ": first letter in colour 0 of its palette";
    }

    std::shared_ptr<GuiController> controller;
    std::vector<std::string> sounds;
};

TEST_F(GuiMenuSceneTest, KeyboardAndMouseMoveTheFocusOverAMenuOfButtons) {
    Boot::bootGraphics();
    Boot::bootFonts();

    auto scene = std::make_shared<MenuScene>();
    std::vector<std::shared_ptr<TextButton>> rows;
    int clicked = -1;
    const std::vector<std::string> keys = {"#MENU_START", "#MENU_CONTINUE", "#MENU_QUIT"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        rows.push_back(std::make_shared<TextButton>(keys[i], 90, 40 + 25 * static_cast<int>(i),
                                                    [&clicked, i] { clicked = static_cast<int>(i); }));
        scene->add(rows.back());
    }
    auto map = std::make_shared<gui::shared::Button>("assets/gui/map/node", 200, 65, nullptr);
    scene->add(map);
    scene->updateLists();

    gui::GuiLinker::begin();
    for (const auto& row : rows) gui::GuiLinker::buttons->push_back(row->button);
    gui::GuiLinker::end();
    controller->canAutochangeMode = true;
    controller->deselectable = false;
    engine_->set_scene(scene);

    // Frames 5 and 6: the down key, pressed and let go; frame 20: the pointer onto the last row;
    // frames 30 and 31: a click there.
    const auto& last = *rows[2]->rect;
    const int px = static_cast<int>(last.x + 3) * kZoom, py = static_cast<int>(last.y + 3) * kZoom;
    host_->setScript(harness::InputScript::parse("5 keydown DOWN\n6 keyup DOWN\n20 mousemove " +
                                                 std::to_string(px) + " " + std::to_string(py) +
                                                 "\n30 mousedown 0\n31 mouseup 0\n"));
    host_->run(10);
    ASSERT_FALSE(controller->mouseMode) << "the key switched to keyboard mode";
    ASSERT_EQ(controller->hover, rows[1]->button.get()) << "the first row got the focus, the key moved it down";
    expectFocused(*rows[0], false);
    expectFocused(*rows[1], true);
    expectFocused(*rows[2], false);

    host_->run(15);
    ASSERT_TRUE(controller->mouseMode) << "the pointer moved: back to mouse mode";
    ASSERT_EQ(controller->hover, rows[2]->button.get());
    EXPECT_TRUE(engine_->handCursor);
    expectFocused(*rows[1], false);
    expectFocused(*rows[2], true);

    host_->run(10);
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));
}

/// The pixels of a window row within the logical columns [from, to) that have the colour.
int runOf(const platform::display::PixelImage& shot, int logicalRow, int from, int to, std::uint32_t color) {
    int count = 0;
    const int y = logicalRow * kZoom + kZoom / 2;
    for (int x = from * kZoom; x < to * kZoom; ++x) count += shot.getPixel32(x, y) == color;
    return count;
}

TEST_F(GuiMenuSceneTest, VolumeBarFillsAsTheMouseDragsItToItsEnds) {
    Boot::bootGraphics();
    Boot::bootFonts();
    auto scene = std::make_shared<MenuScene>();
    std::vector<double> reported;
    auto bar = std::make_shared<gui::components::VolumeBar>(false, 73, 60, 0.25,
                                                           [&](double v) { reported.push_back(v); });
    scene->add(bar);
    scene->updateLists();
    GuiController::activate(bar->button.get());
    engine_->set_scene(scene);

    // The sample world's filled line: a green band with a lighter top row; the empty line is dark blue.
    constexpr std::uint32_t fill = 0xFF68A941u, empty = 0xFF243A4Eu;
    host_->run(3);
    EXPECT_EQ(runOf(host_->screenshot(), 63, 73, 183, fill), 28 * kZoom) << "0.25 shows 28 pixels";
    EXPECT_EQ(runOf(host_->screenshot(), 63, 73, 183, empty), (110 - 28) * kZoom);

    // Press inside the bar, drag far to the right, then far to the left, releasing there.
    const auto at = [this](int frame) { return std::to_string(host_->frame() + frame); };
    host_->setScript(harness::InputScript::parse(at(0) + " mousemove 300 189\n" + at(1) + " mousedown 0\n" + at(4) +
                                                 " mousemove 760 300\n" + at(8) + " mousemove 5 300\n" + at(12) +
                                                 " mouseup 0\n"));
    host_->run(7);
    EXPECT_DOUBLE_EQ(bar->value, 1.0);
    EXPECT_EQ(runOf(host_->screenshot(), 63, 73, 183, fill), 110 * kZoom);
    host_->run(10);
    EXPECT_DOUBLE_EQ(bar->value, 0.0);
    EXPECT_FALSE(bar->pressed);
    EXPECT_EQ(runOf(host_->screenshot(), 63, 73, 183, fill), 0);
    EXPECT_EQ(runOf(host_->screenshot(), 63, 73, 183, empty), 110 * kZoom);
    ASSERT_FALSE(reported.empty());
    EXPECT_DOUBLE_EQ(reported.front(), (100 - 73) / 110.0) << "the press read the pointer";
    EXPECT_DOUBLE_EQ(reported.back(), 0.0);
}

}  // namespace

TEST_F(GuiMenuSceneTest, ThePointerIsTheHandOverAButtonAndTheArrowElsewhere) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::app::AppConfig config;
    config.windows.front().title = "Pellmoor pointer test";
    config.windows.front().width = 256 * kZoom + 120;
    config.windows.front().height = 160 * kZoom + 60;
    platform::app::AppHost window;
    window.create(config);
    platform::app::PointerCursor cursor(window);

    Boot::bootGraphics();
    Boot::bootFonts();
    auto scene = std::make_shared<MenuScene>();
    auto row = std::make_shared<TextButton>("#MENU_CONTINUE", 90, 65, nullptr);
    scene->add(row);
    scene->updateLists();
    gui::GuiLinker::begin();
    gui::GuiLinker::buttons->push_back(row->button);
    gui::GuiLinker::end();
    controller->mouseMode = true;
    controller->deselectable = true;
    engine_->set_scene(scene);

    // The host looks at the engine after each of its frames; here the headless host runs the game.
    // Each step puts the pointer somewhere (window pixels) and runs ten frames.
    const auto& box = *row->rect;
    struct Step {
        double x, y;   // window pixels
        bool hand;
        const char* where;
    };
    const auto run = [&](const std::vector<Step>& steps) {
        std::string script;
        for (std::size_t i = 0; i < steps.size(); ++i)
            script += std::to_string(host_->frame() + 2 + 10 * static_cast<int>(i)) + " mousemove " +
                      std::to_string(static_cast<int>(steps[i].x)) + " " + std::to_string(static_cast<int>(steps[i].y)) +
                      "\n";
        host_->setScript(harness::InputScript::parse(script));
        for (const Step& step : steps) {
            host_->run(10);
            window.onFrame.dispatch();
            EXPECT_EQ(SDL_GetCursor(), step.hand ? cursor.handCursor() : SDL_GetDefaultCursor()) << step.where;
        }
    };
    run({{(box.x + 3) * kZoom, (box.y + 3) * kZoom, true, "over the button"},
         {10 * kZoom, 150 * kZoom, false, "away from it"},
         {(box.x + 5) * kZoom, (box.y + 5) * kZoom, true, "over it again"}});
    ASSERT_NE(cursor.handCursor(), nullptr) << "the system has a hand cursor";
    EXPECT_NE(cursor.handCursor(), SDL_GetDefaultCursor());

    // A window larger than the picture: the picture is centred with margins around it. The focus
    // stays on the button when the pointer leaves it, so the engine keeps asking for the hand;
    // it shows over the picture only.
    constexpr int marginX = 60, marginY = 30;
    engine_->x = marginX;
    engine_->y = marginY;
    controller->deselectable = false;
    run({{marginX + (box.x + 3) * kZoom, marginY + (box.y + 3) * kZoom, true, "over the button"},
         {marginX + 10 * kZoom, marginY + 150 * kZoom, true, "over the picture, the button still focused"},
         {marginX / 2, marginY + 50 * kZoom, false, "over the left margin"},
         {marginX + 100 * kZoom, marginY / 2, false, "over the top margin"},
         {marginX + 256 * kZoom + 5, marginY + 50 * kZoom, false, "over the right margin"},
         {marginX + 100 * kZoom, marginY + 160 * kZoom + 5, false, "over the bottom margin"},
         {marginX + 256 * kZoom - 1, marginY + 160 * kZoom - 1, true, "on the picture's last pixel"}});
    EXPECT_TRUE(engine_->handCursor) << "the engine's flag stayed set throughout";
    engine_->x = 0;
    engine_->y = 0;
}
