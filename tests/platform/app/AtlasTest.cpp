/*
 * Tests the engine's texture-atlas layer: the name registry of AtlasTexture, the per-frame
 * DrawList that quads are appended to, and the release and re-reading of pixels; the sizing,
 * clipping and quad output of TextureRegion; the named regions of EngineAtlas; and how
 * EngineTileAtlas cuts a rectangle into tiles. The drawing tests share DrawList::current() and
 * clear it before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Error.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineAtlas.hpp"
#include "platform/engine/EngineTileAtlas.hpp"
#include "platform/engine/TextureRegion.hpp"

using namespace platform;
using namespace platform::engine;
using display::Rect;

namespace {

// A blank test image of the given size.
std::shared_ptr<display::PixelImage> image(int w, int h) { return std::make_shared<display::PixelImage>(w, h); }

}  // namespace

TEST(AtlasTexture, NamesAreRegisteredOnce) {
    auto sheet = std::make_shared<AtlasTexture>(image(8, 8), "atlas0.png");
    EXPECT_EQ(AtlasTexture::byName("atlas0.png"), sheet);
    // A second texture under a name that is already registered throws an Error that quotes the
    // name.
    try {
        AtlasTexture second(image(4, 4), "atlas0.png");
        ADD_FAILURE() << "second texture of the same name";
    } catch (const core::Error& e) {
        EXPECT_NE(e.text().find("\"atlas0.png\""), std::string::npos);
    }
    EXPECT_EQ(AtlasTexture::byName("atlas0.png"), sheet) << "the failed one must not unregister the first";
    AtlasTexture unnamed1(image(1, 1)), unnamed2(image(1, 1));   // unnamed textures never clash
    // Dropping the last reference to the named texture frees the name, so a new texture may take
    // it.
    sheet.reset();
    EXPECT_EQ(AtlasTexture::byName("atlas0.png"), nullptr);
    EXPECT_NO_THROW(AtlasTexture(image(2, 2), "atlas0.png"));
}

TEST(AtlasTexture, DrawQuadAppendsToTheFrameListBatchedByTexture) {
    DrawList& list = DrawList::current();
    list.clear();
    AtlasTexture a(image(4, 4)), b(image(4, 4));
    DrawQuad q;
    q.tx = 1;
    // Consecutive quads of one texture join one batch; switching texture starts a new batch, even
    // back to one used before, which gives a, b, a.
    a.drawQuad(q);
    q.tx = 2;
    a.drawQuad(q);
    b.drawQuad(q);
    a.drawQuad(q);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].texture, &a);
    EXPECT_EQ(list.batches()[0].quads.size(), 2u);
    EXPECT_EQ(list.batches()[0].quads[1].tx, 2);
    EXPECT_EQ(list.batches()[1].texture, &b);
    EXPECT_EQ(list.batches()[2].texture, &a);
    list.clear();
}

TEST(AtlasTexture, PixelsGoOnlyWhenTheyCanBeReadAgainAndComeBackUnchanged) {
    struct Case {
        const char* name;
        bool canReread;
        bool heldElsewhere;
        std::function<std::shared_ptr<display::PixelImage>()> reread;   // with canReread
        bool released;
        std::uint32_t pixelAfter;   // pixel (1, 1) after image() brought the pixels back
    };
    const std::uint32_t kDrawn = 0xFF336699;
    auto fromFile = [&] { return std::make_shared<display::PixelImage>(3, 2, true, kDrawn); };
    // Pixels are released only when a reread function is set and no one else holds the image. The
    // version stays the same through release and re-reading, and a failed read or one of the wrong
    // size brings back an image of the texture's size with pixel value 0.
    const Case cases[] = {
        {"no way to read them again", false, false, nullptr, false, kDrawn},
        {"image held by someone else", true, true, fromFile, false, kDrawn},
        {"read again", true, false, fromFile, true, kDrawn},
        // A file that fails or changed size later still gives a picture of the texture's size.
        {"file gone", true, false, []() -> std::shared_ptr<display::PixelImage> { throw core::Error("gone"); }, true, 0},
        {"file of another size", true, false, [] { return std::make_shared<display::PixelImage>(5, 5, true, 0xFFFFFFFF); },
         true, 0},
    };
    for (const Case& c : cases) {
        auto pixels = std::make_shared<display::PixelImage>(3, 2, true, kDrawn);
        pixels->setPixel32(0, 0, kDrawn);   // version 1
        AtlasTexture texture(pixels);
        std::shared_ptr<display::PixelImage> elsewhere = c.heldElsewhere ? pixels : nullptr;
        // Dropping the local pointer leaves the texture, plus `elsewhere` in one case, as the only
        // holders of the image.
        pixels.reset();
        if (c.canReread) texture.setReread(c.reread);
        const std::uint64_t version = texture.version();
        EXPECT_EQ(texture.releasePixels(), c.released) << c.name;
        EXPECT_EQ(texture.holdsPixels(), !c.released) << c.name;
        EXPECT_EQ(texture.width(), 3) << c.name;
        EXPECT_EQ(texture.height(), 2) << c.name;
        EXPECT_EQ(texture.version(), version) << c.name;
        const auto& image = texture.image();
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width(), 3) << c.name;
        EXPECT_EQ(image->height(), 2) << c.name;
        EXPECT_EQ(image->getPixel32(1, 1), c.pixelAfter) << c.name;
        EXPECT_EQ(texture.version(), version) << c.name << ": pixels read again are not a change";
    }
}

TEST(TextureRegion, SizeIsCutToIntegersAndClipsStayInside) {
    auto tex = std::make_shared<AtlasTexture>(image(64, 64));
    // The width 16.9 and height 8.5 are cut to 16 and 8, yet clips still use the fractional
    // rectangle, as the third case below shows.
    TextureRegion region(tex, Rect{10, 20, 16.9, 8.5});
    EXPECT_EQ(region.width(), 16);
    EXPECT_EQ(region.height(), 8);

    struct Case {
        Rect clip;    // relative to the region
        Rect result;  // on the texture
    };
    // Clips are intersected with the region's rectangle: {-5, -5, 10, 10} gives {10, 20, 5, 5};
    // {14, 6, 10, 10} leaves 16.9 - 14 = 2.9 by 8.5 - 6 = 2.5 at (24, 26); a clip past the right
    // edge keeps x at 10 + 30 = 40 with zero width.
    const Case cases[] = {
        {Rect{2, 1, 4, 3}, Rect{12, 21, 4, 3}},
        {Rect{-5, -5, 10, 10}, Rect{10, 20, 5, 5}},
        {Rect{14, 6, 10, 10}, Rect{24, 26, 2.9, 2.5}},
        {Rect{30, 0, 4, 4}, Rect{40, 20, 0, 4}},
    };
    for (const Case& c : cases) {
        auto sub = region.clip(c.clip);
        EXPECT_EQ(sub->texture(), tex);
        EXPECT_DOUBLE_EQ(sub->rect().x, c.result.x);
        EXPECT_DOUBLE_EQ(sub->rect().y, c.result.y);
        EXPECT_NEAR(sub->rect().width, c.result.width, 1e-9);
        EXPECT_NEAR(sub->rect().height, c.result.height, 1e-9);
    }
}

TEST(TextureRegion, DrawMakesOneQuadOfItsRectangle) {
    DrawList& list = DrawList::current();
    list.clear();
    auto tex = std::make_shared<AtlasTexture>(image(32, 32));
    TextureRegion region(tex, Rect{8, 4, 16, 8});
    // As the checks below show, the scales go into a and d, the position into tx and ty, and the
    // colour factors into red, green and alpha; the second call turns by pi/2.
    region.draw(100, 50, 3, 2, 0, 0.5, 0.25, 1, 0.75);
    region.draw(0, 0, 1, 1, 1.5707963267948966);
    ASSERT_EQ(list.quadCount(), 2u);
    const DrawQuad& q = list.batches()[0].quads[0];
    EXPECT_EQ(q.srcX, 8);
    EXPECT_EQ(q.srcY, 4);
    EXPECT_EQ(q.srcWidth, 16);
    EXPECT_EQ(q.srcHeight, 8);
    EXPECT_EQ(q.a, 3);
    EXPECT_EQ(q.d, 2);
    EXPECT_EQ(q.b, 0);
    EXPECT_EQ(q.c, 0);
    EXPECT_EQ(q.tx, 100);
    EXPECT_EQ(q.ty, 50);
    EXPECT_EQ(q.red, 0.5f);
    EXPECT_EQ(q.green, 0.25f);
    EXPECT_EQ(q.alpha, 0.75f);
    // A quarter turn clockwise: the region's right edge points down the screen.
    const DrawQuad& r = list.batches()[0].quads[1];
    // Rotation by t gives (a, b, c, d) = (cos t, sin t, -sin t, cos t), so pi/2 gives (0, 1, -1,
    // 0).
    EXPECT_NEAR(r.a, 0, 1e-6);
    EXPECT_NEAR(r.b, 1, 1e-6);
    EXPECT_NEAR(r.c, -1, 1e-6);
    EXPECT_NEAR(r.d, 0, 1e-6);
    list.clear();
}

TEST(EngineAtlas, WholeImageRegionAndRegionsByName) {
    auto tex = std::make_shared<AtlasTexture>(image(2048, 1024));
    // loadImageAsRegion covers the whole texture; getRegion returns null for a name that was never
    // defined.
    auto whole = EngineAtlas::loadImageAsRegion(tex);
    EXPECT_EQ(whole->rect(), (Rect{0, 0, 2048, 1024}));
    EngineAtlas atlas(tex);
    atlas.defineRegion("hero", Rect{16, 0, 16, 32});
    EXPECT_EQ(atlas.getRegion("hero")->rect(), (Rect{16, 0, 16, 32}));
    EXPECT_EQ(atlas.getRegion("missing"), nullptr);
}

namespace {

/// Tiles cut from one rectangle of a texture, as a tile set packed into a shared sheet.
class PartTileAtlas : public EngineTileAtlas {
public:
    // The overrides give the size the tile cutter uses, so tiles come only from the top-left w by
    // h part of the shared texture.
    PartTileAtlas(std::shared_ptr<AtlasTexture> texture, int w, int h) : EngineTileAtlas(std::move(texture)), w_(w), h_(h) {}
    int get_width() const override { return w_; }
    int get_height() const override { return h_; }

private:
    int w_, h_;
};

}  // namespace

TEST(EngineTileAtlas, CutsWholeTilesRowByRow) {
    auto tex = std::make_shared<AtlasTexture>(image(256, 160));
    struct Case {
        int width, height, tileW, tileH, marginX, marginY;
        std::size_t tiles;
        int index;
        Rect rect;
    };
    // Traces: 256/16 by 160/16 gives 16x10 = 160 tiles, and index 17 is row 1, column 1, at (16,
    // 16). 250 wide gives 15 columns, so index 15 starts row 1 at (0, 16). A 2-pixel gap between
    // tiles fits 14 columns (14·16 + 13·2 = 250) and 9 rows (9·16 + 8·2 = 160), so index 14 is at
    // (0, 18). 10x10 is smaller than one tile and gives none.
    const Case cases[] = {
        {256, 160, 16, 16, 0, 0, 160, 17, Rect{16, 16, 16, 16}},
        {250, 160, 16, 16, 0, 0, 150, 15, Rect{0, 16, 16, 16}},      // 15 whole columns
        {256, 160, 16, 16, 2, 2, 14 * 9, 14, Rect{0, 18, 16, 16}},   // 14 columns, 9 rows with margins
        {10, 10, 16, 16, 0, 0, 0, 0, Rect{}},
    };
    for (const Case& c : cases) {
        PartTileAtlas atlas(tex, c.width, c.height);
        atlas.prepare(c.tileW, c.tileH, c.marginX, c.marginY);
        EXPECT_EQ(atlas.tiles().size(), c.tiles) << c.width;
        if (c.tiles > 0) {
            ASSERT_NE(atlas.getRegion(c.index), nullptr);
            EXPECT_EQ(atlas.getRegion(c.index)->rect(), c.rect) << c.width << " " << c.index;
            EXPECT_EQ(atlas.getRegion(c.index)->texture(), tex);
        }
        // Indices below 0 or at tiles().size() give null.
        EXPECT_EQ(atlas.getRegion(-1), nullptr);
        EXPECT_EQ(atlas.getRegion(static_cast<int>(c.tiles)), nullptr);
    }
    // The base class cuts the whole texture: 256/32 = 8 columns by 160/32 = 5 rows.
    EngineTileAtlas whole(tex);
    whole.prepare(32, 32);
    EXPECT_EQ(whole.tiles().size(), 8u * 5u);
    // A tile width of zero throws an Error.
    EXPECT_THROW(whole.prepare(0, 16), core::Error);
}
