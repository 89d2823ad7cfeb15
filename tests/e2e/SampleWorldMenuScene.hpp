#pragma once
// A menu screen of the sample world drawn by the software back end at zoom 3: the text scene's
// host with a fresh GUI controller and no tab bar yet, and the pixels of a colour counted in a
// part of the last picture.

#include <cstdint>
#include <memory>

#include "SampleWorldTextScene.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/MenuBar.hpp"
#include "harness/ScreenPixels.hpp"

class SampleWorldMenuScene : public SampleWorldTextScene {
protected:
    static constexpr int kMenuZoom = 3;

    void openMenuScreen() {
        ASSERT_NO_FATAL_FAILURE(open(256 * kMenuZoom, 160 * kMenuZoom));
        gui::GuiController::boot();
        controller = std::make_shared<gui::GuiController>();
        gui::MenuBar::_inst = nullptr;
    }

    void TearDown() override {
        gui::MenuBar::_inst = nullptr;
        controller.reset();
        gui::GuiController::boot();
        SampleWorldTextScene::TearDown();
    }

    /// Pixels of the colour (0xAARRGGBB) in a logical rectangle of the last picture.
    int pixelsIn(int left, int top, int width, int height, std::uint32_t color) const {
        return harness::pixelsOfColour(host_->screenshot(), kMenuZoom, {left, top, left + width, top + height}, color);
    }
    /// Pixels of the colour (0xRRGGBB, whatever their alpha) in a logical rectangle of the last picture.
    int rgbPixelsIn(int left, int top, int width, int height, std::uint32_t color) const {
        return harness::pixelsOfColour(host_->screenshot(), kMenuZoom, {left, top, left + width, top + height}, color,
                                       0xFFFFFFu);
    }

    std::shared_ptr<gui::GuiController> controller;
};
