#pragma once
// Test fonts on a small pattern sheet, registered through the atlas index as the game does it.
//
// Font "t" (sheet "fonts/t.png", rows 0-15 of the sheet): space 4, line height 10, leading 2;
//   'a' 5 wide, spacing 1 (advance 6); 'b' 6 wide, spacing 2 (advance 8); 'g' originY 2;
//   'T' 12 high with originY -2; six CJK characters, each 9 wide with spacing 1 (advance 10).
// Font "u" (sheet "fonts/u.png", rows 16-31): line height 14, 'a' 3 wide, spacing 0.

#include <gtest/gtest.h>

#include <string>

#include "game/render/BlitText.hpp"
#include "game/utils/AtlasFixture.hpp"

namespace testsupport {

/// Memory assets that also answer exists().
class MemoryAssetsWithLookup : public MemoryAssets {
public:
    bool exists(const std::string& path, const std::string& kind = "") const override {
        return files.count(path) != 0 && (kind.empty() || kindOf(path) == kind);
    }
};

class TextFontTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        assets = std::make_shared<MemoryAssetsWithLookup>();
        platform::display::AssetAccess::setInstance(assets);
        putSheet("s.png", 128, 64);
        putAtlas(R"({"sources": ["s.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 127, "y": 63, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "fonts/t.png", "frames": [{"x": 0, "y": 0, "w": 128, "h": 16, "atlas": 0}]},
            {"id": "fonts/u.png", "frames": [{"x": 0, "y": 16, "w": 128, "h": 16, "atlas": 0}]},
            {"id": "pic.png", "frames": [{"x": 100, "y": 40, "w": 7, "h": 13, "atlas": 0}]}]})");
        assets->put("fonts/t.bfont", R"({"spaceSize": 4, "lineHeight": 10, "leading": 2, "glyphs": [
            {"id": 97, "x": 0, "y": 0, "width": 5, "height": 8, "spacing": 1},
            {"id": 98, "x": 5, "y": 0, "width": 6, "height": 8, "spacing": 2},
            {"id": 103, "x": 11, "y": 0, "width": 5, "height": 8, "originY": 2, "spacing": 1},
            {"id": 84, "x": 16, "y": 0, "width": 5, "height": 12, "originY": -2, "spacing": 1},
            {"id": 20320, "x": 30, "y": 0, "width": 9, "height": 9, "spacing": 1},
            {"id": 22909, "x": 40, "y": 0, "width": 9, "height": 9, "spacing": 1},
            {"id": 19990, "x": 50, "y": 0, "width": 9, "height": 9, "spacing": 1},
            {"id": 30028, "x": 60, "y": 0, "width": 9, "height": 9, "spacing": 1},
            {"id": 65292, "x": 70, "y": 0, "width": 9, "height": 9, "spacing": 1},
            {"id": 12290, "x": 80, "y": 0, "width": 9, "height": 9, "spacing": 1}]})");
        assets->put("fonts/u.bfont", R"({"lineHeight": 14, "glyphs": [
            {"id": 97, "x": 0, "y": 0, "width": 3, "height": 4}]})");
        utils::ImageUtil::init();
        render::BlitText::initGeneral();
        render::BlitText::registerBFont("t", "fonts/t");
        render::BlitText::registerBFont("u", "fonts/u");
        render::BlitText::fallbackFont = "t";
    }
    /// Reads the atlas index again after putAtlas, dropping the fonts and regions of the old one.
    void reloadAtlas() {
        render::BlitText::fonts.clear();
        render::BlitText::white = nullptr;
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        utils::ImageUtil::init();
    }

    void TearDown() override {
        render::BlitText::fonts.clear();
        render::BlitText::fallbackFont.clear();
        render::BlitText::white = nullptr;
        render::BlitText::lowerToUpper = nullptr;
        render::BlitText::upperToLower = nullptr;
        render::BlitText::fallbackGlyph = nullptr;
        render::BlitText::localeLookup = nullptr;
        render::BlitText::localeName = nullptr;
        render::BlitText::localeListen = nullptr;
        GraphicsTest::TearDown();
    }
};

}  // namespace testsupport
