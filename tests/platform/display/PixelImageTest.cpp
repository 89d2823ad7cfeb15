/*
 * Checks PixelImage. Reads outside the image give 0 and writes there are ignored, an opaque image
 * forces alpha to 0xFF, and bad sizes are refused. Every change raises a version number and sets a
 * changed flag, fillRect and copyPixels clip to both images, draw maps pixels through a matrix
 * with nearest sampling, and draw blends source over destination.
 */
#include <gtest/gtest.h>

#include "platform/core/Error.hpp"
#include "platform/display/PixelImage.hpp"

using platform::core::Error;
using namespace platform::display;

namespace {

/// Pixel (x, y) is 0xFF000000 | (16 y + x).
std::vector<std::uint32_t> numbered(int w, int h) {
    // Each value records its own position, so o | 18 in a result means the pixel came from x 2, y
    // 1.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(y * 16 + x));
    }
    return pixels;
}

}  // namespace

TEST(PixelImage, OutsidePixelsReadZeroAndIgnoreWrites) {
    // The arguments are width, height, whether the image keeps transparency, and the fill value.
    PixelImage img(3, 2, true, 0x80112233);
    EXPECT_EQ(img.getPixel32(2, 1), 0x80112233u);
    // Reads outside the image return 0 even though the fill is not 0.
    EXPECT_EQ(img.getPixel32(3, 0), 0u);
    EXPECT_EQ(img.getPixel32(-1, 0), 0u);
    EXPECT_EQ(img.getPixel32(0, 2), 0u);
    img.setPixel32(3, 0, 0xFFFFFFFF);
    img.setPixel32(0, -1, 0xFFFFFFFF);
    for (std::uint32_t p : img.pixels()) EXPECT_EQ(p, 0x80112233u);
}

TEST(PixelImage, OpaqueImageKeepsFullAlpha) {
    PixelImage img(2, 2, false, 0x00123456);
    // An opaque image raises alpha to 0xFF both when filled and when a pixel is set.
    EXPECT_EQ(img.getPixel32(0, 0), 0xFF123456u);
    img.setPixel32(1, 1, 0x10ABCDEF);
    EXPECT_EQ(img.getPixel32(1, 1), 0xFFABCDEFu);
}

TEST(PixelImage, RejectsBadSizes) {
    EXPECT_THROW(PixelImage(-1, 4), Error);
    // 100000 x 100000 is 10^10 pixels, refused as too large; a pixel vector of 3 does not match 2
    // x 2; a 0 x 0 image is allowed.
    EXPECT_THROW(PixelImage(100000, 100000), Error);
    EXPECT_THROW(PixelImage(2, 2, std::vector<std::uint32_t>(3)), Error);
    EXPECT_NO_THROW(PixelImage(0, 0));
}

TEST(PixelImage, EveryChangeRaisesTheVersion) {
    PixelImage img(4, 4);
    const PixelImage source(2, 2, true, 0xFF00FF00);
    std::uint64_t last = img.version();
    const std::function<void()> changes[] = {
        [&] { img.setPixel32(1, 1, 5); },
        [&] { img.fill(7); },
        [&] { img.fillRect(Rect{1, 1, 2, 2}, 9); },
        [&] { img.copyPixels(source, source.rect(), Point2D{0, 0}); },
        [&] { img.draw(source, Matrix2D{}); },
        [&] { img.markChanged(); },
    };
    for (const auto& change : changes) {
        // The flag is cleared before each change, so every step must set it again on its own.
        img.clearChanged();
        change();
        EXPECT_GT(img.version(), last);
        EXPECT_TRUE(img.changed());
        last = img.version();
    }
}

TEST(PixelImage, FillRectClipsToTheImage) {
    PixelImage img(4, 3, true, 0);
    // The rectangle covers x -2 to 1 and y 1 to 10, so only columns 0 to 1 of rows 1 to 2 are
    // filled.
    img.fillRect(Rect{-2, 1, 4, 10}, 0xFFFFFFFF);
    const std::vector<std::uint32_t> expected = {
        0, 0, 0, 0,
        0xFFFFFFFF, 0xFFFFFFFF, 0, 0,
        0xFFFFFFFF, 0xFFFFFFFF, 0, 0,
    };
    EXPECT_EQ(img.getPixels(), expected);
}

TEST(PixelImage, CopyPixelsClipsBothEnds) {
    const PixelImage src(4, 4, numbered(4, 4));
    struct Case {
        Rect from;
        Point2D to;
        std::vector<std::uint32_t> expected;   // the 3 x 3 target afterwards
    };
    const std::uint32_t o = 0xFF000000u;
    // In case 2 the whole source goes to (-2, -1), so target (0, 0) gets source (2, 1), which is o
    // | 18. In case 3 only source (0, 0) lies inside both the request and the source, and it lands
    // at (1, 1) + (1, 1) = (2, 2).
    const Case cases[] = {
        {Rect{1, 1, 2, 2}, Point2D{0, 0}, {o | 17, o | 18, 0, o | 33, o | 34, 0, 0, 0, 0}},
        {Rect{0, 0, 4, 4}, Point2D{-2, -1}, {o | 18, o | 19, 0, o | 34, o | 35, 0, o | 50, o | 51, 0}},
        {Rect{-1, -1, 2, 2}, Point2D{1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, o | 0}},
        {Rect{3, 3, 5, 5}, Point2D{2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, o | 51}},
    };
    for (const Case& c : cases) {
        PixelImage dst(3, 3);
        dst.copyPixels(src, c.from, c.to);
        EXPECT_EQ(dst.getPixels(), c.expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST(PixelImage, DrawScalesAndTranslatesWithNearestPixels) {
    // A 2 x 2 picture doubled and moved by (1, 0) into a 5 x 4 image.
    PixelImage src(2, 2);
    src.setPixel32(0, 0, 0xFF0000AA);
    src.setPixel32(1, 0, 0xFF0000BB);
    src.setPixel32(0, 1, 0xFF0000CC);
    src.setPixel32(1, 1, 0xFF0000DD);
    PixelImage dst(5, 4, false, 0xFF000000);
    Matrix2D m;
    m.scale(2, 2);
    // Scaling then translating maps source x to 2x + 1, so target column 0 stays the background k
    // and columns 1 to 2 take source column 0.
    m.translate(1, 0);
    dst.draw(src, m);
    const std::uint32_t k = 0xFF000000, a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC, d = 0xFF0000DD;
    const std::vector<std::uint32_t> expected = {
        k, a, a, b, b,
        k, a, a, b, b,
        k, c, c, d, d,
        k, c, c, d, d,
    };
    EXPECT_EQ(dst.getPixels(), expected);
}

TEST(PixelImage, DrawBlendsSourceOver) {
    PixelImage src(1, 1, true, 0x80FF0000);
    PixelImage dst(1, 1, false, 0xFF0000FF);
    dst.draw(src, Matrix2D{});
    // Half red over opaque blue.
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF80007Fu);

    PixelImage clear(1, 1, true, 0);
    clear.draw(src, Matrix2D{});
    // Over a fully transparent target the result equals the source, with its partial alpha and
    // full-strength red kept.
    EXPECT_EQ(clear.getPixel32(0, 0), 0x80FF0000u);
}
