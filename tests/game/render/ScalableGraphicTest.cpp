/*
 * Checks that ScalableGraphic builds a horizontal three-piece graphic (left end, middle, right
 * end) from atlas images. The fixture adds a 64 x 32 sheet and an atlas that cuts button pieces at
 * x 0, 4 and 44, all 19 high, and then initialises ImageUtil so the index reads them. The tests
 * cover piece sizes and positions, the clipped middle, the quads drawn, and the error raised for a
 * missing piece.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/render/ScalableGraphic.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"

using platform::display::Rect;
using render::ScalableGraphic;

namespace {

class ScalableGraphicTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        putSheet("gui.png", 64, 32);
        putAtlas(R"({"sources": ["gui.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"w": 1, "h": 1}]},
            {"id": "assets/gui/btn_l.png", "frames": [{"x": 0, "y": 0, "w": 4, "h": 19}]},
            {"id": "assets/gui/btn_c.gif", "frames": [{"x": 4, "y": 0, "w": 40, "h": 19}]},
            {"id": "assets/gui/btn_r.png", "frames": [{"x": 44, "y": 0, "w": 4, "h": 19}]}]})");
        // Must follow putAtlas, so that the index is built from these images.
        utils::ImageUtil::init();
    }
};

TEST_F(ScalableGraphicTest, PiecesCutTheMiddleAndMoveTheRightEnd) {
    ScalableGraphic graphic;
    // Ids are given without extension; the middle piece is found even though its atlas id ends in
    // .gif.
    graphic.initHorizontal("assets/gui/btn_l", "assets/gui/btn_c", "assets/gui/btn_r");
    EXPECT_EQ(graphic.leftH, 4);
    EXPECT_EQ(graphic.centerH, 40);
    EXPECT_EQ(graphic.rightH, 4);
    ASSERT_EQ(graphic._count, 3);
    EXPECT_EQ(graphic._graphics[0], graphic.left_mid);
    EXPECT_EQ(graphic._graphics[1], graphic.center_mid);
    EXPECT_EQ(graphic._graphics[2], graphic.right_mid);
    EXPECT_EQ(graphic.center_mid->x, 4);
    EXPECT_EQ(graphic.right_mid->x, 0);

    struct Case {
        int inner, height;
        int width;
        double rightX;
    };
    // Width is left + inner + right, with the right end at 4 + inner and the middle clipped to
    // inner pixels. For inner 10: width 18, right end at 14, clip width 10. Inner 0 and -7 both
    // give width 9 and a right end at 5, the same as inner 1. The clip height stays 19 even when
    // the height is 12.
    for (const Case c : {Case{0, 19, 9, 5}, Case{10, 19, 18, 14}, Case{30, 19, 38, 34}, Case{-7, 12, 9, 5}}) {
        graphic.setInnerSize(c.inner, c.height);
        EXPECT_EQ(graphic.width, c.width) << c.inner;
        EXPECT_EQ(graphic.height, c.height) << c.inner;
        EXPECT_EQ(graphic.right_mid->x, c.rightX) << c.inner;
        EXPECT_TRUE(graphic.center_mid->_useClip) << c.inner;
        EXPECT_EQ(graphic.center_mid->_clipRect, (Rect{0, 0, c.rightX - 4, 19})) << c.inner;
    }

    // Drawn at (100, 50) with inner width 30: left end, 30 pixels of the middle, right end.
    graphic.setInnerSize(30, 19);
    // Quads start at the draw point: left at 100, middle at 104 showing 30 of its 40 source
    // pixels, right at 100 + 4 + 30 = 134.
    graphic.renderAtlas(0, platform::display::Point2D{100, 50}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].tx, 100);
    EXPECT_EQ(quads[0].srcWidth, 4);
    EXPECT_EQ(quads[1].tx, 104);
    EXPECT_EQ(quads[1].srcX, 4);
    EXPECT_EQ(quads[1].srcWidth, 30);
    EXPECT_EQ(quads[2].tx, 134);
    EXPECT_EQ(quads[2].srcX, 44);
}

TEST_F(ScalableGraphicTest, AMissingPieceIsAnErrorNamingIt) {
    ScalableGraphic graphic;
    try {
        graphic.initHorizontal("assets/gui/btn_l", "assets/gui/nothing", "assets/gui/btn_r");
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(e.text().find("assets/gui/nothing"), std::string::npos) << e.text();
    }
    // The error leaves no pieces registered, and setInnerSize still works without them.
    EXPECT_EQ(graphic._count, 0);
    graphic.setInnerSize(10, 5);   // without pieces only the size changes
    EXPECT_EQ(graphic.width, 10);
}

}  // namespace
