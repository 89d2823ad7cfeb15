// The controls screen of the sample world drawn by the software back end: the keyboard page with
// its dark panel, the switch lit on the keyboard icon and the eighteen rows with their keys in the
// key colour, a row waiting for a key, then the gamepad page with the pad and its coloured labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <memory>

#include "SampleWorldMenuScene.hpp"
#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/scenes/ControlsMenu.hpp"
#include "platform/engine/EngineInput.hpp"

namespace {

class ControlsMenuSceneTest : public SampleWorldMenuScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openMenuScreen());
        Controls::isUsingJoystick = false;
        // The default bindings, without leaving a pad file in the asset folder.
        const auto here = std::filesystem::current_path();
        const auto scratch = std::filesystem::temp_directory_path() / ("pm-controls-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
        Boot::bootControls();
        std::filesystem::current_path(here);
        std::filesystem::remove_all(scratch);
    }
    void TearDown() override {
        Scenes::controls = nullptr;
        platform::engine::EngineInput::reset();
        SampleWorldMenuScene::TearDown();
    }
};

TEST_F(ControlsMenuSceneTest, DrawsTheKeyboardPageThenTheGamepadPage) {
    Boot::bootGraphics();
    Boot::bootFonts();
    auto menu = std::make_shared<scenes::ControlsMenu>();
    Scenes::controls = menu;
    engine_->set_scene(menu);
    host_->run(3);
    host_->saveScreenshot("controls_keyboard.png");

    constexpr std::uint32_t panel = 0xFF1C374Eu, key = 0xFFFBC52Au, pad = 0xFFB8C0C8u;
    EXPECT_GT(pixelsIn(10, 140 - 4, 237, 4, panel), 0) << "the dark panel below the rows";
    EXPECT_GT(pixelsIn(94, 35, 30, 15, key), 0) << "the keyboard icon is lit";
    EXPECT_EQ(pixelsIn(132, 35, 30, 15, key), 0) << "the gamepad icon is dim";
    // Keys in the key colour in both columns, top row and bottom row.
    EXPECT_GT(pixelsIn(20, 51, 90, 10, key), 0);
    EXPECT_GT(pixelsIn(20, 131, 90, 10, key), 0);
    EXPECT_GT(pixelsIn(145, 51, 90, 10, key), 0);
    EXPECT_GT(pixelsIn(145, 131, 90, 10, key), 0);
    EXPECT_EQ(pixelsIn(22, 61, 120, 72, pad), 0);

    // A row waiting for a key shows "[?]" in place of its key, in the same colour.
    const int before = pixelsIn(20, 91, 90, 10, key);
    menu->rows[4]->button->click();
    host_->run(1);
    const int waiting = pixelsIn(20, 91, 90, 10, key);
    EXPECT_GT(waiting, 0);
    EXPECT_NE(waiting, before);
    menu->enableConstrols();

    menu->switchButton->button->click();
    host_->run(2);
    host_->saveScreenshot("controls_gamepad.png");
    EXPECT_GT(pixelsIn(22, 61, 120, 72, pad), 200) << "the game pad";
    EXPECT_EQ(pixelsIn(20, 51, 90, 10, key), 0) << "no rows on the gamepad page";
    EXPECT_GT(pixelsIn(132, 35, 30, 15, key), 0) << "the gamepad icon is lit";
    struct Label {
        int y;
        std::uint32_t color;
    };
    for (const Label& l : {Label{58, 0xFF68A941u}, Label{69, 0xFF1E8BD8u}, Label{80, 0xFFD83533u}, Label{90, 0xFFFBC52Au},
                           Label{124, 0xFF68A941u}})
        EXPECT_GT(pixelsIn(146, l.y, 100, 10, l.color), 0) << "the label at y " << l.y;
}

}  // namespace
