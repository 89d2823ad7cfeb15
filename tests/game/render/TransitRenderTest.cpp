/*
 * Checks TransitRender, which snaps the drawn game graphics of a scene into pooled ShadowSprite
 * records and then draws them back, offset by its own x and y and masked to its frame, as a
 * sliding picture of the old room. The entity classes in transittest are registered under class
 * names that snap looks up: map layers are drawn a second time when they scroll, while text
 * displays and buttons are left out. The fixture empties the ShadowSprite pool around each test
 * and uses a 64 x 32 pattern sheet. put adds an entity on a layer and refreshes the scene lists,
 * stamp cuts a 16 x 16 region at (16, 8), and recorded lists the sprite of each shadow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/render/AtlasTilemap.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/RecordBytes.hpp"
#include "game/render/TransitRender.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineScene.hpp"

using platform::display::Point2D;
using platform::display::Rect;
using platform::engine::AtlasTexture;
using platform::engine::EngineEntity;
using platform::engine::EngineGlobals;
using platform::engine::EngineGraphic;
using platform::engine::EngineScene;
using platform::engine::TextureRegion;
using render::ShadowSprite;
using render::SizedGraphic;
using render::TransitRender;

// Stand-ins for the entity classes the snapshot tells apart by class name.
namespace transittest {

// scroll is registered by name below; a nonzero value makes its shadow mirror.
class MapLayer : public EngineEntity {
    PM_CLASS(MapLayer)
public:
    using EngineEntity::EngineEntity;
    double scroll = 0;
};

class TextDisplay : public EngineEntity {
    PM_CLASS(TextDisplay)
public:
    using EngineEntity::EngineEntity;
};

class Button : public EngineEntity {
    PM_CLASS(Button)
public:
    using EngineEntity::EngineEntity;
};

// Registered with Button as its parent, so checks made against Button also match it.
class ImageButton : public Button {
    PM_CLASS(ImageButton)
public:
    using Button::Button;
};

}  // namespace transittest

PM_REGISTER_CLASS(transittest::MapLayer, "transittest.MapLayer", platform::engine::EngineEntity) {
    c.field("scroll", &transittest::MapLayer::scroll);
}
PM_REGISTER_CLASS(transittest::TextDisplay, "transittest.TextDisplay", platform::engine::EngineEntity) {}
PM_REGISTER_CLASS(transittest::Button, "transittest.Button", platform::engine::EngineEntity) {}
PM_REGISTER_CLASS(transittest::ImageButton, "transittest.ImageButton", transittest::Button) {}

namespace {

/// A game graphic that records its masked drawing and counts its updates.
class RecordingGraphic : public SizedGraphic {
public:
    // The arguments of one renderMasked call.
    struct Call {
        int layer;
        Point2D point;
        Point2D camera;
        Rect mask;
    };

    void update() override { ++updates; }
    // Records the call instead of drawing, so this graphic adds no quads.
    void renderMasked(int layer, const Point2D& point, const Point2D& camera, const Rect& mask) override {
        calls.push_back({layer, point, camera, mask});
    }

    std::vector<Call> calls;
    int updates = 0;
};

class TransitRenderTest : public testsupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ShadowSprite::pool.clear();
        sheet = std::make_shared<AtlasTexture>(testsupport::patternSheet(64, 32));
    }
    void TearDown() override {
        ShadowSprite::pool.clear();
        GraphicsTest::TearDown();
    }

    // The Entity parameter lets tests add the registered classes above; updateLists makes the
    // entity visible to snap at once.
    template <class Entity = EngineEntity>
    std::shared_ptr<Entity> put(std::shared_ptr<EngineGraphic> graphic, int layer, double x = 0, double y = 0) {
        auto entity = std::make_shared<Entity>(x, y, std::move(graphic));
        entity->set_layer(layer);
        scene.add(entity);
        scene.updateLists();
        return entity;
    }

    std::shared_ptr<render::ExtStamp> stamp(double x = 0, double y = 0) {
        return std::make_shared<render::ExtStamp>(std::make_shared<TextureRegion>(sheet, Rect{16, 8, 16, 16}), x, y);
    }

    // Pointers in shadow order, so they can be compared against the graphics that were put.
    static std::vector<SizedGraphic*> recorded(const TransitRender& transit) {
        std::vector<SizedGraphic*> graphics;
        for (const auto& shadow : transit.shadows) graphics.push_back(shadow->sprite.get());
        return graphics;
    }

    EngineScene scene;
    std::shared_ptr<AtlasTexture> sheet;
};

// With no shadows, nothing is drawn, and two entities on the same layer compare as 0.
TEST_F(TransitRenderTest, StartsActiveAndEmpty) {
    TransitRender transit;
    EXPECT_TRUE(transit.active);
    EXPECT_TRUE(transit.shadows.empty());
    EXPECT_EQ(transit.clip, (Rect{}));
    transit.renderAtlas(0, {}, {});
    EXPECT_TRUE(takeQuads().empty());
    EXPECT_EQ(TransitRender::renderOrder(EngineEntity(), EngineEntity()), 0);
}

TEST_F(TransitRenderTest, RecordsTheDrawnEntitiesFromTheHighestLayerDown) {
    auto transit = std::make_shared<TransitRender>();
    transit->visible = false;
    auto a = stamp();
    auto b = stamp();
    auto c = std::make_shared<render::ExtImage>(std::make_shared<TextureRegion>(sheet, Rect{0, 0, 8, 8}));
    auto text = std::make_shared<RecordingGraphic>();   // draws nothing under a mask, but is recorded
    auto edge = stamp();
    edge->scrollX = 0;
    edge->scrollY = 0;

    put(a, 10, 3, 4);
    auto hero = put(stamp(), 5);
    hero->visible = false;
    put(b, 20);
    put(c, 10);
    put(stamp(), 10)->visible = false;
    auto hiddenGraphic = stamp();
    hiddenGraphic->visible = false;
    put(hiddenGraphic, 10);
    put(std::make_shared<EngineGraphic>(), 10);   // not a game graphic
    put(nullptr, 10);
    put<transittest::ImageButton>(stamp(), 2);
    put<transittest::TextDisplay>(stamp(), 1);
    auto notice = put(stamp(), 1);
    put(transit, 100);
    put(text, 0);
    auto border = put(edge, 30);

    // Shadows run from the highest layer down, and within a layer in the order entities were
    // added: edge (30), b (20), a then c (10), text (0). Left out are the hero, hidden entities
    // and graphics, the plain EngineGraphic, the null graphic, the ImageButton, the TextDisplay,
    // the notice, and the transit itself.
    transit->snap(scene, hero.get(), notice.get(), border.get());
    EXPECT_EQ(recorded(*transit), (std::vector<SizedGraphic*>{edge.get(), b.get(), a.get(), c.get(), text.get()}));
    const auto& shadow = *transit->shadows[2];
    EXPECT_EQ(shadow.x, 3);
    EXPECT_EQ(shadow.y, 4);
    EXPECT_EQ(shadow.layer, 10);
    EXPECT_FALSE(shadow.mirroring);
    // After the snap the hero is shown, the transit becomes visible with a 256 x 160 clip at the
    // origin, and scroll factors are set to 1.
    EXPECT_TRUE(hero->visible);   // shown again, although it was hidden before
    EXPECT_TRUE(transit->visible);
    EXPECT_EQ(transit->clip, (Rect{0, 0, 256, 160}));
    EXPECT_EQ(edge->scrollX, 1);   // the border moves with the camera during the slide
    EXPECT_EQ(edge->scrollY, 1);
    EXPECT_EQ(b->scrollX, 1);

    // Comparing layer 5 with layer 10 gives 1, so the higher layer sorts first.
    EXPECT_EQ(TransitRender::renderOrder(*put(stamp(), 5), *put(stamp(), 10)), 1);
    EXPECT_EQ(TransitRender::renderOrder(*put(stamp(), 10), *put(stamp(), 5)), -1);
}

TEST_F(TransitRenderTest, DrawsEachPartMaskedAtItsSnappedPlace) {
    struct Case {
        const char* label;
        double transitX, transitY;
        Point2D point, camera, globalCamera;
        Point2D drawPoint, drawCamera;
        Rect clip;
    };
    // Positions are rounded with halves going up. Transit x of -60.5 becomes -60, giving a draw x
    // of 10 - 60 = -50, and camera (0.5, -0.5) becomes (1, 0). In the last case y is 20 + 3 + 100
    // = 123. The clip origin is the rounded transit position minus the global camera: (0 - 16, 100
    // - 40) = (-16, 60).
    const std::vector<Case> cases = {
        {"in place", 0, 0, {}, {}, {}, {10, 20}, {0, 0}, {0, 0, 256, 160}},
        {"slid left, halves rounded up", -60.5, 0, {}, {0.5, -0.5}, {}, {-50, 20}, {1, 0}, {-60, 0, 256, 160}},
        {"slid down against the global camera", 0, 100.4, {2, 3}, {16, 0}, {16, 40}, {12, 123}, {16, 0},
         {-16, 60, 256, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto part = std::make_shared<RecordingGraphic>();
        put(part, 7, 10, 20);
        TransitRender transit;
        transit.snap(scene, nullptr, nullptr, nullptr);
        transit.x = c.transitX;
        transit.y = c.transitY;
        transit.alpha = 0.5;
        EngineGlobals::camera() = c.globalCamera;
        transit.renderAtlas(100, c.point, c.camera);
        ASSERT_EQ(part->calls.size(), 1u);
        // Drawn on its own recorded layer, not the 100 passed to renderAtlas.
        EXPECT_EQ(part->calls[0].layer, 7);
        EXPECT_EQ(part->calls[0].point, c.drawPoint);
        EXPECT_EQ(part->calls[0].camera, c.drawCamera);
        EXPECT_EQ(part->calls[0].mask, c.clip);
        scene.removeAll();
        scene.updateLists();
        EngineGlobals::camera() = {};
    }
}

TEST_F(TransitRenderTest, AnEntityFollowingTheCameraKeepsTheCameraItHadAtTheSnap) {
    auto part = std::make_shared<RecordingGraphic>();
    auto entity = put(part, 0, 10, 5);
    entity->followCamera = true;
    EngineGlobals::camera() = {100, 50};
    TransitRender transit;
    transit.snap(scene, nullptr, nullptr, nullptr);
    // A camera-following entity is recorded at its position plus the camera at snap time: (10 +
    // 100, 5 + 50).
    EXPECT_EQ(transit.shadows[0]->x, 110);
    EXPECT_EQ(transit.shadows[0]->y, 55);
    EngineGlobals::camera() = {};
    transit.renderAtlas(0, {}, {});
    EXPECT_EQ(part->calls.at(0).point, (Point2D{110, 55}));

    // Drawn for real, against the camera of the snap, it stands where it stood on the screen.
    auto picture = stamp();
    auto follower = put(picture, 0, 10, 5);
    follower->followCamera = true;
    EngineGlobals::camera() = {100, 50};
    transit.snap(scene, nullptr, nullptr, nullptr);
    // Clears the quads gathered so far, so only this render's quads are counted.
    takeQuads();
    transit.renderAtlas(0, {}, {100, 50});
    const auto quads = takeQuads();
    ASSERT_EQ(quads.size(), 1u);
    // Drawing at 110 with camera 100 puts it back at 10, where it was on screen.
    EXPECT_EQ(quads[0].tx, 10);
    EXPECT_EQ(quads[0].ty, 5);
}

TEST_F(TransitRenderTest, AScrollingTileLayerIsDrawnAgainOneScreenToTheSide) {
    struct Case {
        double scroll;
        std::vector<double> cameraXs;
    };
    // The camera (2.5, 1.2) rounds to (3, 1). A scrolling layer is drawn a second time one
    // 256-pixel screen away, on the side given by the sign of scroll: 3 + 256 = 259, or 3 - 256 =
    // -253. A scroll of 0 draws once.
    const std::vector<Case> cases = {
        {0.5, {3, 259}},
        {-0.5, {3, -253}},
        {0, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        auto part = std::make_shared<RecordingGraphic>();
        put<transittest::MapLayer>(part, 4)->scroll = c.scroll;
        TransitRender transit;
        transit.snap(scene, nullptr, nullptr, nullptr);
        EXPECT_EQ(transit.shadows[0]->mirroring, c.scroll != 0);
        transit.renderAtlas(0, {}, {2.5, 1.2});
        ASSERT_EQ(part->calls.size(), c.cameraXs.size());
        for (std::size_t i = 0; i < part->calls.size(); ++i) {
            EXPECT_EQ(part->calls[i].camera, (Point2D{c.cameraXs[i], 1})) << i;
            EXPECT_EQ(part->calls[i].point, (Point2D{0, 0}));
        }
        scene.removeAll();
        scene.updateLists();
    }
}

TEST_F(TransitRenderTest, ANewSnapReturnsTheShadowsToThePoolAndReusesThem) {
    auto one = put(stamp(), 1);
    put(stamp(), 2);
    put(stamp(), 3);
    TransitRender transit;
    transit.snap(scene, nullptr, nullptr, nullptr);
    // The shadows of the first snap are kept to check their reuse later.
    const auto first = transit.shadows;
    EXPECT_TRUE(ShadowSprite::pool.empty());

    // A new snap returns the old shadows to the pool first and takes them back, so the same three
    // objects come back and the pool ends empty.
    transit.snap(scene, nullptr, nullptr, nullptr);   // while the first is still showing
    ASSERT_EQ(transit.shadows.size(), 3u);
    for (const auto& shadow : transit.shadows) {
        EXPECT_NE(std::find(first.begin(), first.end(), shadow), first.end());
    }
    EXPECT_TRUE(ShadowSprite::pool.empty());   // taken off the pool, not shared

    one->visible = false;
    transit.snap(scene, nullptr, nullptr, nullptr);
    // With one entity hidden, only two shadows are taken. The spare one stays in the pool with its
    // sprite cleared, and get() hands it out again, emptying the pool.
    EXPECT_EQ(transit.shadows.size(), 2u);
    ASSERT_EQ(ShadowSprite::pool.size(), 1u);
    EXPECT_EQ(ShadowSprite::pool.front()->sprite, nullptr);   // the graphic is let go
    EXPECT_EQ(ShadowSprite::get(), first[2]);
    EXPECT_TRUE(ShadowSprite::pool.empty());
}

TEST_F(TransitRenderTest, PartsAnimateWhileTheSnapshotShowsAndIsNotTransparent) {
    struct Case {
        const char* label;
        bool visible;
        double alpha;
        bool partActive;
        int updates;
    };
    // update is passed on to a part only while the transit is visible, its alpha is nonzero and
    // the part is active. Drawing happens in every case.
    const std::vector<Case> cases = {
        {"showing", true, 1, true, 1},
        {"a part that is not active", true, 1, false, 0},
        {"transparent", true, 0, true, 0},
        {"hidden", false, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto part = std::make_shared<RecordingGraphic>();
        part->active = c.partActive;
        put(part, 0);
        TransitRender transit;
        transit.snap(scene, nullptr, nullptr, nullptr);
        transit.visible = c.visible;
        transit.alpha = c.alpha;
        transit.update();
        EXPECT_EQ(part->updates, c.updates);
        transit.renderAtlas(0, {}, {});
        EXPECT_EQ(part->calls.size(), 1u);   // drawn whatever its alpha
        scene.removeAll();
        scene.updateLists();
    }
}

TEST_F(TransitRenderTest, TheOldRoomIsClippedToItsSlidingFrame) {
    struct Case {
        const char* label;
        int zoom;
        double transitX, transitY;
        Rect stampSource;    // what is left of the 16 x 16 stamp at (250, 150)
        Point2D stampAt;     // logical pixels
        int firstTileColumn;
    };
    // The 16 x 16 stamp at (250, 150) is cut by the 256 x 160 frame to 6 x 10. The frame moves
    // with the transit, so the cut stays the same while the stamp's position shifts by the transit
    // offset. For zoom 3 slid right by 40, it is drawn at 290 * 3.
    const std::vector<Case> cases = {
        {"in place", 1, 0, 0, {16, 8, 6, 10}, {250, 150}, 0},
        {"slid left by 50", 1, -50, 0, {16, 8, 6, 10}, {200, 150}, 0},
        {"slid up by 120", 1, 0, -120, {16, 8, 6, 10}, {250, 30}, 0},
        {"slid right by 40 at zoom 3", 3, 40, 0, {16, 8, 6, 10}, {290, 150}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Quad positions are in device pixels, that is logical pixels times zoom.
        setZoom(c.zoom);
        auto tiles = std::make_shared<platform::engine::EngineTileAtlas>(sheet);
        auto layer = std::make_shared<render::AtlasTilemap>(tiles, 256, 16, 16, 16);
        for (int column = 0; column < 16; ++column) layer->setTile(column, 0, column % 8);
        put(layer, 9, 0, 0);
        put(stamp(), 3, 250, 150);
        auto image = std::make_shared<render::ExtImage>(std::make_shared<TextureRegion>(sheet, Rect{0, 16, 8, 8}));
        put(image, 3, 100, 50);

        TransitRender transit;
        transit.snap(scene, nullptr, nullptr, nullptr);
        transit.x = c.transitX;
        transit.y = c.transitY;
        transit.renderAtlas(100, {}, {});
        const auto quads = takeQuads();
        // 16 tile quads, then the cut stamp, then the 8 x 8 image, which lies wholly inside the
        // frame.
        ASSERT_EQ(quads.size(), 18u);
        // The tile layer first (layer 9), whole tiles only.
        EXPECT_EQ(quads[0].tx, (c.transitX + 16 * c.firstTileColumn) * c.zoom);
        EXPECT_EQ(quads[0].ty, c.transitY * c.zoom);
        EXPECT_EQ(quads[0].srcWidth, 16);
        const auto& cut = quads[16];
        EXPECT_EQ((Rect{cut.srcX, cut.srcY, cut.srcWidth, cut.srcHeight}), c.stampSource);
        EXPECT_EQ(cut.tx, c.stampAt.x * c.zoom);
        EXPECT_EQ(cut.ty, c.stampAt.y * c.zoom);
        EXPECT_EQ(quads[17].tx, (100 + c.transitX) * c.zoom);   // inside the frame: whole
        EXPECT_EQ(quads[17].srcWidth, 8);
        scene.removeAll();
        scene.updateLists();
    }
}

TEST_F(TransitRenderTest, ASlidingSnapshotLeavesNothingOutsideItsFrame) {
    put(stamp(), 3, 250, 150);
    TransitRender transit;
    transit.snap(scene, nullptr, nullptr, nullptr);
    transit.x = -50;
    transit.renderAtlas(100, {}, {});
    const auto picture = rasterise(256, 160);
    for (int y = 140; y < 160; ++y) {
        for (int x = 190; x < 220; ++x) {
            // After sliding by -50, only the stamp's 6 x 10 visible part at x 200 to 205, y 150 to
            // 159 is drawn; every other pixel checked stays 0xFF000000.
            const bool inFrame = x >= 200 && x < 206 && y >= 150;
            EXPECT_EQ(picture->getPixel32(x, y) != 0xFF000000u, inFrame) << x << ", " << y;
        }
    }
    // The top-left visible pixel comes from the stamp's source corner (16, 8).
    EXPECT_EQ(picture->getPixel32(200, 150), testsupport::patternColor(16, 8));
}

TEST_F(TransitRenderTest, RecordIsTheBaseRecordAndSnapsAreReachableByName) {
    auto transit = std::make_shared<TransitRender>();
    platform::core::ByteBuffer buffer;
    transit->save(buffer);
    // The saved record is the plain base record with its defaults: origin position, unit colours
    // and scales, zero size, visible and active.
    EXPECT_EQ(testsupport::bytesOf(buffer), testsupport::RecordBytes().base(0, 0, 1, 1, 1, 1, 1, 1, 0, 0, true, true).bytes);

    auto scenePointer = std::make_shared<EngineScene>();
    auto entity = std::make_shared<EngineEntity>(1, 2, stamp());
    scenePointer->add(entity);
    scenePointer->updateLists();
    // Called by name with only the scene; the hero, notice and border arguments are left out, and
    // the entity at (1, 2) is still recorded with x 1.
    platform::core::FieldAccess::call(platform::core::Value(transit), "snap",
                                      std::vector<platform::core::Value>{platform::core::Value(scenePointer)});
    ASSERT_EQ(transit->shadows.size(), 1u);
    EXPECT_EQ(platform::core::FieldAccess::get(platform::core::Value(transit->shadows[0]), "x"),
              platform::core::Value(1.0));
}

}  // namespace
