// The boot step "Fonts" run on the sample world in the headless host: the fourteen bitmap fonts
// are registered, and a Chinese line that no bitmap font holds is drawn by a text through the
// fallback glyphs, each glyph's place on the screen showing its cell of the glyph sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/UnicodeTools.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/TextSetup.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/system/TextRender.hpp"
#include "SampleWorldTextScene.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;
using platform::display::AssetAccess;
using platform::engine::EngineGlobals;
using render::BlitText;

namespace {

constexpr int kZoom = 3;
constexpr int kTextX = 10, kTextY = 40;

class FontsStepSceneTest : public SampleWorldTextScene {
protected:
    void SetUp() override { open(256 * kZoom, 160 * kZoom); }
};

TEST_F(FontsStepSceneTest, RegistersTheFontsAndDrawsMissingCharactersThroughTheFallbackGlyphs) {
    Boot::bootGraphics();
    Boot::bootFonts();

    // The fourteen fonts of the step, by name and path, in registration order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"main", "assets/gui/fonts/font"},
        {"main_shadowed", "assets/gui/fonts/font_shadowed"},
        {"digits_red", "assets/gui/fonts/digits"},
        {"digits_green", "assets/gui/fonts/digits_visited"},
        {"digits_nes", "assets/gui/fonts/digits_nes"},
        {"information", "assets/gui/fonts/information"},
        {"information_shadow", "assets/gui/fonts/information_shadow"},
        {"hooge", "assets/gui/fonts/hooge"},
        {"hooge_top", "assets/gui/fonts/hooge_top"},
        {"hooge_bottom", "assets/gui/fonts/hooge_bottom"},
        {"hangyaboly", "assets/gui/fonts/hangyaboly"},
        {"yumo", "assets/gui/fonts/yumo_font"},
        {"icons", "assets/gui/fonts/icons"},
        {"announce", "assets/gui/fonts/announce"},
    };
    EXPECT_EQ(render::TextSetup::bitmapFonts(), expected);
    for (const auto& [name, path] : expected) {
        ASSERT_TRUE(BlitText::fonts.count(name)) << name;
        EXPECT_NE(BlitText::fonts[name], nullptr) << name;
    }
    EXPECT_EQ(BlitText::fallbackFont, "hooge");
    ASSERT_NE(LocaleImpl::tongue, nullptr);
    EXPECT_EQ(BlitText::localeName(), LocaleImpl::tongue->locale());
    ASSERT_NE(UnicodeTools::upperToLower, nullptr);
    ASSERT_NE(render::TextSetup::cairoFont, nullptr);
    // Scripts reach the fallback renderer as BlitText.cairoFont.
    const platform::core::Value renderer =
        platform::core::FieldAccess::get(platform::core::Value(platform::core::ClassRegistry::findClass("render.BlitText")),
                                         "cairoFont");
    EXPECT_EQ(renderer.asInstance(), render::TextSetup::cairoFont);
    const platform::core::Value glyphArgs[] = {platform::core::Value("\xE4\xBD\xA0"), platform::core::Value(12)};
    EXPECT_TRUE(platform::core::FieldAccess::call(renderer, "getGlyph", glyphArgs).isInstance());

    auto text = std::make_shared<BlitText>("main", 256, 20, kTextX, kTextY);
    text->addText("你好世界");
    ASSERT_EQ(text->textFormatted.size(), 1u);
    const auto& piece = *text->textFormatted[0]->pieces.at(0);
    ASSERT_EQ(piece.glyphs.size(), 4u) << "every character comes from the fallback rasteriser";
    for (const auto& glyph : piece.glyphs) {
        EXPECT_DOUBLE_EQ(glyph->scale, 1.0 / kZoom);
        EXPECT_EQ(glyph->glyph->texture(), utils::system::TextRender::surfaceAtlas()->texture());
    }

    auto scene = std::make_shared<platform::engine::EngineScene>();
    scene->add(std::make_shared<platform::engine::EngineEntity>(0, 0, text));
    engine_->set_scene(scene);
    host_->run(2);

    const auto& shot = host_->screenshot();
    const auto& sheet = *utils::system::TextRender::surfaceSource();
    // The text is placed one logical pixel right of and below its position.
    const int ox = (kTextX + 1) * kZoom, oy = (kTextY + 1) * kZoom;
    int ink = 0, wrong = 0;
    for (const auto& glyph : piece.glyphs) {
        const auto& region = *glyph->glyph;
        const int left = ox + (glyph->x + piece.x) * kZoom, top = oy - glyph->originY * kZoom;
        for (int v = 0; v < region.height(); ++v) {
            for (int u = 0; u < region.width(); ++u) {
                const std::uint32_t alpha =
                    sheet.getPixel32(static_cast<int>(region.x()) + u, static_cast<int>(region.y()) + v) >> 24;
                const std::uint32_t expected = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
                const std::uint32_t got = shot.getPixel32(left + u, top + v);
                ink += alpha > 0;
                if (got != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << left + u << ", " << top + v << "): " << std::hex << got
                                  << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(ink, 4 * 30) << "the glyphs have ink";
}

}  // namespace

namespace {

// A Chinese text laid out at zoom 3 keeps its ink after the zoom changes to 1: its fallback
// glyphs are drawn from cells of the new pixel size, not from the zoom 3 cells shrunk to a third
// (which keeps every third row and column and loses thin strokes, the whole of "一" among them).
TEST_F(FontsStepSceneTest, AChineseTextLaidOutAtOneZoomKeepsItsStrokesAtAnother) {
    Boot::bootGraphics();
    Boot::bootFonts();
    // The window's zoom as the game sets it (the headless host puts it into the overall scale).
    auto& screen = EngineGlobals::screen();
    screen.scaleX = screen.scaleY = kZoom;
    screen.scale = 1;
    auto text = std::make_shared<BlitText>("hooge", 256, 20, kTextX, kTextY);
    text->addText("一二三");
    ASSERT_EQ(text->textFormatted.size(), 1u);
    const auto& piece = *text->textFormatted[0]->pieces.at(0);
    ASSERT_EQ(piece.glyphs.size(), 3u);
    auto scene = std::make_shared<platform::engine::EngineScene>();
    scene->add(std::make_shared<platform::engine::EngineEntity>(0, 0, text));
    engine_->set_scene(scene);
    host_->run(2);

    screen.scaleX = 1;
    screen.scaleY = 1;
    host_->run(2);
    const auto& shot = host_->screenshot();
    // Each glyph is made of level strokes: one, two and three rows of solid white ink, each at
    // least half the glyph's width long.
    for (std::size_t i = 0; i < piece.glyphs.size(); ++i) {
        const auto& glyph = *piece.glyphs[i];
        EXPECT_DOUBLE_EQ(glyph.scale, 1.0) << "glyph " << i << " is drawn from a cell of zoom 1";
        const int left = kTextX + 1 + glyph.x + piece.x, top = kTextY + 1 - glyph.originY;
        int strokes = 0;
        bool inStroke = false;
        for (int y = top - 4; y < top + 16; ++y) {
            int run = 0, longest = 0;
            for (int x = left; x < left + 8; ++x) {
                run = shot.getPixel32(x, y) == 0xFFFFFFFFu ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            const bool stroke = longest >= 4;
            strokes += stroke && !inStroke;
            inStroke = stroke;
        }
        EXPECT_EQ(strokes, static_cast<int>(i) + 1) << "strokes of glyph " << i;
    }
}

}  // namespace
