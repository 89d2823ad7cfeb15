// Crates: the three kinds with their type names, pusher kinds and pictures, the check one frame
// after a contact that kills a hero left under a crate, the iron crate's landing sound and the ice
// crate's picture that follows its gravity.

#include "game/modules/interactive/ObjectFixture.hpp"

#include "game/modules/crates/CrateBase.hpp"
#include "game/modules/crates/IceCrate.hpp"
#include "game/modules/crates/IronCrate.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/ExtStamp.hpp"
#include "platform/core/ClassRegistry.hpp"

namespace {

using namespace objecttest;
using modules::base::GravityModule;
using modules::base::PushableModule;
using modules::crates::CrateBase;
using modules::crates::IceCrate;
using modules::crates::IronCrate;
using modules::crates::WoodenCrate;

// Every crate test starts with the floor row 8 in place, so a crate or hero put on row 7 stands on
// "ground". The hero-contact test takes that type off (5, 8) to leave a hole, which is why it
// rebuilds the row for each case.
class CrateTest : public ObjectTest {
public:
    void SetUp() override {
        ObjectTest::SetUp();
        floorRow(8);
    }
    // Walks the entity's module list and returns the first module whose dynamic type derives from
    // CrateBase, whatever the concrete kind. It returns nullptr when there is none, which the
    // kinds test asserts against before touching any field.
    std::shared_ptr<CrateBase> crateOf(const EntityPtr& e) const {
        for (const auto& m : e->modules)
            if (auto c = std::dynamic_pointer_cast<CrateBase>(m)) return c;
        return nullptr;
    }
};

// Builds one crate of each kind in turn on row 7, starting at column 2. The post-increment in
// `x++` puts the wooden crate on 2, the iron crate on 3 and the ice crate on 4.
TEST_F(CrateTest, EachKindHasItsTypeNamesPusherKindsAndPictures) {
    struct Case {
        const platform::core::ClassInfo* cls;
        std::vector<std::string> types;
        std::vector<int> pushers;
        std::vector<std::string> layers;
    };
    // Each type list ends in the kind's own name. The pusher lists are the kinds the crate's
    // pushable part admits, and layers are the picture names its render module must hold.
    const Case cases[] = {
        {&WoodenCrate::staticClass(), {"crate", "climb_blocker", "pushable", "crate_wood"}, {1, 2}, {"img"}},
        {&IronCrate::staticClass(), {"crate", "climb_blocker", "pushable", "crate_iron"}, {4}, {"img"}},
        {&IceCrate::staticClass(), {"crate", "climb_blocker", "pushable", "crate_ice"}, {1, 2, 4}, {"up", "down"}},
    };
    int x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name());
        const auto e = build(*c.cls, x++, 7, {}, {{"item", "Lamp"}, {"sprite", "nothing"}});
        const auto crate = crateOf(e);
        ASSERT_NE(crate, nullptr);
        EXPECT_EQ(platform::core::ClassRegistry::findClass(c.cls->name()), c.cls);
        EXPECT_FALSE(crate->active);
        EXPECT_EQ(crate->grid->types, c.types);
        EXPECT_EQ(crate->push->pushableBy, c.pushers);
        // Each of the kinds 1, 2 and 4 is checked against the case's list. For example, the iron
        // crate admits 4 and refuses 1 and 2, so canBePushed must agree with list membership in
        // both directions.
        for (int kind : {1, 2, 4}) {
            const bool admitted = std::find(c.pushers.begin(), c.pushers.end(), kind) != c.pushers.end();
            EXPECT_EQ(crate->push->canBePushed(kind), admitted) << kind;
        }
        EXPECT_EQ(crate->draw->names->size(), c.layers.size());
        for (const auto& layer : c.layers) EXPECT_NE(crate->draw->get(layer), nullptr) << layer;
        // After the post-increment, x - 1 is the column of the crate just built. Its kind-specific
        // last type name must already be on that map tile.
        EXPECT_EQ(map->tile(x - 1, 7).isType(c.types.back()), true);
    }
    EXPECT_NE(platform::core::ClassRegistry::findClass("modules.crates.CrateBase"), nullptr);
}

