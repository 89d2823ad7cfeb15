/*
 * Tests the pushing component on grid entities: which pusher kinds may move a crate, how a crate
 * resting on it blocks pusher kind 1, how the pushing component's place among the cell-exit
 * listeners decides whether an upper crate falls, and how its pusher list is saved and loaded. The
 * crate helper builds each crate in the scene and attaches fall and desolidify listeners that
 * write to the fixture's trace. Several tests clear that trace after setup and compare the order
 * of the events it then records.
 */
#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "platform/core/ByteBuffer.hpp"

using modules::base::GravityModule;
using modules::base::GridModule;
using modules::base::MoveableModule;
using modules::base::PushableModule;
using modules::base::SolidModule;
using platform::core::ByteBuffer;
using worldtest::EntityPtr;
using Trace = std::vector<std::string>;

namespace {

// Adds a crate builder and two short accessors to the world fixture; each crate is placed and
// entered before its listeners are attached.
class PushableTest : public worldtest::WorldTest {
protected:
    /// A crate on (x, y) in the scene: its solidity created before the pushing component (as the
    /// crates do it) unless `pushableFirst`, names "crate" and "climb_blocker", pushers 1, 2, 4.
    EntityPtr crate(int x, int y, const std::string& name, bool reversed = false, bool pushableFirst = false) {
        auto e = makeEntity();
        e->name = name;
        // Requesting SolidModule first puts its exit listener ahead of the pushing component's;
        // TheOrderOfTheExitListenersDecides shows this order decides whether an upper crate falls.
        if (!pushableFirst) e->request<SolidModule>();
        auto pushable = e->request<PushableModule>();
        auto& types = e->getFast<SolidModule>()->types();
        // The two names go in front of the names already present; AssemblesItsSiblings then
        // expects the grid types crate, climb_blocker, pushable in that order.
        types.insert(types.begin(), {"crate", "climb_blocker"});
        pushable->pushableBy = {1, 2, 4};
        // Gravity direction is set before the crate is placed and entered, so it enters with that
        // gravity.
        e->getFast<GravityModule>()->set_reverseGravity(reversed);
        e->getFast<GridModule>()->setPos(x, y);
        // Listeners are attached only after entering, so nothing raised while entering reaches the
        // trace.
        enter(e);
        auto gravity = e->getFast<GravityModule>();
        // The name is captured by value, so the label stays valid after the caller's string is
        // gone.
        gravity->onFallBegin.add([this, name] { trace.push_back(name + " falls"); });
        e->getFast<SolidModule>()->onDesolidified.add(
            [this, name](int x, int y) { trace.push_back(name + " unsolid " + cell(x, y)); });
        return e;
    }
    static std::shared_ptr<PushableModule> pushableOf(const EntityPtr& e) { return e->getFast<PushableModule>(); }
    static std::shared_ptr<GridModule> gridOf(const EntityPtr& e) { return e->getFast<GridModule>(); }
};

// A new crate starts inactive, and its references point to the same sibling objects the entity
// holds.
TEST_F(PushableTest, AssemblesItsSiblings) {
    auto e = crate(3, 5, "A");
    auto p = pushableOf(e);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(p->grid, gridOf(e));
    EXPECT_EQ(p->movement, e->getFast<MoveableModule>());
    EXPECT_EQ(p->grav, e->getFast<GravityModule>());
    EXPECT_EQ(p->solid, e->getFast<SolidModule>());
    EXPECT_EQ(gridOf(e)->types, (std::vector<std::string>{"crate", "climb_blocker", "pushable"}));
    // Exactly one "pushable" entry is on the crate's cell after entering.
    EXPECT_EQ(count(3, 5, "pushable"), 1);
    // This is the pass-through list the pushing component gives its mover; the save round trip
    // expects the same list after loading.
    EXPECT_EQ(p->movement->canPassTroughTypes, (std::vector<std::string>{"ladder", "hook_target", "laser_block"}));
}

TEST_F(PushableTest, PusherKindsAndTheStackCheck) {
    // Ground under the lower crate keeps it from falling while the cases run.
    map->addTileType(3, 6, "ground");
    struct Case {
        const char* what;
        bool onTop;
        bool onTopReversed;
        std::vector<int> pushableBy;
        // kinds 1 (with the stack check), 2 and 4 (without), 3 (never listed)
        bool push, pull, blast, other;
    };
    // A same-gravity crate on top makes kind 1, which is asked without the second argument, fail,
    // while kinds 2 and 4 pass true and still succeed; an upper crate with reversed gravity does
    // not block kind 1.
    const std::vector<Case> cases = {
        {"free", false, false, {1, 2, 4}, true, true, true, false},
        {"sameGravityOnTop", true, false, {1, 2, 4}, false, true, true, false},
        {"otherGravityOnTop", true, true, {1, 2, 4}, true, true, true, false},
        {"nobody", false, false, {}, false, false, false, false},
        {"onlyRockets", false, false, {4}, false, false, true, false},
    };
    // Each case builds its crates on the same cells and removes them at the end, so one case
    // cannot see another's crates.
    for (const Case& c : cases) {
        auto lower = crate(3, 5, "L");
        // The pusher list is replaced before any upper crate exists; "nobody" shows that an empty
        // list refuses every kind.
        pushableOf(lower)->pushableBy = c.pushableBy;
        EntityPtr upper;
        if (c.onTop) upper = crate(3, 4, "U", c.onTopReversed);
        auto p = pushableOf(lower);
        EXPECT_EQ(p->canBePushed(1), c.push) << c.what;
        EXPECT_EQ(p->canBePushed(2, true), c.pull) << c.what;
        EXPECT_EQ(p->canBePushed(4, true), c.blast) << c.what;
        // Kind 3 is never listed, so it is refused in every row.
        EXPECT_EQ(p->canBePushed(3, true), c.other) << c.what;
        leave(lower);
        if (upper) leave(upper);
    }
}

// Under reversed gravity the stack check looks at the cell below: a normal crate above does not
// block, a reversed crate below does, and passing true skips the check.
TEST_F(PushableTest, UnderReversedGravityTheStackIsBelow) {
    auto lower = crate(3, 5, "L", true);
    auto p = pushableOf(lower);
    auto above = crate(3, 4, "A");
    EXPECT_TRUE(p->canBePushed(1));  // the cell above does not rest on a crate that falls up
    auto below = crate(3, 6, "B", true);
    EXPECT_FALSE(p->canBePushed(1));
    EXPECT_TRUE(p->canBePushed(1, true));
}

// A pushBlock tile at (5,5) refuses the crate's mover but accepts a mover that has no pushing
// component.
TEST_F(PushableTest, PushBlockCellsStopPushableObjectsOnly) {
    map->addTileType(5, 5, "pushBlock");
    auto box = crate(4, 5, "A");
    auto walker = makeEntity();
    auto walkerMovement = walker->request<MoveableModule>();
    walker->getFast<GridModule>()->setPos(4, 3);
    enter(walker);
    EXPECT_FALSE(box->getFast<MoveableModule>()->canMoveTo(5, 5));
    EXPECT_TRUE(walkerMovement->canMoveTo(5, 5));
}

// The move to (4,5) leaves the crate on its old logical cell after 0.13 s of frames, and it
// changes cell during the next 0.01 s frame.
TEST_F(PushableTest, TheUpperCrateFallsAsSoonAsTheLowerOneChangesCell) {
    map->addTileType(3, 6, "ground");
    map->addTileType(4, 6, "ground");
    auto lower = crate(3, 5, "L");
    auto upper = crate(3, 4, "U");
    // Clears the events from setup, so only those caused by the move are compared.
    trace.clear();
    lower->getFast<MoveableModule>()->move(4, 5);  // pulled aside
    advance(0.13);
    EXPECT_TRUE(trace.empty());
    frame(0.01);  // the logical cell changes halfway
    // The solid names leave the cell before the stack check runs, so the upper crate falls.
    EXPECT_EQ(trace, (Trace{"L unsolid 3,5", "U falls"}));
    advance(0.5);
    // The upper crate falls one row, from 4 to 5, and stops on the ground at (3,6).
    EXPECT_EQ(gridOf(upper)->rawGridY, 5);
    EXPECT_EQ(gridOf(lower)->rawGridX, 4);
}

TEST_F(PushableTest, TheOrderOfTheExitListenersDecides) {
    // With the pushing component set up first, its stack check runs while the lower crate's names
    // are still on the cell: the upper crate stays where it is.
    map->addTileType(3, 6, "ground");
    map->addTileType(4, 6, "ground");
    // pushableFirst registers the pushing component's exit listener before the solid one.
    auto lower = crate(3, 5, "L", false, true);
    auto upper = crate(3, 4, "U");
    trace.clear();
    lower->getFast<MoveableModule>()->move(4, 5);
    advance(0.5);
    EXPECT_EQ(trace, (Trace{"L unsolid 3,5"}));
    EXPECT_EQ(gridOf(upper)->rawGridY, 4);
}

// Leaving the scene desolidifies the cell, which starts the upper crate's fall.
TEST_F(PushableTest, RemovingTheLowerCrateLetsTheUpperOneFall) {
    map->addTileType(3, 8, "ground");
    auto lower = crate(3, 5, "L");
    auto upper = crate(3, 4, "U");
    trace.clear();
    leave(lower);
    EXPECT_EQ(trace, (Trace{"L unsolid 3,5", "U falls"}));
    advance(1.0);
    // With ground at (3,8), the upper crate falls from row 4 to row 7.
    EXPECT_EQ(gridOf(upper)->rawGridY, 7);
}

// Rows -4 and 13 are used as the edge rows; neither the push check nor the stack-fall update may
// throw for a cell whose neighbour lies beyond them.
TEST_F(PushableTest, CratesOnTheEdgeRowsAskNoCellOutsideTheGrid) {
    auto top = crate(2, -4, "T");
    EXPECT_NO_THROW(pushableOf(top)->canBePushed(1));
    EXPECT_NO_THROW(pushableOf(top)->updateStackFall(2, -4));
    EXPECT_NO_THROW(pushableOf(top)->updateStackFall(2, 13));
}

// Pushers come back unsorted and with the duplicate 4 kept, and loading replaces the target's list
// {2} rather than adding to it.
TEST_F(PushableTest, SavedPushersComeBackInOrder) {
    auto e = crate(2, 2, "A");
    pushableOf(e)->pushableBy = {4, 1, 2, 4};
    ByteBuffer record;
    pushableOf(e)->save(record);
    auto other = crate(5, 5, "B");
    pushableOf(other)->pushableBy = {2};
    // Rewinds so the second crate reads what the first crate wrote.
    record.setPosition(0);
    pushableOf(other)->load(record);
    EXPECT_EQ(pushableOf(other)->pushableBy, (std::vector<int>{4, 1, 2, 4}));
    // The load stops exactly at the end of what save wrote.
    EXPECT_EQ(record.position(), record.length());
}

}  // namespace
