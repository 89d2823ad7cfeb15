/*
 * Tests for how BlitText turns laid-out text into quads, and for how bitmap fonts are registered
 * from .bfont files and atlas images. The TextFontTest fixture supplies fonts "t" and "u", an
 * atlas and takeQuads. Each drawing test adds text, calls renderAtlas and checks the quads' source
 * rects, scale, translation, colour and alpha. The registry tests write atlas indexes and font
 * files into the fixture's assets, then call registerBFont and read BlitText::fonts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/render/TextFontFixture.hpp"
#include "platform/core/Error.hpp"

using platform::display::Point2D;
using platform::engine::DrawQuad;
using render::Align;
using render::BlitText;

namespace {

class BlitTextDrawTest : public testsupport::TextFontTest {};

TEST_F(BlitTextDrawTest, GlyphQuadsFollowTheConventions) {
    setZoom(2);
    // After the font come the canvas width and height, then x and y; 13.25 in the sum below is x
    // 3.25 plus point x 10.
    BlitText text("t", 100, 20, 3.25, 1);
    text.alpha = 0.5;
    text.addText("ag\n[color=0x336699]T");
    // The point adds to the position and the camera subtracts from it. One more logical pixel is
    // added on each axis before the zoom is applied and rounded.
    text.renderAtlas(0, Point2D{10, 20}, Point2D{4, 2});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 3u);
    // ox = floor((snap(13.25) - 4 + 1) x 2 + 0.5) = floor((13.5 - 3) x 2 + 0.5) = 21; oy = floor((21 - 2 + 1) x 2 + 0.5) = 40.
    struct Expected {
        float srcX, srcY, srcW, srcH, tx, ty, red, blue;
    };
    // ty rises by originY times the zoom and falls by the line's y times the zoom: for 'T', 40 +
    // 12 x 2 + 2 x 2 = 68.
    const std::vector<Expected> expected = {
        {0, 0, 5, 8, 21, 40, 1, 1},                              // 'a'
        {11, 0, 5, 8, 21 + 6 * 2, 40 - 2 * 2, 1, 1},             // 'g', originY 2: two pixels higher
        {16, 0, 5, 12, 21, 40 + 12 * 2 + 2 * 2, 0.2f, 0.6f},     // 'T' on line 2 (y 12), originY -2
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawQuad& q = quads[i];
        EXPECT_EQ(q.srcX, expected[i].srcX);
        EXPECT_EQ(q.srcY, expected[i].srcY);
        EXPECT_EQ(q.srcWidth, expected[i].srcW);
        EXPECT_EQ(q.srcHeight, expected[i].srcH);
        EXPECT_EQ(q.a, 2);
        EXPECT_EQ(q.d, 2);
        EXPECT_EQ(q.b, 0);
        EXPECT_EQ(q.c, 0);
        EXPECT_EQ(q.tx, expected[i].tx);
        EXPECT_EQ(q.ty, expected[i].ty);
        // Colour 0x336699 gives red 0x33 / 255 = 0.2 and blue 0x99 / 255 = 0.6, and the text alpha
        // 0.5 reaches every glyph.
        EXPECT_FLOAT_EQ(q.red, expected[i].red);
        EXPECT_FLOAT_EQ(q.blue, expected[i].blue);
        EXPECT_FLOAT_EQ(q.alpha, 0.5f);
    }
}

TEST_F(BlitTextDrawTest, AlignmentOffsetsEachLine) {
    struct Case {
        Align align;
        int canvas;
        const char* text;   // one line
        float firstX;
    };
    // Window x = offset + 1 at zoom 1; "ab" is 12 wide, "bbbbbbbbbbbbbbbb" 126.
    const std::vector<Case> cases = {
        {Align::Left, 100, "ab", 1},
        {Align::Right, 100, "ab", 1 + 88},
        {Align::Center, 100, "ab", 1 + 44},
        {Align::Center, 101, "ab", 1 + 44},                 // floor of 44.5
        {Align::Center, 100, "bbbbbbbbbbbbbbbb", 1 - 13},   // floor of -13
        {Align::Right, 100, "bbbbbbbbbbbbbbbb", 1 - 26},
    };
    // The offset is canvas minus line width for Right and the floor of half that for Center. A
    // line wider than the canvas therefore goes negative: (100 - 126) / 2 = -13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BlitText text("t", c.canvas, 20);
        text.align = c.align;
        text.addText(c.text);
        text.renderAtlas(0, {}, {});
        const auto quads = takeQuads();
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(quads[0].tx, c.firstX);
    }
}

TEST_F(BlitTextDrawTest, BackgroundBoxIsTheLineGrownByOnePixel) {
    setZoom(3);
    BlitText text("t", 50, 20);
    text.align = Align::Center;
    text.background = 0x000001;
    text.alpha = 0.25;
    text.addText("ab");
    text.renderAtlas(0, {}, {});
    auto quads = takeQuads();
    // The box quad comes first, then one quad per glyph.
    ASSERT_EQ(quads.size(), 3u);
    const DrawQuad& box = quads[0];
    // The box stretches a 1 x 1 source at 127, 63 over the line grown by one pixel on every side:
    // (12 + 2) by (10 + 2), times zoom 3.
    EXPECT_EQ(box.srcX, 127);
    EXPECT_EQ(box.srcY, 63);
    EXPECT_EQ(box.a, 14 * 3);
    EXPECT_EQ(box.d, 12 * 3);
    EXPECT_EQ(box.tx, 3 + (19 - 1) * 3);   // offset floor((50 - 12) / 2) = 19
    EXPECT_EQ(box.ty, 0);
    EXPECT_FLOAT_EQ(box.blue, 1.0f / 255);
    EXPECT_FLOAT_EQ(box.red, 0);
    // The box is drawn at full alpha even though the text alpha is 0.25.
    EXPECT_FLOAT_EQ(box.alpha, 1);

    // A background of 0 draws no box, leaving only the two glyph quads.
    text.background = 0;
    text.renderAtlas(0, {}, {});
    EXPECT_EQ(takeQuads().size(), 2u);
}

TEST_F(BlitTextDrawTest, FallbackGlyphsAreDrawnAtTheirScale) {
    auto sheet = std::make_shared<platform::engine::AtlasTexture>(testsupport::patternSheet(32, 32));
    auto region = std::make_shared<platform::engine::TextureRegion>(sheet, platform::display::Rect{4, 6, 14, 22});
    // Here any character the font lacks gets a 7 x 11 glyph backed by a 14 x 22 region, at scale
    // 0.5.
    BlitText::fallbackGlyph = [&](char32_t, int) {
        auto g = std::make_shared<platform::engine::BitmapFontGlyph>();
        g->width = 7;
        g->height = 11;
        g->region = region;
        return BlitText::FallbackGlyph{g, 0.5};
    };
    setZoom(2);
    BlitText text("t", 100, 20);
    text.addText("a\u4e00");
    text.renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 2u);
    // The quad samples the whole region. Its scale is the glyph scale times the zoom, and tx is
    // the one-pixel origin plus the 6-pixel advance of 'a', both times 2.
    EXPECT_EQ(quads[1].srcX, 4);
    EXPECT_EQ(quads[1].srcWidth, 14);
    EXPECT_EQ(quads[1].a, 1);   // scale 0.5 at zoom 2
    EXPECT_EQ(quads[1].tx, 2 + 6 * 2);
}

class FontRegistryTest : public testsupport::TextFontTest {};

TEST_F(FontRegistryTest, ExtensionAndModificationSetsMergeInOrder) {
    // The sets use the sheet rows of "u" so their regions are told apart by y.
    putAtlas(R"({"sources": ["s.png"], "images": [
        {"id": "assets/gui/white.png", "frames": [{"x": 127, "y": 63, "w": 1, "h": 1, "atlas": 0}]},
        {"id": "f/base.png", "frames": [{"x": 0, "y": 0, "w": 64, "h": 16, "atlas": 0}]},
        {"id": "f/base.ext_0.png", "frames": [{"x": 0, "y": 16, "w": 64, "h": 16, "atlas": 0}]},
        {"id": "f/base.ext_2.png", "frames": [{"x": 0, "y": 32, "w": 64, "h": 16, "atlas": 0}]},
        {"id": "f/base.mod_0.png", "frames": [{"x": 64, "y": 0, "w": 64, "h": 16, "atlas": 0}]}]})");
    reloadAtlas();
    assets->put("f/base.bfont", R"({"lineHeight": 9, "glyphs": [{"id": 65, "x": 1, "width": 2, "height": 2},
                                                               {"id": 66, "x": 1, "width": 2, "height": 2}]})");
    assets->put("f/base.ext_0.bfont", R"({"lineHeight": 30, "glyphs": [{"id": 66, "x": 2, "width": 2, "height": 2},
                                                                        {"id": 67, "x": 3, "width": 2, "height": 2}]})");
    assets->put("f/base.ext_2.bfont", R"({"glyphs": [{"id": 68, "width": 2, "height": 2}]})");
    assets->put("f/base.mod_0.bfont", R"({"glyphs": [{"id": 65, "x": 5, "y": 1, "width": 2, "height": 2}]})");
    // The base file is read, then extension sets numbered from 0, then modification sets. ext_2 is
    // not read because ext_1 is absent.
    BlitText::registerBFont("f", "f/base");
    const auto font = BlitText::fonts.at("f");
    // The line height comes from the base file; ext_0's 30 does not replace it.
    EXPECT_EQ(font->lineHeight, 9);
    EXPECT_EQ(font->glyphs.count(68), 0u);   // set 2 is not read without set 1
    // A glyph's x and y are offsets inside its own file's sheet image. mod_0's image sits at x 64,
    // so glyph 65 at 5, 1 lands at 69, 1. Glyph 66, present in base and ext_0, takes ext_0's
    // version on the sheet row at y 16.
    EXPECT_EQ(font->glyphs.at(65)->region->rect(), (platform::display::Rect{69, 1, 2, 2}));
    EXPECT_EQ(font->glyphs.at(66)->region->rect(), (platform::display::Rect{2, 16, 2, 2}));
    EXPECT_EQ(font->glyphs.at(67)->region->rect(), (platform::display::Rect{3, 16, 2, 2}));

    assets->put("f/base.bfont", R"({"lineHeight": 4, "glyphs": []})");
    // Registering the same name again replaces the font with the newly read one.
    BlitText::registerBFont("f", "f/base");
    EXPECT_EQ(BlitText::fonts.at("f")->lineHeight, 4);
}

TEST_F(FontRegistryTest, MissingFilesNameTheFont) {
    struct Case {
        const char* path;
        const char* message;
    };
    assets->put("fonts/nosheet.bfont", R"({"glyphs": []})");
    assets->put("fonts/broken.bfont", R"({"glyphs": [)");
    putAtlas(R"({"sources": ["s.png"], "images": [
        {"id": "assets/gui/white.png", "frames": [{"x": 127, "y": 63, "w": 1, "h": 1, "atlas": 0}]},
        {"id": "fonts/broken.png", "frames": [{"x": 0, "y": 0, "w": 8, "h": 8, "atlas": 0}]},
        {"id": "fonts/nodesc.png", "frames": [{"x": 0, "y": 0, "w": 8, "h": 8, "atlas": 0}]}]})");
    reloadAtlas();
    // Each failure throws an Error naming the file at fault: a sheet image missing from the atlas
    // index, a .bfont missing beside an existing sheet, or JSON that does not parse.
    const std::vector<Case> cases = {
        {"fonts/nosheet", "\"fonts/nosheet.png\" is not in the atlas index"},
        {"fonts/nodesc", "fonts/nodesc.bfont"},
        {"fonts/broken", "Bitmap font \"fonts/broken.bfont\": parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            BlitText::registerBFont("x", c.path);
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed registration leaves no entry under the requested name.
        EXPECT_EQ(BlitText::fonts.count("x"), 0u);
    }
}

}  // namespace
