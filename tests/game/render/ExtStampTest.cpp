/*
 * Checks ExtStamp, a fixed image drawn from one region. It covers construction, clipping relative
 * to the region, how the position is snapped, zoomed and floored into a window quad, masked
 * drawing and the 68-byte record. Each test uses a 40 x 8 region at (100, 50) of a 160 x 80
 * pattern sheet, and sourceOf turns a quad's source fields into a Rect for comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/render/ExtStamp.hpp"
#include "game/render/RecordBytes.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

using platform::core::ByteBuffer;
using platform::display::Point2D;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::DrawQuad;
using platform::engine::TextureRegion;
using render::ExtStamp;
using testsupport::RecordBytes;

namespace {

class ExtStampTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = std::make_shared<AtlasTexture>(
            testsupport::patternSheet(160, 80));
        region = std::make_shared<TextureRegion>(sheet, Rect{100, 50, 40, 8});
    }

    static Rect sourceOf(const DrawQuad& q) { return Rect{q.srcX, q.srcY, q.srcWidth, q.srcHeight}; }

    std::shared_ptr<AtlasTexture> sheet;
    std::shared_ptr<TextureRegion> region;
};

TEST_F(ExtStampTest, ConstructionTakesTheRegionsSizeAndPosition) {
    ExtStamp stamp(region, 3, 4);
    EXPECT_EQ(stamp.x, 3);
    EXPECT_EQ(stamp.y, 4);
    EXPECT_EQ(stamp.width, 40);
    EXPECT_EQ(stamp.height, 8);
    // Before any setClip the clip rectangle is the region's size at (0, 0) and clipping is off; a
    // null region throws.
    EXPECT_EQ(stamp._clipRect, (Rect{0, 0, 40, 8}));
    EXPECT_FALSE(stamp._useClip);
    EXPECT_THROW(ExtStamp(nullptr), platform::core::Error);
}

TEST_F(ExtStampTest, SetClipIsRelativeToTheRegionCorner) {
    struct Case {
        const char* label;
        std::vector<int> clips;   // four per call
        Rect clip;
        int width, height;
    };
    // Clips are given relative to the region's corner and stored absolute, so (4, 2) becomes (104,
    // 52). A -1 width or height takes the region's value. A -1 offset keeps the previous clip's
    // offset, or 0 on a fresh stamp. A zero width still yields one quad, with an empty source.
    const std::vector<Case> cases = {
        {"width 10, height kept", {0, 0, 10, -1}, {100, 50, 10, 8}, 10, 8},
        {"width 0 draws an empty quad", {0, 0, 0, -1}, {100, 50, 0, 8}, 0, 8},
        {"-1 keeps the offset of the clip", {4, 2, 10, -1, -1, -1, 20, -1}, {104, 52, 20, 8}, 20, 8},
        {"-1 before any clip means offset 0", {-1, -1, 5, 3}, {100, 50, 5, 3}, 5, 3},
    };
    for (const auto& c : cases) {
        ExtStamp stamp(region);
        for (std::size_t i = 0; i + 3 < c.clips.size(); i += 4) {
            stamp.setClip(c.clips[i], c.clips[i + 1], c.clips[i + 2], c.clips[i + 3]);
        }
        EXPECT_EQ(stamp._clipRect, c.clip) << c.label;
        EXPECT_EQ(stamp.width, c.width) << c.label;
        EXPECT_EQ(stamp.height, c.height) << c.label;
        stamp.renderAtlas(0, {}, {});
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u) << c.label;
        EXPECT_EQ(sourceOf(quads[0]), c.clip) << c.label;
    }
}

TEST_F(ExtStampTest, WindowPositionIsTheFlooredSnappedPositionTimesTheZoom) {
    struct Case {
        const char* label;
        int zoom;
        Point2D point, camera;
        double x, y, scrollX, scrollY, scaleX, scaleY;
        float a, d, tx, ty;
    };
    // The position is point + x - camera * scroll, snapped to the nearest half with ties up, times
    // the zoom, then floored. So 3.25 gives 3.5 * 3 = 10.5, floored to 10, while -0.3 and -0.75
    // both snap to -0.5 and give floor(-1.5) = -2. With scroll 0.5 and 1: 100 + 2 - 15 = 87 and 50
    // + 1 - 10 = 41.
    const std::vector<Case> cases = {
        {"3.25 snaps to 3.5: floor(10.5) = 10", 3, {0, 0}, {0, 0}, 3.25, 0, 1, 1, 1, 1, 3, 3, 10, 0},
        {"3.2 snaps to 3.0", 3, {0, 0}, {0, 0}, 3.2, 0, 1, 1, 1, 1, 3, 3, 9, 0},
        {"point and camera with scroll", 1, {100, 50}, {30, 10}, 2, 1, 0.5, 1, 1, 1, 1, 1, 87, 41},
        {"fixed on the screen", 3, {100, 50}, {30, 10}, 0, 0, 0, 0, 1, 1, 3, 3, 300, 150},
        {"scaled quads", 3, {0, 0}, {0, 0}, 1, 1, 1, 1, 2, 0.5, 6, 1.5, 3, 3},
        {"negative half pixels", 3, {0, 0}, {0, 0}, -0.3, -0.75, 1, 1, 1, 1, 3, 3, -2, -2},
    };
    for (const auto& c : cases) {
        setZoom(c.zoom);
        ExtStamp stamp(region, c.x, c.y);
        stamp.scrollX = c.scrollX;
        stamp.scrollY = c.scrollY;
        stamp.scaleX = c.scaleX;
        stamp.scaleY = c.scaleY;
        // Only red and alpha are changed, so green is expected at its default 1.
        stamp.red = 0.5;
        stamp.alpha = 0.75;
        stamp.renderAtlas(0, c.point, c.camera);
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u) << c.label;
        const DrawQuad& q = quads[0];
        EXPECT_EQ(q.a, c.a) << c.label;
        EXPECT_EQ(q.b, 0) << c.label;
        EXPECT_EQ(q.c, 0) << c.label;
        EXPECT_EQ(q.d, c.d) << c.label;
        EXPECT_EQ(q.tx, c.tx) << c.label;
        EXPECT_EQ(q.ty, c.ty) << c.label;
        EXPECT_EQ(sourceOf(q), (Rect{100, 50, 40, 8})) << c.label;
        EXPECT_EQ(q.red, 0.5f) << c.label;
        EXPECT_EQ(q.green, 1.0f) << c.label;
        EXPECT_EQ(q.alpha, 0.75f) << c.label;
    }
}

TEST_F(ExtStampTest, MaskedDrawingCutsToTheMask) {
    struct Case {
        const char* label;
        int zoom;
        double x, y, scale;
        bool clipped;   // setClip(4, 2, 20, 4) first
        Rect mask;
        bool drawn;
        Rect source;
        float tx, ty;
    };
    // A mask that only touches the stamp's edge, such as 40..50 against 0..40, draws nothing. Cuts
    // are made in window units and mapped back to source pixels. At scale 2 the stamp spans 0..80,
    // so mask 10..40 keeps source 105..120 with tx 10. The clipped row starts from the clip
    // 104..124, and mask 5..15 keeps 109..119. At zoom 3 the mask edge 5.5 keeps 105.5, but tx is
    // floor(5.5 * 3) = 16.
    const std::vector<Case> cases = {
        {"entirely left of the stamp", 1, 50, 0, 1, false, {0, 0, 40, 160}, false, {}, 0, 0},
        {"starting where the stamp ends", 1, 0, 0, 1, false, {40, 0, 10, 160}, false, {}, 0, 0},
        {"below the stamp", 1, 0, 0, 1, false, {0, 9, 256, 10}, false, {}, 0, 0},
        {"the right half", 1, 0, 0, 1, false, {20, 0, 100, 160}, true, {120, 50, 20, 8}, 20, 0},
        {"the left half", 1, 0, 0, 1, false, {-5, 0, 25, 160}, true, {100, 50, 20, 8}, 0, 0},
        {"a band across", 3, 0, 10, 1, false, {0, 12, 256, 3}, true, {100, 52, 40, 3}, 0, 36},
        {"scale 2", 1, 0, 0, 2, false, {10, 0, 30, 160}, true, {105, 50, 15, 8}, 10, 0},
        {"a clipped stamp", 1, 0, 0, 1, true, {5, 0, 10, 160}, true, {109, 52, 10, 4}, 5, 0},
        {"zoom 3 floors the cut edge", 3, 0, 0, 1, false, {5.5, 0, 100, 160}, true, {105.5, 50, 34.5, 8}, 16, 0},
    };
    for (const auto& c : cases) {
        setZoom(c.zoom);
        ExtStamp stamp(region, c.x, c.y);
        stamp.scaleX = c.scale;
        stamp.scaleY = c.scale;
        if (c.clipped) stamp.setClip(4, 2, 20, 4);
        stamp.renderMasked(0, {}, {}, c.mask);
        const auto quads = takeQuads();
        if (!c.drawn) {
            EXPECT_TRUE(quads.empty()) << c.label;
            continue;
        }
        ASSERT_EQ(quads.size(), 1u) << c.label;
        EXPECT_EQ(sourceOf(quads[0]), c.source) << c.label;
        EXPECT_EQ(quads[0].tx, c.tx) << c.label;
        EXPECT_EQ(quads[0].ty, c.ty) << c.label;
        // The quad's scale is scale times zoom whether or not the stamp was cut.
        EXPECT_EQ(quads[0].a, c.scale * c.zoom) << c.label;
    }
}

TEST_F(ExtStampTest, MaskedHalfShowsTheRightSheetPixels) {
    ExtStamp stamp(region, 0, 0);
    stamp.renderMasked(0, {}, {}, Rect{20, 0, 100, 160});
    const auto picture = rasterise(48, 10);
    // The stamp covers 0..40 and the mask starts at 20, so pixel 20 shows sheet column 120 and
    // columns 19 and 40 hold the undrawn value.
    EXPECT_EQ(picture->getPixel32(19, 0), 0xFF000000u);
    EXPECT_EQ(picture->getPixel32(20, 0), testsupport::patternColor(120, 50));
    EXPECT_EQ(picture->getPixel32(39, 7), testsupport::patternColor(139, 57));
    EXPECT_EQ(picture->getPixel32(40, 0), 0xFF000000u);
}

TEST_F(ExtStampTest, RecordIs68BytesWithTheClipAlwaysWritten) {
    ExtStamp fresh(region);
    ByteBuffer buffer;
    fresh.save(buffer);
    // The record is the 48-byte base, then the clip flag and four clip floats; a fresh stamp
    // writes flag 0 with its full 40 x 8 size.
    EXPECT_EQ(testsupport::bytesOf(buffer), RecordBytes()
                                                .base(0, 0, 1, 1, 1, 1, 1, 1, 40, 8, true, false)
                                                .i(0).f(0).f(0).f(40).f(8)
                                                .bytes);
    buffer.setPosition(0);
    ExtStamp loaded(region);
    loaded.load(buffer);
    EXPECT_FALSE(loaded._useClip);

    ExtStamp clipped(region, 2, 3);
    clipped.setClip(4, 2, 10, -1);
    ByteBuffer record;
    clipped.save(record);
    ASSERT_EQ(record.length(), 68u);
    record.setPosition(0);
    ExtStamp back(region);
    back.load(record);
    EXPECT_TRUE(back._useClip);
    // The clip is saved relative and restored as an absolute rectangle with the region corner
    // added, and x comes back from the base.
    EXPECT_EQ(back._clipRect, (Rect{104, 52, 10, 8}));
    EXPECT_EQ(back.width, 10);
    EXPECT_EQ(back.x, 2);

    ByteBuffer flagTwo(testsupport::bytesOf(record));
    // Byte 48 is the clip flag: a value other than 1 loads with clipping off.
    flagTwo.setPosition(48);
    flagTwo.writeInt(2);
    flagTwo.setPosition(0);
    ExtStamp off(region);
    off.load(flagTwo);
    EXPECT_FALSE(off._useClip);
}

}  // namespace
