/*
 * Tests ExtGraphiclist, a graphic that holds an ordered list of member graphics and draws and
 * updates them as one. The fixture cuts one 16x16 region from a pattern sheet, places stamps of it
 * at given offsets, and builds a two-frame animated sprite for the active-flag cases. The tests
 * check how list and member positions and scroll factors combine with the entity point, the camera
 * and the zoom. They also cover drawing order, hiding and masking, removal rules, the active flag,
 * the entity link and the size of the saved record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineEntity.hpp"

using platform::display::Point2D;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::TextureRegion;
using render::ExtGraphiclist;
using render::ExtImage;
using render::ExtStamp;
using render::SizedGraphic;

namespace {

class ExtGraphiclistTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = std::make_shared<AtlasTexture>(
            testsupport::patternSheet(64, 32));
        region = std::make_shared<TextureRegion>(sheet, Rect{0, 0, 16, 16});
    }

    // Stamps share the one region, so only their offsets tell members apart in the drawn quads.
    std::shared_ptr<ExtStamp> stamp(double x = 0, double y = 0) { return std::make_shared<ExtStamp>(region, x, y); }
    // Two 100 ms frames make the sprite animated, which is what turns the list's active flag on.
    std::shared_ptr<render::ExtSprite> animatedSprite() {
        auto frames = std::make_shared<utils::ImageFrameArray>();
        frames->push_back(std::make_shared<utils::ImageFrame>(region, 100));
        frames->push_back(std::make_shared<utils::ImageFrame>(region, 100));
        return std::make_shared<render::ExtSprite>(frames);
    }

    std::shared_ptr<AtlasTexture> sheet;
    std::shared_ptr<TextureRegion> region;
};

// The expected values add positions and multiply scroll factors. For example, 100 + 10 + 2 = 112;
// at zoom 3 that becomes 336. With scroll 0.5 × 0.5, the camera 40, 80 moves the quad by -10, -20.
// The half-pixel case scrolls 42 × 0.25 = 10.5 and 82 × 0.25 = 20.5, giving -31.5 and -61.5 at
// zoom 3, drawn at -32 and -62.
TEST_F(ExtGraphiclistTest, MemberPositionsAddUpAndScrollFactorsMultiply) {
    struct Case {
        const char* label;
        int zoom;
        Point2D point, camera;
        double listX, listY, listScroll;
        bool relative;
        double memberX, memberY, memberScroll;
        float tx, ty;
    };
    const std::vector<Case> cases = {
        {"entity, list and member add up", 1, {100, 50}, {0, 0}, 10, 5, 1, true, 2, 3, 1, 112, 58},
        {"the same at zoom 3", 3, {100, 50}, {0, 0}, 10, 5, 1, true, 2, 3, 1, 336, 174},
        {"a member that is not relative", 1, {100, 50}, {0, 0}, 10, 5, 1, false, 2, 3, 1, 2, 3},
        {"a quarter of the camera", 1, {0, 0}, {40, 80}, 0, 0, 0.5, true, 0, 0, 0.5, -10, -20},
        {"a quarter of the camera at zoom 3, half pixels", 3, {0, 0}, {42, 82}, 0, 0, 0.5, true, 0, 0, 0.5, -32, -62},
        {"list fixed on the screen", 1, {0, 0}, {40, 80}, 0, 0, 0, true, 0, 0, 1, 0, 0},
        {"full camera", 1, {60, 90}, {40, 80}, 0, 0, 1, true, 1, 1, 1, 21, 11},
    };
    for (const auto& c : cases) {
        setZoom(c.zoom);
        ExtGraphiclist list;
        list.x = c.listX;
        list.y = c.listY;
        list.scrollX = c.listScroll;
        list.scrollY = c.listScroll;
        auto member = list.add(stamp(c.memberX, c.memberY));
        member->relative = c.relative;
        member->scrollX = c.memberScroll;
        member->scrollY = c.memberScroll;
        const Point2D point = c.point;
        const Point2D camera = c.camera;
        list.renderAtlas(0, point, camera);
        EXPECT_EQ(point, c.point) << c.label;
        EXPECT_EQ(camera, c.camera) << c.label;   // the caller's camera is left as it was
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u) << c.label;
        EXPECT_EQ(quads[0].tx, c.tx) << c.label;
        EXPECT_EQ(quads[0].ty, c.ty) << c.label;
    }
}

// Drawing three times against the scene's own camera gives the same -32, -8 (64 × 0.5, 32 × 0.25)
// each time. The scroll factors must be applied to a copy, or the camera would shrink frame after
// frame.
TEST_F(ExtGraphiclistTest, DrawingTheSceneCameraWithScrollFactorsLeavesItUnchanged) {
    // The wrapped copy of an entity draws its list with the scene's own camera.
    platform::display::Point2D& sceneCamera = platform::engine::EngineGlobals::camera();
    sceneCamera = Point2D{64, 32};
    ExtGraphiclist list;
    list.scrollX = 0.5;
    list.scrollY = 0.25;
    list.add(stamp());
    for (int frame = 0; frame < 3; ++frame) {
        list.renderAtlas(0, Point2D{}, sceneCamera);
        const auto quads = takeQuads();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].tx, -32) << frame;
        EXPECT_EQ(quads[0].ty, -8) << frame;
    }
    EXPECT_EQ(sceneCamera, (Point2D{64, 32}));
}

TEST_F(ExtGraphiclistTest, MembersDrawInOrderAndHiddenOnesAreSkipped) {
    auto first = stamp(1, 0);
    auto hidden = stamp(2, 0);
    auto last = std::make_shared<ExtImage>(region);
    last->x = 3;
    hidden->visible = false;
    // A null in the starting list is skipped, so three members remain.
    ExtGraphiclist list({first, hidden, nullptr, last});
    EXPECT_EQ(list._count, 3);
    setZoom(2);
    // At zoom 2 the members at x 1 and 3 appear at tx 2 and 6, and the hidden member leaves no
    // quad.
    list.renderAtlas(0, {}, {});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].tx, 2);
    EXPECT_EQ(quads[1].tx, 6);

    // The mask cuts each member at the clip's right edge x 20: a member placed at 10 + 1 = 11
    // keeps 20 - 11 = 9 source pixels.
    list.renderMasked(0, Point2D{10, 0}, {}, Rect{0, 0, 20, 160});
    const auto masked = takeQuads();
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[0].srcWidth, 9);    // stamp at 11..27 cut at 20
    EXPECT_EQ(masked[0].tx, 22);
    EXPECT_EQ(masked[1].srcWidth, 7);    // image at 13..29 cut at 20
    EXPECT_EQ(masked[1].tx, 26);
}

// The list is active only while at least one member is active; an empty list, or one holding only
// stamps, is not.
TEST_F(ExtGraphiclistTest, RemovalAndTheActiveFlag) {
    auto a = stamp();
    auto b = stamp();
    auto c = stamp();
    auto sprite = animatedSprite();
    ExtGraphiclist list;
    EXPECT_FALSE(list.active);
    EXPECT_EQ(list.add(nullptr), nullptr);
    list.add(a);
    EXPECT_FALSE(list.active);
    list.add(sprite);
    EXPECT_TRUE(list.active);
    list.remove(sprite);
    EXPECT_FALSE(list.active);

    list.add(b);
    // Adding a graphic that is already a member stores it again, and remove then drops every
    // occurrence.
    list.add(a);   // twice: two members
    EXPECT_EQ(list._count, 3);
    list.remove(a);   // both occurrences
    EXPECT_EQ(list._count, 1);
    EXPECT_EQ(list._graphics, (ExtGraphiclist::GraphicArray{b}));

    list.add(c);
    list.add(a);
    // removeAt takes the index modulo the count; -1 % 3 stays -1 in C++, which matches no member,
    // so nothing is removed.
    list.removeAt(5);   // 5 % 3 = 2
    EXPECT_EQ(list._graphics, (ExtGraphiclist::GraphicArray{b, c}));
    list.removeAt(-1);   // a negative remainder names no member
    EXPECT_EQ(list._count, 2);
    EXPECT_EQ(list.remove(a), a);   // not a member: nothing changes
    EXPECT_EQ(list._count, 2);

    list.add(sprite);
    list.removeAll();
    EXPECT_EQ(list._count, 0);
    EXPECT_TRUE(list._graphics.empty());
    EXPECT_FALSE(list.active);
    list.renderAtlas(0, {}, {});
    EXPECT_TRUE(takeQuads().empty());
}

// update advances every active member whether it is visible or not, and skips inactive ones.
TEST_F(ExtGraphiclistTest, UpdatesActiveMembersHiddenOrNot) {
    auto sprite = animatedSprite();
    sprite->visible = false;
    auto idle = animatedSprite();
    idle->active = false;
    ExtGraphiclist list({sprite, idle});
    platform::engine::EngineGlobals::elapsed = 0.1;
    list.update();
    EXPECT_EQ(sprite->player->_currFrame, 1);
    EXPECT_EQ(idle->player->_currFrame, 0);

    // A member that stops being active changes the list only at the next check.
    sprite->active = false;
    EXPECT_TRUE(list.active);
    list.updateCheck();
    EXPECT_FALSE(list.active);
}

// Setting the list as an entity's graphic links it and every member to that entity. Members added
// later are linked too, remove clears the link, and removeAll does not.
TEST_F(ExtGraphiclistTest, MembersFollowTheOwningEntity) {
    platform::engine::EngineEntity entity;
    auto before = stamp();
    auto list = std::make_shared<ExtGraphiclist>(ExtGraphiclist::GraphicArray{before});
    entity.set_graphic(list);
    EXPECT_EQ(list->get_entity(), &entity);
    EXPECT_EQ(before->get_entity(), &entity);
    auto after = list->add(stamp());
    EXPECT_EQ(after->get_entity(), &entity);
    list->remove(before);
    EXPECT_EQ(before->get_entity(), nullptr);
    list->removeAll();
    EXPECT_EQ(after->get_entity(), &entity);   // removeAll leaves the reference
    // Detaches the list so the entity does not keep it after the test.
    entity.set_graphic(nullptr);
}

TEST_F(ExtGraphiclistTest, ItsRecordIsThePlainBaseRecord) {
    ExtGraphiclist list({stamp()});
    platform::core::ByteBuffer buffer;
    list.save(buffer);
    // 48 bytes is the base record alone, so the members add nothing to the saved data.
    EXPECT_EQ(buffer.length(), 48u);
}

}  // namespace
