/*
 * Checks how ExtImage turns its fields into draw quads: placement with origin, scroll, zoom and
 * half-pixel snapping, mirroring, rotation, clipping, masked drawing, the saved record and access
 * by name. Each test builds a fresh image on a 16 x 8 region at (100, 50) of a 160 x 80 pattern
 * sheet. It sets fields, renders, then checks the quads that came out or the rasterised pixels.
 * Table-driven tests set the zoom per case before building the image and tag each expectation with
 * the case label, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/render/ExtImage.hpp"
#include "game/render/RecordBytes.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/TextureRegion.hpp"

using platform::core::ByteBuffer;
using platform::display::Point2D;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::DrawQuad;
using platform::engine::TextureRegion;
using render::ExtImage;
using testsupport::patternColor;
using testsupport::RecordBytes;

namespace {

class ExtImageTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = std::make_shared<AtlasTexture>(
            testsupport::patternSheet(160, 80));
        // The region sits at (100, 50), so quad source rectangles read as sheet coordinates; clip
        // and mask rows rely on columns past 116 still lying on the sheet.
        region = std::make_shared<TextureRegion>(sheet, Rect{100, 50, 16, 8});
    }

    // A new image per call, so fields set by one table row never carry into the next.
    std::shared_ptr<ExtImage> image() { return std::make_shared<ExtImage>(region); }

    std::shared_ptr<AtlasTexture> sheet;
    std::shared_ptr<TextureRegion> region;
};

// One row of the placement table: the zoom, the point and camera passed to renderAtlas, the
// image's fields, and the expected scale (a, d) and translation (tx, ty) of the single quad.
struct PlacementCase {
    const char* label;
    int zoom;
    Point2D point;
    Point2D camera;
    double x, y, scrollX, scrollY, originX, originY, scaleX, scaleY;
    bool flipped, upsided, correctFlip;
    // Expected quad: a, d, tx, ty.
    float a, d, tx, ty;
};

TEST_F(ExtImageTest, UnrotatedQuadsPlaceFlipsOriginsScrollAndZoom) {
    // Unflipped, the quad starts at (point + x - originX * scaleX - camera * scroll) times the
    // zoom. The first row gives (32 + 8 - 8) * 3 = 96 and (48 + 16 - 16) * 3 = 144, the
    // half-scroll row 50 - 40 * 0.5 = 30 and 60 - 20 * 0 = 60, and the scale 2 row 100 - 4 * 2 =
    // 92.
    const std::vector<PlacementCase> cases = {
        {"origin at the entity point, zoom 3", 3, {32, 48}, {0, 0}, 8, 16, 1, 1, 8, 16, 1, 1, false, false, false,
         3, 3, 96, 144},
        {"origin 4 unflipped covers 96..112", 1, {100, 20}, {0, 0}, 0, 0, 1, 1, 4, 0, 1, 1, false, false, false,
         1, 1, 96, 20},
        {"flipped in its own box covers 100..116", 1, {100, 20}, {0, 0}, 0, 0, 1, 1, 4, 0, 1, 1, true, false, false,
         -1, 1, 116, 20},
        {"flipped about the origin covers 88..104", 1, {100, 20}, {0, 0}, 0, 0, 1, 1, 4, 0, 1, 1, true, false, true,
         -1, 1, 104, 20},
        {"upside down in its own box", 1, {0, 20}, {0, 0}, 0, 0, 1, 1, 0, 2, 1, 1, false, true, false,
         1, -1, 0, 28},
        {"upside down about the origin", 1, {0, 20}, {0, 0}, 0, 0, 1, 1, 0, 2, 1, 1, false, true, true,
         1, -1, 0, 22},
        {"10.3 snaps up to 10.5, zoom 3", 3, {0, 0}, {0, 0}, 10.3, 10.2, 1, 1, 0, 0, 1, 1, false, false, false,
         3, 3, 31.5, 30},
        {"-0.25 snaps to 0", 1, {0, 0}, {0, 0}, -0.25, -0.3, 1, 1, 0, 0, 1, 1, false, false, false,
         1, 1, 0, -0.5},
        {"half scroll and fixed vertical", 1, {50, 60}, {40, 20}, 0, 0, 0.5, 0, 0, 0, 1, 1, false, false, false,
         1, 1, 30, 60},
        {"full scroll, zoom 3", 3, {50, 60}, {40, 20}, 1, 2, 1, 1, 0, 0, 1, 1, false, false, false,
         3, 3, 33, 126},
        {"scale 2 moves by the scaled origin", 1, {100, 0}, {0, 0}, 0, 0, 1, 1, 4, 0, 2, 1, false, false, false,
         2, 1, 92, 0},
        {"scale 2 flipped in its own box", 1, {100, 0}, {0, 0}, 0, 0, 1, 1, 4, 0, 2, 1, true, false, false,
         -2, 1, 132, 0},
        {"scale 2 flipped about the origin", 2, {100, 0}, {0, 0}, 0, 0, 1, 1, 4, 0, 2, 1, true, false, true,
         -4, 2, 184, 0},
    };
    // Flip rows: with origin 4 at point 100 the unflipped span is 96..112. Flipping alone gives a
    // = -1 with tx at the right edge 116, a span of 100..116, while correctFlip mirrors 96..112
    // about 100 to 88..104. The vertical rows with originY 2 give 20..28 and 14..22 in the same
    // way.
    for (const auto& c : cases) {
        setZoom(c.zoom);
        auto img = image();
        img->x = c.x;
        img->y = c.y;
        img->scrollX = c.scrollX;
        img->scrollY = c.scrollY;
        img->originX = c.originX;
        img->originY = c.originY;
        img->scaleX = c.scaleX;
        img->scaleY = c.scaleY;
        img->flipped = c.flipped;
        img->upsided = c.upsided;
        img->correctFlip = c.correctFlip;
        // Positions snap to the nearest half pixel, ties going up, before the zoom applies: 10.3
        // becomes 10.5 and gives 31.5 at zoom 3, 10.2 gives 30, -0.25 goes to 0 and -0.3 to -0.5.
        img->renderAtlas(7, c.point, c.camera);
        const auto quads = takeQuads();
        // ASSERT leaves the test on a wrong count, so q below never indexes an empty vector.
        ASSERT_EQ(quads.size(), 1u) << c.label;
        const DrawQuad& q = quads[0];
        EXPECT_EQ(q.a, c.a) << c.label;
        EXPECT_EQ(q.b, 0) << c.label;
        EXPECT_EQ(q.c, 0) << c.label;
        EXPECT_EQ(q.d, c.d) << c.label;
        EXPECT_EQ(q.tx, c.tx) << c.label;
        EXPECT_EQ(q.ty, c.ty) << c.label;
        // No row here clips, so the source is the full region every time.
        EXPECT_EQ(q.srcX, 100) << c.label;
        EXPECT_EQ(q.srcY, 50) << c.label;
        EXPECT_EQ(q.srcWidth, 16) << c.label;
        EXPECT_EQ(q.srcHeight, 8) << c.label;
    }
}

TEST_F(ExtImageTest, QuadsCarryTintAndAlphaToTheRegionsTexture) {
    auto img = image();
    // 0x804020 splits into 128, 64 and 32, which the quad carries as fractions of 255.
    img->set_color(0x804020);
    img->alpha = 0.25;
    img->renderAtlas(0, {}, {});
    // Reads the current DrawList directly, to check the batch is keyed by the sheet that owns the
    // region.
    const auto& batches = platform::engine::DrawList::current().batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, sheet.get());
    const DrawQuad q = batches[0].quads.at(0);
    EXPECT_FLOAT_EQ(q.red, 128 / 255.0f);
    EXPECT_FLOAT_EQ(q.green, 64 / 255.0f);
    EXPECT_FLOAT_EQ(q.blue, 32 / 255.0f);
    EXPECT_FLOAT_EQ(q.alpha, 0.25f);
}

// Rotation is checked by where three source points land rather than by raw coefficients, so
// rounding in the trigonometry only needs the 1e-4 tolerance.
TEST_F(ExtImageTest, RotatedImagesTurnClockwiseAboutTheirOrigin) {
    struct Case {
        const char* label;
        int zoom;
        double x, y, originX, originY, angle;
        bool flipped;
        // Where the source's top-left corner and the origin land, window pixels.
        double cornerX, cornerY, originAtX, originAtY;
        // Where source (1, 0) lands: the direction of the top edge.
        double stepX, stepY;
    };
    const double pi = std::numbers::pi;
    // Third row: the origin (8, 4) lands at (30, 20) * 3 = (90, 60), and the corner, (-8, -4) from
    // it, turns clockwise to (4, -8), which times 3 gives (102, 36). Second row: the flip mirrors
    // about the origin first, so the corner goes to (8, -4), the half turn takes it to (-8, 4),
    // and times 2 from (60, 40) it lands at (44, 48).
    const std::vector<Case> cases = {
        {"quarter turn about the corner", 1, 50, 60, 0, 0, pi / 2, false, 50, 60, 50, 60, 50, 61},
        {"half turn, flipped, zoom 2", 2, 30, 20, 8, 4, pi, true, 44, 48, 60, 40, 46, 48},
        {"quarter turn about (8, 4), zoom 3", 3, 30, 20, 8, 4, pi / 2, false, 102, 36, 90, 60, 102, 39},
    };
    for (const auto& c : cases) {
        setZoom(c.zoom);
        auto img = image();
        img->x = c.x;
        img->y = c.y;
        img->originX = c.originX;
        img->originY = c.originY;
        img->angle = c.angle;
        img->flipped = c.flipped;
        img->renderAtlas(0, {}, {});
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u) << c.label;
        // Rebuilds the quad's matrix, so mapX and mapY give the window position of a source pixel
        // coordinate.
        const platform::display::Matrix2D m{quads[0].a, quads[0].b, quads[0].c, quads[0].d, quads[0].tx, quads[0].ty};
        EXPECT_NEAR(m.mapX(0, 0), c.cornerX, 1e-4) << c.label;
        EXPECT_NEAR(m.mapY(0, 0), c.cornerY, 1e-4) << c.label;
        EXPECT_NEAR(m.mapX(c.originX, c.originY), c.originAtX, 1e-4) << c.label;
        EXPECT_NEAR(m.mapY(c.originX, c.originY), c.originAtY, 1e-4) << c.label;
        EXPECT_NEAR(m.mapX(1, 0), c.stepX, 1e-4) << c.label;
        EXPECT_NEAR(m.mapY(1, 0), c.stepY, 1e-4) << c.label;
    }
}

TEST_F(ExtImageTest, ANaNAngleTakesTheRotatedPath) {
    auto img = image();
    // The test expects a NaN angle to flow into the coefficients rather than yield a plain
    // unrotated quad.
    img->angle = std::nan("");
    img->renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(std::isnan(quads[0].a));
}

TEST_F(ExtImageTest, ClipSamplesARectangleOfTheRegion) {
    struct Case {
        const char* label;
        std::vector<int> clips;   // setClip arguments, four per call
        Rect source;
        int width, height;
    };
    // Clip values are relative to the region's corner. A -1 keeps the previous clip's value for
    // that field, and four -1 on a fresh image cover the whole region. In the third row the second
    // call keeps 3, 1 and 6 and changes only the height to 2.
    const std::vector<Case> cases = {
        {"a rectangle inside the region", {2, 0, 4, 8}, {102, 50, 4, 8}, 4, 8},
        {"four -1 clip the whole region", {-1, -1, -1, -1}, {100, 50, 16, 8}, 16, 8},
        {"-1 keeps the clip's corner and the size", {3, 1, 6, 5, -1, -1, -1, 2}, {103, 51, 6, 2}, 6, 2},
        {"a clip past the region samples its neighbours", {12, 0, 10, 8}, {112, 50, 10, 8}, 10, 8},
    };
    for (const auto& c : cases) {
        auto img = image();
        // Applies the clip arguments four at a time in order; a trailing group of fewer than four
        // is skipped.
        for (std::size_t i = 0; i + 3 < c.clips.size(); i += 4) {
            img->setClip(c.clips[i], c.clips[i + 1], c.clips[i + 2], c.clips[i + 3]);
        }
        // Width and height follow the clip, not the region.
        EXPECT_TRUE(img->_useClip) << c.label;
        EXPECT_EQ(img->width, c.width) << c.label;
        EXPECT_EQ(img->height, c.height) << c.label;
        img->renderAtlas(0, {}, {});
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u) << c.label;
        // The last row reads sheet columns 112..122, past the region's right edge at 116; the
        // source is not limited to the region.
        EXPECT_EQ((Rect{quads[0].srcX, quads[0].srcY, quads[0].srcWidth, quads[0].srcHeight}), c.source) << c.label;
    }
}

TEST_F(ExtImageTest, SizeOriginAndEdges) {
    // A width of 15.9 truncates to 15, and centerOrigin halves with the fraction dropped: 15 to 7,
    // 9 to 4.
    auto odd = std::make_shared<ExtImage>(std::make_shared<TextureRegion>(sheet, Rect{0, 0, 15.9, 9}));
    EXPECT_EQ(odd->width, 15);
    EXPECT_EQ(odd->height, 9);
    odd->centerOrigin();
    EXPECT_EQ(odd->originX, 7);
    EXPECT_EQ(odd->originY, 4);

    struct Case {
        double originX;
        bool flipped, correctFlip;
        double left, right;
    };
    // With x = 20 and width 16, left is x - originX and right is left + 16. Only flipped together
    // with correctFlip changes this: the centred origin 8 still gives 12..28, while origin 4 gives
    // 16..24.
    const std::vector<Case> cases = {
        {8, false, false, 12, 28}, {8, true, true, 12, 28}, {4, true, true, 16, 24},
        {4, false, false, 16, 32}, {4, true, false, 16, 32}, {4, false, true, 16, 32},
    };
    for (const auto& c : cases) {
        auto img = image();   // width 16
        img->x = 20;
        img->originX = c.originX;
        img->flipped = c.flipped;
        img->correctFlip = c.correctFlip;
        EXPECT_EQ(img->get_left(), c.left) << c.originX << c.flipped << c.correctFlip;
        EXPECT_EQ(img->get_right(), c.right) << c.originX << c.flipped << c.correctFlip;
    }

    // A default-built image has no region: its size is zero, and both render paths draw nothing
    // instead of failing.
    ExtImage empty;
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    empty.renderAtlas(0, {}, {});
    empty.renderMasked(0, {}, {}, Rect{0, 0, 256, 160});
    EXPECT_TRUE(takeQuads().empty());
}

TEST_F(ExtImageTest, MaskedDrawingKeepsThePartInsideTheMask) {
    struct Case {
        const char* label;
        int zoom;
        double x, y, scaleX;
        bool flipped;
        Rect mask;
        Rect source;
        float a, tx, ty;
    };
    // Mask and image are compared in window units, and the kept part is mapped back to source
    // pixels. At scale 2 the image spans 0..32, so the mask 0..8 keeps source width 8 / 2 = 4. At
    // zoom 3, x = 0.25 first snaps to 0.5, so a mask from 5.2 cuts 4.7 source pixels (104.7, width
    // 11.3) and places the edge at 5.2 * 3 = 15.6 unrounded.
    const std::vector<Case> cases = {
        {"inside", 1, 10, 20, 1, false, {0, 0, 256, 160}, {100, 50, 16, 8}, 1, 10, 20},
        {"half outside the right edge keeps the left half", 1, 0, 0, 1, false, {0, 0, 8, 160}, {100, 50, 8, 8}, 1, 0, 0},
        {"mask starting mid-image keeps the right half", 1, 0, 0, 1, false, {8, 0, 100, 160}, {108, 50, 8, 8}, 1, 8, 0},
        {"top and bottom cut", 1, 0, 10, 1, false, {0, 12, 256, 4}, {100, 52, 16, 4}, 1, 0, 12},
        {"scale 2 cuts in source pixels", 1, 0, 0, 2, false, {0, 0, 8, 160}, {100, 50, 4, 8}, 2, 0, 0},
        {"zoom 3 places the cut edge unrounded", 3, 0.25, 0, 1, false, {5.2, 0, 100, 160}, {104.7, 50, 11.3, 8}, 3,
         15.6f, 0},
        {"flipped: the right edge cut removes the source's start", 1, 0, 0, 1, true, {0, 0, 8, 160}, {108, 50, 8, 8},
         -1, 8, 0},
        {"flipped: the left edge cut removes the source's end", 1, 0, 0, 1, true, {4, 0, 100, 160}, {100, 50, 12, 8},
         -1, 16, 0},
    };
    // Flipped rows cut the mirrored span. Screen 0..8 shows region columns 15..8, so the source
    // keeps 108..116, with tx at the cut edge 8 and a = -1. A mask from 4 shows columns 11..0 and
    // keeps 100..112.
    for (const auto& c : cases) {
        setZoom(c.zoom);
        auto img = image();
        img->x = c.x;
        img->y = c.y;
        img->scaleX = c.scaleX;
        img->flipped = c.flipped;
        img->renderMasked(0, {}, {}, c.mask);
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u) << c.label;
        const DrawQuad& q = quads[0];
        // Source edges can be fractional, so they compare with a tolerance while the scale a must
        // be exact.
        EXPECT_NEAR(q.srcX, c.source.x, 1e-4) << c.label;
        EXPECT_NEAR(q.srcY, c.source.y, 1e-4) << c.label;
        EXPECT_NEAR(q.srcWidth, c.source.width, 1e-4) << c.label;
        EXPECT_NEAR(q.srcHeight, c.source.height, 1e-4) << c.label;
        EXPECT_EQ(q.a, c.a) << c.label;
        EXPECT_NEAR(q.tx, c.tx, 1e-4) << c.label;
        EXPECT_NEAR(q.ty, c.ty, 1e-4) << c.label;
    }
}

// Masked drawing draws no quad for an image with angle 0.5, nor for one wholly outside the mask
// (40..56 against 0..20).
TEST_F(ExtImageTest, MaskedDrawingOfARotatedOrOutsideImageDrawsNothing) {
    auto rotated = image();
    rotated->angle = 0.5;
    rotated->renderMasked(0, {}, {}, Rect{0, 0, 256, 160});
    auto outside = image();
    outside->x = 40;
    outside->renderMasked(0, {}, {}, Rect{0, 0, 20, 160});
    EXPECT_TRUE(takeQuads().empty());
}

TEST_F(ExtImageTest, AFlippedImageUnderAMaskShowsItsOwnMirroredPixels) {
    // A flipped image at 0..16 shown through the mask 0..8: screen column 0 shows region column
    // 15, column 7 shows column 8; nothing is drawn right of the mask.
    auto img = image();
    img->flipped = true;
    img->renderMasked(0, {}, {}, Rect{0, 0, 8, 8});
    const auto picture = rasterise(20, 10);
    EXPECT_EQ(picture->getPixel32(0, 0), patternColor(115, 50));
    EXPECT_EQ(picture->getPixel32(7, 3), patternColor(108, 53));
    // Column 8 is outside the mask and must hold 0xFF000000, the value expected wherever nothing
    // is drawn.
    EXPECT_EQ(picture->getPixel32(8, 0), 0xFF000000u);

    // The same image unmasked at zoom 2: each region pixel is a 2 x 2 block, mirrored.
    setZoom(2);
    img->renderAtlas(0, {}, {});
    const auto zoomed = rasterise(40, 20);
    EXPECT_EQ(zoomed->getPixel32(0, 0), patternColor(115, 50));
    // At zoom 2, pixel (31, 15) is region pixel (15, 7), which the mirror maps to region column 0,
    // sheet (100, 57); x = 32 lies past the 32-pixel-wide image.
    EXPECT_EQ(zoomed->getPixel32(31, 15), patternColor(100, 57));
    EXPECT_EQ(zoomed->getPixel32(32, 0), 0xFF000000u);
}

TEST_F(ExtImageTest, RecordIs88BytesAndRestoresTheClip) {
    auto fresh = image();
    ByteBuffer buffer;
    fresh->save(buffer);
    // A fresh record is the 48-byte base, then the clip flag, four clip floats, angle, originX,
    // originY and two ints, all zero on a new image.
    const auto expected = RecordBytes()
                              .base(0, 0, 1, 1, 1, 1, 1, 1, 16, 8, true, false)
                              .i(0).f(0).f(0).f(0).f(0)
                              .f(0).f(0).f(0)
                              .i(0).i(0)
                              .bytes;
    EXPECT_EQ(testsupport::bytesOf(buffer), expected);
    EXPECT_EQ(buffer.length(), 88u);

    auto source = image();
    source->setClip(2, 1, 5, 6);
    source->angle = 0.3;
    source->originX = 1.5;
    source->originY = -2;
    source->flipped = true;
    source->upsided = true;
    source->x = 7;
    ByteBuffer record;
    source->save(record);
    // The clip is saved relative to the region as given (2, 1, 5, 6), the angle as a float, and
    // the last two ints read 1 once flipped and upsided are set.
    const auto tail = RecordBytes().i(1).f(2).f(1).f(5).f(6).f(0.3f).f(1.5f).f(-2).i(1).i(1).bytes;
    const auto saved = testsupport::bytesOf(record);
    ASSERT_EQ(saved.size(), 88u);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 48, saved.end()), tail);

    auto target = image();
    record.setPosition(0);
    target->load(record);
    // load must consume exactly the 88 bytes save wrote, leaving the position after the record.
    EXPECT_EQ(record.position(), 88u);
    EXPECT_TRUE(target->_useClip);
    EXPECT_EQ(target->width, 5);
    EXPECT_EQ(target->height, 6);
    // The angle round-trips through a float, so it comes back as 0.3f widened, not as the double
    // 0.3.
    EXPECT_EQ(target->angle, static_cast<double>(0.3f));
    EXPECT_EQ(target->originX, 1.5);
    EXPECT_EQ(target->originY, -2);
    EXPECT_TRUE(target->flipped);
    EXPECT_TRUE(target->upsided);
    // The angle is cleared so the render checks the restored clip on the unrotated path: (102, 51)
    // is the corner (100, 50) plus the saved offset (2, 1).
    target->angle = 0;
    target->renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ((Rect{quads[0].srcX, quads[0].srcY, quads[0].srcWidth, quads[0].srcHeight}), (Rect{102, 51, 5, 6}));

    // A clip flag other than 1 loads with the clip off.
    ByteBuffer other(saved);
    // Byte 48 is the clip flag; writing 2 there shows that only the value 1 turns the clip on.
    other.setPosition(48);
    other.writeInt(2);
    other.setPosition(0);
    auto unclipped = image();
    unclipped->load(other);
    EXPECT_FALSE(unclipped->_useClip);
}

TEST_F(ExtImageTest, ReachableByName) {
    auto img = image();
    const platform::core::Value target(img);
    // Fields and methods are set, read and called through FieldAccess by name, with Value
    // arguments.
    platform::core::FieldAccess::set(target, "flipped", platform::core::Value(true));
    platform::core::FieldAccess::set(target, "originX", platform::core::Value(3));
    const platform::core::Value clip[] = {platform::core::Value(1), platform::core::Value(2), platform::core::Value(3),
                                          platform::core::Value(-1)};
    platform::core::FieldAccess::call(target, "setClip", clip);
    EXPECT_TRUE(img->flipped);
    EXPECT_EQ(img->originX, 3);
    // Height -1 on the first clip takes the region's height 8, and this stored rectangle stays
    // relative to the region.
    EXPECT_EQ(img->_clipRect, (Rect{1, 2, 3, 8}));
    // left = x - originX = 0 - 3.
    EXPECT_EQ(platform::core::FieldAccess::get(target, "left").toFloat(), -3);
    platform::core::FieldAccess::call(target, "centerOrigin");
    // centerOrigin uses the clipped size 3 x 8, giving 1 and 4.
    EXPECT_EQ(img->originX, 1);
    EXPECT_EQ(img->originY, 4);
}

}  // namespace
