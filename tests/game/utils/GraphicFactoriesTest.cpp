/*
 * Exercises ImageUtil's picture factories and copy helpers against a small atlas index that the
 * fixture registers. Every test builds images, stamps and sprites by picture name. Each test
 * therefore depends on SetUp writing the two sheets and the index, in that order, and then calling
 * ImageUtil::init. The factories take their regions and frame arrays from the index, and the copy
 * tests check field by field what is carried over, reset or quantised. The last test runs
 * shouldMirror through a table of positions around the screen edges.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/render/ExtGraphiclist.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"

using platform::display::Point2D;
using platform::display::Rect;
using render::ExtGraphiclist;
using render::ExtImage;
using render::ExtSprite;
using render::ExtStamp;
using render::SizedGraphic;
using utils::ImageUtil;

namespace {

// Registers sheet 0 (64x32), sheet 1 (32x32) and an index whose frames the tests later tell apart
// by x offset. The assets/n, m and p entries sit on one row 4 pixels apart, so autoSprite's choice
// can be read off the chosen region's x.
class GraphicFactoriesTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        putSheet("one.png", 64, 32);
        putSheet("two.png", 32, 32);
        // The index lists both sheet files as its sources and is read by init, so it is written
        // after putSheet and before ImageUtil::init. The assets/empty.png entry has no frames, so
        // it gives the factories an empty case distinct from an unknown name.
        putAtlas(R"({"sources": ["one.png", "two.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "assets/a.png", "frames": [{"x": 8, "y": 0, "w": 16, "h": 8, "atlas": 0}]},
            {"id": "assets/anim.gif", "frames": [
                {"x": 0, "y": 8, "w": 8, "h": 8, "atlas": 0, "delay": 100},
                {"x": 8, "y": 8, "w": 8, "h": 8, "atlas": 1, "delay": 100},
                {"x": 16, "y": 8, "w": 12, "h": 6, "atlas": 1, "delay": 200}]},
            {"id": "assets/n", "frames": [{"x": 0, "y": 20, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/n.gif", "frames": [{"x": 4, "y": 20, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/n.png", "frames": [{"x": 8, "y": 20, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/m.gif", "frames": [{"x": 12, "y": 20, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/m.png", "frames": [{"x": 16, "y": 20, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/p.png", "frames": [{"x": 20, "y": 20, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/empty.png", "frames": []}]})");
        ImageUtil::init();
    }

    // The x of the region a graphic draws from identifies which picture was chosen in the
    // autoSprite table.
    static double regionX(const render::ExtImage& image) { return image._region->x(); }
};

TEST_F(GraphicFactoriesTest, BuildImagesStampsAndSpritesOverTheIndex) {
    const auto frames = ImageUtil::frames("assets/anim.gif");
    // The plain image factory, given an animated picture, draws only its first frame: the region
    // is frame 0's and the width is that frame's 8.
    auto image = ImageUtil::image("assets/anim.gif", 3, -4);
    EXPECT_EQ(image->_region, (*frames)[0]->region);
    EXPECT_EQ(image->x, 3);
    EXPECT_EQ(image->y, -4);
    EXPECT_EQ(image->width, 8);

    auto stamp = ImageUtil::stamp("assets/a.png", 5, 6);
    EXPECT_EQ(stamp->_region, (*ImageUtil::frames("assets/a.png"))[0]->region);
    EXPECT_EQ(stamp->x, 5);
    EXPECT_EQ(stamp->y, 6);
    EXPECT_EQ(stamp->width, 16);

    // The sprite does not get its own frame list; it plays the index's array in place, and having
    // three frames makes it animated.
    auto sprite = ImageUtil::sprite("assets/anim.gif", 1, 2);
    EXPECT_EQ(sprite->player->_frames, frames);   // the index's own array
    EXPECT_EQ(sprite->x, 1);
    EXPECT_TRUE(sprite->animated);

    // Both an unknown name and a name whose entry has no frames must throw from each of the three
    // factories, with a message naming the picture and the index file.
    for (const char* name : {"assets/missing.png", "assets/empty.png"}) {
        for (const auto& make : std::vector<std::function<void()>>{
                 [&] { ImageUtil::image(name); }, [&] { ImageUtil::stamp(name); }, [&] { ImageUtil::sprite(name); }}) {
            try {
                make();
                ADD_FAILURE() << name << ": no error";
            } catch (const platform::core::Error& e) {
                EXPECT_NE(e.text().find(name), std::string::npos) << e.text();
                EXPECT_NE(e.text().find("mobile/atlas.json"), std::string::npos) << e.text();
            }
        }
    }
}

TEST_F(GraphicFactoriesTest, AutoSpriteTriesTheNameThenGifThenPng) {
    struct Case {
        std::optional<std::string> name;
        double regionX;   // -1: no sprite
    };
    // Expected offsets follow the fixture row: n 0, n.gif 4, n.png 8, m.gif 12, m.png 16, p.png
    // 20. assets/m has both extensions and resolves to 12, so .gif is tried before .png.
    // assets/n.png exists as written and resolves to 8 without another suffix being added.
    const std::vector<Case> cases = {
        {"assets/n", 0},   // the name itself wins
        {"assets/m", 12},  // ".gif" before ".png"
        {"assets/p", 20},
        {"assets/n.png", 8},
        {"assets/q", -1},
        {std::nullopt, -1},
    };
    for (const auto& c : cases) {
        // A null name yields no sprite rather than an error, just as an unknown name does.
        auto sprite = ImageUtil::autoSprite(c.name, 7, 8);
        const std::string label = c.name.value_or("null");
        if (c.regionX < 0) {
            EXPECT_EQ(sprite, nullptr) << label;
            continue;
        }
        ASSERT_NE(sprite, nullptr) << label;
        EXPECT_EQ(regionX(*sprite), c.regionX) << label;
        EXPECT_EQ(sprite->x, 7) << label;
        EXPECT_EQ(sprite->y, 8) << label;
    }
}

TEST_F(GraphicFactoriesTest, StampCopyTakesOnlyTheRegionAndPosition) {
    auto stamp = ImageUtil::stamp("assets/a.png", 5, 6);
    // The clip with height -1 and the colour changes are there only to show that stampCopy drops
    // them: the copy is unclipped, the full 16 wide, and at default colour and alpha.
    stamp->setClip(2, 0, 4, -1);
    stamp->red = 0.5;
    stamp->alpha = 0.5;
    auto copy = ImageUtil::stampCopy(*stamp);
    EXPECT_NE(copy, stamp);
    EXPECT_EQ(copy->_region, stamp->_region);
    EXPECT_EQ(copy->x, 5);
    EXPECT_EQ(copy->y, 6);
    EXPECT_FALSE(copy->_useClip);
    EXPECT_EQ(copy->width, 16);
    EXPECT_EQ(copy->red, 1.0);
    EXPECT_EQ(copy->alpha, 1.0);
}

TEST_F(GraphicFactoriesTest, CopiesAStampWithColourAlphaAndClip) {
    auto stamp = ImageUtil::stamp("assets/a.png", 5, 6);
    stamp->setClip(2, 1, 4, 3);
    stamp->red = 0.5;
    stamp->green = 0.999;
    stamp->alpha = 0.3;
    stamp->scaleX = 2;
    stamp->visible = false;
    auto copy = std::dynamic_pointer_cast<ExtStamp>(ImageUtil::copy(stamp));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, stamp);
    EXPECT_EQ(copy->x, 5);
    // Colour channels pass through 8 bits on copy and are truncated: 0.5 x 255 = 127.5 becomes
    // 127/255, and 0.999 x 255 = 254.7 becomes 254/255. Alpha 0.3 is kept exactly.
    EXPECT_EQ(copy->red, 127 / 255.0);
    EXPECT_EQ(copy->green, 254 / 255.0);
    EXPECT_EQ(copy->alpha, 0.3);
    EXPECT_TRUE(copy->_useClip);
    EXPECT_EQ(copy->_clipRect, stamp->_clipRect);
    EXPECT_EQ(copy->width, 4);   // the clip's size, as the source reports
    EXPECT_EQ(copy->height, 3);
    EXPECT_EQ(copy->scaleX, 1);  // not copied
    EXPECT_TRUE(copy->visible);
}

TEST_F(GraphicFactoriesTest, CopiesASpriteOnItsFrame) {
    auto sprite = ImageUtil::sprite("assets/anim.gif", 1, 2);
    // Frame 2 is the 12x6 frame on sheet 1, so keeping the current frame also means the copy's
    // region must match the source's.
    sprite->player->set_frame(2);
    sprite->player->playing = false;
    sprite->player->reverse = true;
    sprite->player->_loops = 3;
    sprite->flipped = true;
    sprite->upsided = true;
    sprite->correctFlip = true;
    sprite->originX = 4;
    sprite->originY = 5;
    sprite->angle = 1;
    sprite->blue = 0.5;
    auto copy = std::dynamic_pointer_cast<ExtSprite>(ImageUtil::copy(sprite));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->player->_frames, sprite->player->_frames);
    EXPECT_NE(copy->player, sprite->player);
    EXPECT_EQ(copy->player->_currFrame, 2);
    EXPECT_EQ(copy->_region, sprite->_region);
    EXPECT_FALSE(copy->player->playing);
    EXPECT_TRUE(copy->player->reverse);
    // Play state and direction carry over, but the loop count starts again at 0, and the angle is
    // reset just as scale is for stamps.
    EXPECT_EQ(copy->player->_loops, 0);
    EXPECT_EQ(copy->x, 1);
    EXPECT_EQ(copy->y, 2);
    EXPECT_TRUE(copy->flipped);
    EXPECT_TRUE(copy->upsided);
    EXPECT_TRUE(copy->correctFlip);
    EXPECT_EQ(copy->originX, 4);
    EXPECT_EQ(copy->originY, 5);
    EXPECT_EQ(copy->angle, 0);
    EXPECT_EQ(copy->blue, 127 / 255.0);
}

TEST_F(GraphicFactoriesTest, ACopiedClippedImageDrawsAndMeasuresTheClip) {
    auto image = ImageUtil::image("assets/a.png", 10, 0);
    // Expected source rectangle: region x 8 plus clip x 2 gives 10, y 0 plus 0 gives 0, and the
    // size is the clip's 4x8.
    image->setClip(2, 0, 4, 8);
    auto copy = std::dynamic_pointer_cast<ExtImage>(ImageUtil::copy(image));
    ASSERT_NE(copy, nullptr);
    // The exact type check rules out the copy having been built as a stamp or any other subclass
    // of ExtImage.
    ASSERT_EQ(typeid(*copy), typeid(ExtImage));
    EXPECT_EQ(copy->get_right(), image->get_right());
    // Capturing the rendered quads shows that the copy draws only the clipped part of sheet 0.
    copy->renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ((Rect{quads[0].srcX, quads[0].srcY, quads[0].srcWidth, quads[0].srcHeight}), (Rect{10, 0, 4, 8}));
}

TEST_F(GraphicFactoriesTest, CopiesListsMemberByMemberAndReturnsOtherGraphicsThemselves) {
    auto stamp = ImageUtil::stamp("assets/a.png");
    auto sprite = ImageUtil::sprite("assets/anim.gif");
    // The list's own position and tint are set to show that the copy starts from defaults, while
    // each member is copied by its own rules.
    auto list = std::make_shared<ExtGraphiclist>(ExtGraphiclist::GraphicArray{stamp, sprite});
    list->x = 30;
    list->red = 0.5;
    auto copy = std::dynamic_pointer_cast<ExtGraphiclist>(ImageUtil::copy(list));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->x, 0);
    EXPECT_EQ(copy->red, 1.0);
    ASSERT_EQ(copy->_graphics.size(), 2u);
    EXPECT_NE(copy->_graphics[0], stamp);
    EXPECT_NE(std::dynamic_pointer_cast<ExtStamp>(copy->_graphics[0]), nullptr);
    EXPECT_NE(copy->_graphics[1], sprite);
    EXPECT_NE(std::dynamic_pointer_cast<ExtSprite>(copy->_graphics[1]), nullptr);
    EXPECT_TRUE(copy->active);   // the copied sprite animates

    // A graphic of a kind the copy helper does not handle comes back as the same pointer, not a
    // new object.
    auto plain = std::make_shared<SizedGraphic>();
    EXPECT_EQ(ImageUtil::copy(plain), plain);
}

TEST_F(GraphicFactoriesTest, ShouldMirrorFindsPicturesCrossingTheScreenEdges) {
    struct Case {
        const char* label;
        bool list;           // a list at (x, y) with one 16-wide image at listMemberX, else a 16-wide image
        double memberX;
        bool relative, visible, horizontal, vertical;
        double x, y;
        bool answer;
        Point2D point;   // (-1, -1): untouched
    };
    // The cases imply a 256-wide screen. An image at -5 spans -5..11 and mirrors to -5 + 256 =
    // 251. One at 245 reaches 261 and mirrors to 245 - 256 = -11. One at 240 ends exactly at 256
    // and is not mirrored. A list's span runs from its origin through its members, so a list at -1
    // with a member at 20 still crosses the left edge.
    const std::vector<Case> cases = {
        {"no flag", false, 0, true, true, false, false, -5, 3, false, {-1, -1}},
        {"hidden", false, 0, true, false, true, false, -5, 3, false, {-1, -1}},
        {"only vertical: point set, no copy", false, 0, true, true, false, true, -5, 3, false, {-5, 3}},
        {"past the left edge", false, 0, true, true, true, false, -5, 3, true, {251, 3}},
        {"past the right edge", false, 0, true, true, true, false, 245, 3, true, {-11, 3}},
        {"inside", false, 0, true, true, true, false, 0, 3, false, {0, 3}},
        {"touching the right edge", false, 0, true, true, true, false, 240, 3, false, {240, 3}},
        {"a list at 250 spanning 0..16", true, 0, true, true, true, false, 250, 0, true, {-6, 0}},
        {"a list at 0 spanning 0..16", true, 0, true, true, true, false, 0, 0, false, {0, 0}},
        {"a list's extent includes its origin", true, 20, true, true, true, false, -1, 0, true, {255, 0}},
        {"not relative: tested at 0", false, 0, false, true, true, false, -5, 3, false, {0, 0}},
        {"not relative past the edge", false, -2, false, true, true, false, 7, 3, true, {263, 0}},
    };
    for (const auto& c : cases) {
        std::shared_ptr<SizedGraphic> graphic;
        auto image = ImageUtil::image("assets/a.png");   // 16 wide
        if (c.list) {
            image->x = c.memberX;
            graphic = std::make_shared<ExtGraphiclist>(ExtGraphiclist::GraphicArray{image});
        } else {
            image->x = c.memberX;
            graphic = image;
        }
        // For a non-relative graphic, the edge test ignores the passed x and y and uses the
        // graphic's own span. A member at -2 crosses the left edge and one at 0 does not, and the
        // expected point's y is 0 in both cases.
        graphic->relative = c.relative;
        graphic->visible = c.visible;
        // The value (-1, -1) marks the point as unwritten. It stays that way without the
        // horizontal flag or when the graphic is hidden, and the vertical flag alone writes the
        // position without asking for a mirror.
        Point2D point{-1, -1};
        EXPECT_EQ(ImageUtil::shouldMirror(*graphic, c.horizontal, c.vertical, c.x, c.y, point), c.answer) << c.label;
        EXPECT_EQ(point, c.point) << c.label;
    }
}

}  // namespace