// The hero dies only in the cases "standing still" and "moving, would not fall". Falling at the
// contact, pushing this very crate, having left the cell, or starting a fall instead each spare
// him.
TEST_F(CrateTest, AHeroStillInTheCratesCellOneFrameAfterTheContactDies) {
    struct Case {
        const char* name;
        bool fallingAtContact;
        bool pushing;
        bool leaves;
        bool movingAtCheck;
        bool floorUnderHero;
        bool dies;
    };
    const Case cases[] = {
        {"standing still", false, false, false, false, true, true},
        {"falling when the crate arrives", true, false, false, false, true, false},
        {"pushing this crate", false, true, false, false, true, false},
        {"gone from the cell by the check", false, false, true, false, true, false},
        {"moving, would fall from the cell", false, false, false, true, false, false},
        {"moving, would not fall", false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is cleared and the floor rebuilt for every case, because the "would fall" case
        // removes the ground under (5, 8).
        map->clear();
        floorRow(8);
        if (!c.floorUnderHero) map->removeTileType(5, 8, "ground");
        makeHero(5, 7);
        hero->grav->antiGravity = false;
        // Built elsewhere and listed on the hero's cell without events, so that only the contact
        // the case makes is raised.
        const auto e = build(WoodenCrate::staticClass(), 12, 7);
        const auto crate = crateOf(e);
        crate->grid->set_rawGridX(5);
        hero->grav->falling = c.fallingAtContact;
        if (c.pushing) hero->pushedObject = e;
        // The contact is raised by hand with owner as the other party, and no kill happens here.
        // The verdict is taken one frame later, from the state the case sets up in between.
        crate->onContact(owner);
        EXPECT_FALSE(heroKilled()) << "never at the contact itself";
        // Falling is reset after the contact, so the check one frame later sees a hero that is not
        // falling. The "falling" case therefore shows that only the state at the moment of contact
        // spares him.
        hero->grav->falling = false;
        if (c.leaves) hero->grid->setPos(9, 7);
        if (c.movingAtCheck) hero->movement->moving = true;
        // This is the frame in which the deferred check runs.
        frame();
        EXPECT_EQ(heroKilled(), c.dies);
        if (c.movingAtCheck && !c.dies) {
            EXPECT_TRUE(hero->grav->falling) << "the fall starts instead";
        }
        // The per-case state is undone before the next case: the push target is cleared, movement
        // is stopped, the hero is reset and the crate is removed from the scene.
        hero->pushedObject = nullptr;
        hero->movement->stop();
        hero->mildReset();
        scene->remove(e);
        scene->updateLists();
    }
}

// The crate starts four rows above the hero and is told to start falling. runUntil gives it up to
// 2 seconds to kill him, and the crate must end in his cell (5, 7).
TEST_F(CrateTest, ACrateFallingOntoAStandingHeroKillsHim) {
    makeHero(5, 7);
    const auto e = build(WoodenCrate::staticClass(), 5, 3);
    e->getFast<GravityModule>()->checkFalling();
    ASSERT_TRUE(runUntil([&] { return heroKilled(); }, 2.0));
    EXPECT_EQ(cellOf(e), std::make_pair(5, 7));
}

// There are two falls: first from row 2 down to 7, then from a reset on row 6 down to 7. The sound
// count must read 1 and then 2, once per landing.
TEST_F(CrateTest, AnIronCrateSoundsAtTheEndOfEveryFall) {
    const auto e = build(IronCrate::staticClass(), 5, 2);
    const auto grav = e->getFast<GravityModule>();
    for (int fall = 1; fall <= 2; ++fall) {
        if (fall == 2) e->getFast<modules::base::GridModule>()->setPos(5, 6);
        // The fall is started only when it is not already under way, so it is never started twice.
        if (!grav->falling) grav->checkFalling();
        ASSERT_TRUE(grav->falling);
        advance(1.0);
        EXPECT_EQ(cellOf(e), std::make_pair(5, 7));
        EXPECT_EQ(played("iron_fall"), fall) << "once per fall";
    }
}

TEST_F(CrateTest, ACrateFallsAndIsPushedIntoADoorwayAsWellWhenTheDoorIsClosed) {
    using modules::levelBridges::Door;
    // The door's three pictures are registered before any door is built, in both cases.
    for (const char* name : {Door::OPEN_PICTURE, Door::CLOSED_PICTURE, Door::FRAME_PICTURE}) picture(name, 1, 16, 20);
    // Left is converted to a Value because the door takes its direction as its first constructor
    // argument, ahead of the opened flag.
    const Value left = platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left);
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "open door" : "closed door");
        // The scene and the map are emptied for each case, so the crates and the door of the first
        // case cannot affect the second.
        scene->removeAll();
        scene->updateLists();
        map->clear();
        floorRow(8);
        ground(15, 7);  // the far side of the row, where a crate pushed on would wrap to
        const auto door = make<Door>(0, 7, {left, Value(opened)});
        ASSERT_EQ(door->opened, opened);
        // Dropped over the doorway, a crate lands in it.
        const auto dropped = build(WoodenCrate::staticClass(), 0, 3);
        dropped->getFast<GravityModule>()->checkFalling();
        advance(1.5);
        EXPECT_EQ(cellOf(dropped), std::make_pair(0, 7));
        scene->remove(dropped);
        scene->updateLists();
        // Pushed from the room side, a crate moves into the doorway.
        makeHero(3, 7);
        const auto pushed = build(WoodenCrate::staticClass(), 1, 7);
        // The hero walks left for at most 120 frames, stopping as soon as the crate reaches the
        // doorway. If the crate never moves, the expectation below fails instead of the loop
        // hanging.
        for (int i = 0; i < 120 && cellOf(pushed) != std::make_pair(0, 7); ++i) {
            hero->walkLeft();
            frame();
        }
        // Half a second lets the last push finish. The hero then stands one cell behind the crate,
        // on (1, 7).
        advance(0.5);
        EXPECT_EQ(cellOf(pushed), std::make_pair(0, 7));
        EXPECT_EQ(heroCell(), std::make_pair(1, 7));
    }
}

TEST_F(CrateTest, AnIceCratesPictureFollowsItsGravity) {
    const auto e = build(IceCrate::staticClass(), 5, 7);
    const auto ice = e->getFast<IceCrate>();
    // Before any change both show, "down" on top.
    EXPECT_TRUE(ice->up->visible);
    EXPECT_TRUE(ice->down->visible);
    EXPECT_EQ(ice->draw->graphics.back(), ice->down);
    const auto grav = e->getFast<GravityModule>();
    // The sequence true, false, true checks both directions and a switch back. Each setter call
    // must update the visibility of the two layers at once, without a frame.
    for (const bool reversed : {true, false, true}) {
        grav->set_reverseGravity(reversed);
        EXPECT_EQ(ice->up->visible, reversed);
        EXPECT_EQ(ice->down->visible, !reversed);
    }
}

}  // namespace
