#pragma once
// The GUI over a small atlas: the test fonts ("t", the fallback of every font name), the pictures
// of the widgets (arrows, selection frame, volume bar lines, image buttons with and without a
// "_hover" companion) and icons of chosen sizes, and the focus controller of GuiFixture.

#include "GuiFixture.hpp"
#include "game/LocaleImpl.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/render/TextFontFixture.hpp"

namespace guitest {

class GuiPictureTest : public testsupport::TextFontTest, public GuiHarness {
protected:
    void SetUp() override {
        TextFontTest::SetUp();
        putAtlas(R"({"sources": ["s.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 127, "y": 63, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "fonts/t.png", "frames": [{"x": 0, "y": 0, "w": 128, "h": 16, "atlas": 0}]},
            {"id": "fonts/u.png", "frames": [{"x": 0, "y": 16, "w": 128, "h": 16, "atlas": 0}]},
            {"id": "assets/gui/hints/left.png", "frames": [{"x": 0, "y": 32, "w": 8, "h": 9, "atlas": 0}]},
            {"id": "assets/gui/hints/right.png", "frames": [{"x": 8, "y": 32, "w": 8, "h": 9, "atlas": 0}]},
            {"id": "assets/gui/hints/selection.gif", "frames": [{"x": 16, "y": 32, "w": 26, "h": 26, "atlas": 0}]},
            {"id": "assets/gui/options/line.png", "frames": [{"x": 0, "y": 60, "w": 110, "h": 2, "atlas": 0}]},
            {"id": "assets/gui/options/line2.png", "frames": [{"x": 0, "y": 62, "w": 110, "h": 2, "atlas": 0}]},
            {"id": "assets/gui/options/line_zoom.png", "frames": [{"x": 0, "y": 58, "w": 110, "h": 2, "atlas": 0}]},
            {"id": "assets/gui/btn.png", "frames": [{"x": 50, "y": 32, "w": 12, "h": 10, "atlas": 0}]},
            {"id": "assets/gui/btn_hover.png", "frames": [{"x": 62, "y": 32, "w": 14, "h": 12, "atlas": 0}]},
            {"id": "assets/gui/plain.png", "frames": [{"x": 80, "y": 32, "w": 10, "h": 10, "atlas": 0}]},
            {"id": "icon16.png", "frames": [{"x": 90, "y": 32, "w": 16, "h": 16, "atlas": 0}]},
            {"id": "icon8.png", "frames": [{"x": 106, "y": 32, "w": 8, "h": 8, "atlas": 0}]}]})");
        reloadAtlas();
        render::BlitText::initGeneral();
        render::BlitText::registerBFont("t", "fonts/t");
        render::BlitText::fallbackFont = "t";
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        gui::shared::Hint::boot();
        setUpGui();
    }
    void TearDown() override {
        tearDownGui();
        gui::shared::Hint::boot();
        LocaleImpl::onLocaleChange.removeAll();
        TextFontTest::TearDown();
    }
};

}  // namespace guitest
