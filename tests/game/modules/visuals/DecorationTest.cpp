/*
 * Checks the Decoration module, requested by its registered class name on a VisualsTest entity
 * placed on a grid cell. The properties texture, frame_offset, x, y, abs and bounce decide whether
 * a sprite exists, which frame it shows, and where the entity and picture end up, checked against
 * the quads the scene actually draws. Further tests cover the looping float motion over many
 * frames, the error for an unknown texture, and building a VisualTexture through the class
 * registry from two sprite arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VisualsFixture.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/Decoration.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/VisualTexture.hpp"
#include "platform/core/Error.hpp"

using modules::PropertyTable;
using modules::base::GridModule;
using modules::visuals::Decoration;
using modules::visuals::RenderModule;
using modules::visuals::VisualTexture;
using platform::core::Value;
using utils::ImageUtil;
using visualstest::EntityPtr;

namespace {

class DecorationTest : public visualstest::VisualsTest {
protected:
    /// A decorative map object on cell (column, row), as the object builder makes it.
    std::shared_ptr<Decoration> decorationAt(int column, int row, EntityPtr& e) {
        e = makeEntity();
        auto decoration = std::static_pointer_cast<Decoration>(
            e->request(*platform::core::ClassRegistry::findClass("modules.visuals.Decoration")));
        e->getFast<GridModule>()->setPos(column, row);
        return decoration;
    }
};

// After init, the decoration holds the entity's own grid and render modules. Horizontal mirroring
// is off, and the decoration is active but not visible.
TEST_F(DecorationTest, InitTakesGridAndRenderModulesWithoutWrappedCopy) {
    EntityPtr e;
    auto decoration = decorationAt(3, 2, e);
    EXPECT_EQ(decoration->grid, e->getFast<GridModule>());
    EXPECT_EQ(decoration->draw, e->getFast<RenderModule>());
    EXPECT_FALSE(decoration->draw->mirror_h);
    EXPECT_TRUE(decoration->active);
    EXPECT_FALSE(decoration->visible);
}

TEST_F(DecorationTest, PropertiesPlaceTheSprite) {
    struct Case {
        const char* label;
        PropertyTable properties;
        bool shown;
        double entityX, entityY;   // the entity starts at (48, 32)
        double spriteX, spriteY;
        bool relative;
        int frame;
        float drawnX, drawnY;      // where the picture is drawn
    };
    // Without a texture there is no sprite and nothing is drawn, even with x, frame_offset or
    // bounce given. An "x" of 4 and "y" of -2.5 move the entity by the opposite amount, to (44,
    // 34.5), while the sprite moves forward, so the picture stays at (48, 32). "abs" leaves the
    // entity alone and draws the picture at the given (40, 7). Text that is not a number counts as
    // 0. A frame_offset of -1 picks frame 3, the same as 3.
    const std::vector<Case> cases = {
        {"no texture", {{"bounce", ""}, {"x", "4"}, {"frame_offset", "2"}}, false, 48, 32, 0, 0, true, 0, 0, 0},
        {"plain", {{"texture", "assets/anim.gif"}}, true, 48, 32, 0, 0, true, 0, 48, 32},
        {"fourth frame", {{"texture", "assets/anim.gif"}, {"frame_offset", "3"}}, true, 48, 32, 0, 0, true, 3, 48, 32},
        {"frame without a number", {{"texture", "assets/anim.gif"}, {"frame_offset", "abc"}}, true, 48, 32, 0, 0, true, 0,
         48, 32},
        {"last frame", {{"texture", "assets/anim.gif"}, {"frame_offset", "-1"}}, true, 48, 32, 0, 0, true, 3, 48, 32},
        {"offset", {{"texture", "assets/anim.gif"}, {"x", "4"}, {"y", "-2.5"}}, true, 44, 34.5, 4, -2.5, true, 0, 48, 32},
        {"absolute", {{"texture", "assets/anim.gif"}, {"abs", ""}, {"x", "40"}, {"y", "7"}}, true, 48, 32, 40, 7, false, 0,
         40, 7},
        {"offset without a number", {{"texture", "assets/anim.gif"}, {"x", "abc"}}, true, 48, 32, 0, 0, true, 0, 48, 32},
    };
    for (const auto& c : cases) {
        EntityPtr e;
        auto decoration = decorationAt(3, 2, e);
        decoration->loadProperties(c.properties);
        // In all of these cases bounce stays null, including the one whose properties hold a
        // "bounce" key.
        EXPECT_EQ(decoration->bounce, nullptr) << c.label;
        EXPECT_EQ(e->get_x(), c.entityX) << c.label;
        EXPECT_EQ(e->get_y(), c.entityY) << c.label;
        auto sprite = decoration->draw->getSprite("main");
        EXPECT_EQ(sprite != nullptr, c.shown) << c.label;
        enter(e);
        const auto quads = drawScene();
        // Without a sprite the render module keeps no graphics at all, not just an empty picture.
        if (!sprite) {
            EXPECT_TRUE(quads.empty()) << c.label;
            EXPECT_TRUE(decoration->draw->graphics.empty()) << c.label;
        } else {
            EXPECT_EQ(sprite->x, c.spriteX) << c.label;
            EXPECT_EQ(sprite->y, c.spriteY) << c.label;
            EXPECT_EQ(sprite->relative, c.relative) << c.label;
            EXPECT_EQ(sprite->player->_currFrame, c.frame) << c.label;
            EXPECT_EQ(sprite->_region, (*ImageUtil::frames("assets/anim.gif"))[static_cast<std::size_t>(c.frame)]->region)
                << c.label;
            ASSERT_EQ(quads.size(), 1u) << c.label;
            EXPECT_EQ(quads[0].tx, c.drawnX) << c.label;
            EXPECT_EQ(quads[0].ty, c.drawnY) << c.label;
        }
        // The entity is removed so the next case's drawScene sees only its own quad.
        scene->remove(e);
        scene->updateLists();
    }
}

TEST_F(DecorationTest, GridOffsetAndSpriteOffsetTogether) {
    // The whole object: the grid component moves the entity by "x" first, the decoration moves it
    // back and the sprite forward, so the picture ends up 4 pixels right of the map position.
    EntityPtr e;
    auto decoration = decorationAt(3, 2, e);
    e->loadProperties({{"texture", "assets/box.png"}, {"x", "4"}});
    EXPECT_EQ(e->get_x(), 48);
    enter(e);
    EXPECT_EQ(drawnX(), (std::vector<float>{52}));
}

TEST_F(DecorationTest, NearTheLeftEdgeItIsDrawnOnce) {
    EntityPtr e;
    // The entity is moved 4 pixels past the left edge. Only one quad is expected at -4, with no
    // second copy.
    auto decoration = decorationAt(0, 2, e);
    decoration->loadProperties({{"texture", "assets/box.png"}});
    e->set_x(-4);   // the picture sticks out over the left edge
    enter(e);
    EXPECT_EQ(drawnX(), (std::vector<float>{-4}));
}

TEST_F(DecorationTest, FloatingMovesTheEntityInWholePixelsAroundItsRow) {
    EntityPtr e;
    auto decoration = decorationAt(3, 2, e);
    // The entity ends up on rows 30 to 33 around its start at 32, always on whole pixels, with x
    // fixed at 48.
    decoration->loadProperties({{"texture", "assets/box.png"}, {"bounce", "false"}});
    ASSERT_NE(decoration->bounce, nullptr);
    EXPECT_EQ(decoration->bounce->mode, platform::engine::TweenMode::Looping);
    enter(e);
    std::set<double> heights;
    std::vector<double> trace;
    // 200 frames of 0.05 s is ten seconds, two turns of five seconds each.
    for (int i = 0; i < 200; ++i) {   // two turns of the circle
        frame(0.05);
        const double y = e->get_y();
        EXPECT_EQ(y, std::floor(y)) << "frame " << i;
        EXPECT_EQ(e->get_x(), 48) << "frame " << i;
        heights.insert(y);
        trace.push_back(y);
    }
    EXPECT_EQ(heights, (std::set<double>{30, 31, 32, 33}));
    EXPECT_GE(trace.front(), 32) << "clockwise from angle 0: down first";
    EXPECT_TRUE(decoration->bounce->active);
    // One turn takes five seconds.
    for (std::size_t i = 0; i + 100 < trace.size(); ++i) EXPECT_EQ(trace[i], trace[i + 100]) << i;
}

TEST_F(DecorationTest, AnUnknownTextureIsAnError) {
    EntityPtr e;
    auto decoration = decorationAt(3, 2, e);
    try {
        // The error text must name the missing path.
        decoration->loadProperties({{"texture", "assets/none.png"}});
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& error) {
        EXPECT_NE(error.text().find("assets/none.png"), std::string::npos) << error.text();
    }
}

TEST_F(DecorationTest, VisualTextureByName) {
    auto activation = ImageUtil::sprite("assets/anim.gif");
    auto done = ImageUtil::sprite("assets/still.gif");
    const auto* cls = platform::core::ClassRegistry::findClass("modules.visuals.VisualTexture");
    ASSERT_NE(cls, nullptr);
    // The registry builds the texture from two arguments, the activation sprite and the done
    // sprite. An empty Value as the first argument leaves activation null.
    std::vector<Value> args = {Value(activation), Value(done)};
    auto texture = std::dynamic_pointer_cast<VisualTexture>(cls->create(platform::core::Arguments(args)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->activation, activation);
    EXPECT_EQ(texture->done, done);
    EXPECT_EQ(platform::core::FieldAccess::get(Value(texture), "done").as<render::ExtSprite>(), done);

    std::vector<Value> onlyDone = {Value(), Value(done)};
    auto instant = std::dynamic_pointer_cast<VisualTexture>(cls->create(platform::core::Arguments(onlyDone)));
    EXPECT_EQ(instant->activation, nullptr);
    EXPECT_EQ(instant->done, done);
}

}  // namespace
