#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"

using modules::base::GridModule;
using modules::base::SolidModule;
using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Value;
using worldtest::EntityPtr;
using Trace = std::vector<std::string>;

namespace {

class SolidModuleTest : public worldtest::WorldTest {
protected:
    /// A crate: names "crate" and "climb_blocker", placed on (x, y) outside the scene.
    EntityPtr crate(int x, int y) {
        auto e = makeEntity();
        auto solid = e->request<SolidModule>();
        solid->types() = {"crate", "climb_blocker"};
        e->getFast<GridModule>()->setPos(x, y);
        return e;
    }
    std::shared_ptr<SolidModule> solidOf(const EntityPtr& e) { return e->getFast<SolidModule>(); }
    void traceSolid(SolidModule& solid) {
        solid.onSolidified.add([this](int x, int y) { trace.push_back("solid " + cell(x, y)); });
        solid.onDesolidified.add([this](int x, int y) { trace.push_back("unsolid " + cell(x, y)); });
    }
};

TEST_F(SolidModuleTest, TypesAreTheGridsOwnList) {
    auto e = crate(0, 0);
    auto grid = e->getFast<GridModule>();
    EXPECT_EQ(&solidOf(e)->types(), &grid->types);
    grid->types.push_back("box");
    EXPECT_EQ(solidOf(e)->types().back(), "box");
    const Value s(std::static_pointer_cast<platform::core::Object>(solidOf(e)));
    FieldAccess::set(s, "types", Value::array({Value("door")}));
    EXPECT_EQ(grid->types, (std::vector<std::string>{"door"}));
}

TEST_F(SolidModuleTest, NamesFollowTheEntityFromCellToCell) {
    auto e = crate(3, 4);
    auto solid = solidOf(e);
    traceSolid(*solid);
    EXPECT_EQ(count(3, 4, "crate"), 0);  // not in a scene yet
    enter(e);
    EXPECT_EQ(trace, Trace{"solid 3,4"});
    EXPECT_EQ(count(3, 4, "crate"), 1);
    EXPECT_EQ(count(3, 4, "climb_blocker"), 1);

    trace.clear();
    e->getFast<GridModule>()->setGrid(4, 4);
    EXPECT_EQ(trace, (Trace{"unsolid 3,4", "solid 4,4"}));
    EXPECT_EQ(count(3, 4, "crate"), 0);
    EXPECT_EQ(count(4, 4, "crate"), 1);
    EXPECT_EQ(solid->_solidX, 4);
    EXPECT_TRUE(solid->_solidApplied);

    trace.clear();
    leave(e);
    EXPECT_EQ(trace, Trace{"unsolid 4,4"});
    EXPECT_TRUE(tile(4, 4).types.empty());
    // Moves outside the scene change no tile; the names appear where the entity enters.
    e->getFast<GridModule>()->setGrid(6, 2);
    EXPECT_TRUE(tile(6, 2).types.empty());
    enter(e);
    EXPECT_EQ(count(6, 2, "crate"), 1);
}

TEST_F(SolidModuleTest, TheSolidSwitch) {
    auto e = crate(3, 4);
    auto solid = solidOf(e);
    enter(e);
    traceSolid(*solid);
    solid->set_solid(true);  // unchanged: nothing
    EXPECT_TRUE(trace.empty());
    solid->set_solid(false);
    EXPECT_EQ(trace, Trace{"unsolid 3,4"});
    EXPECT_TRUE(tile(3, 4).types.empty());

    // Off: moves and scene entry put nothing on tiles.
    trace.clear();
    e->getFast<GridModule>()->setGrid(5, 5);
    leave(e);
    enter(e);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(tile(5, 5).types.empty());

    // On again, through the property by name, at the grid's cell; also outside a scene.
    leave(e);
    FieldAccess::set(Value(std::static_pointer_cast<platform::core::Object>(solid)), "solid", true);
    EXPECT_EQ(trace, Trace{"solid 5,5"});
    EXPECT_EQ(count(5, 5, "crate"), 1);
}

TEST_F(SolidModuleTest, CountsOfSharedNamesStayWithTheirOtherSources) {
    map->addTileType(2, 2, "crate");  // another source, e.g. a tile layer
    auto a = crate(2, 2);
    auto b = crate(2, 2);
    enter(a);
    enter(b);
    EXPECT_EQ(count(2, 2, "crate"), 3);
    a->getFast<GridModule>()->setGrid(2, 3);
    EXPECT_EQ(count(2, 2, "crate"), 2);
    leave(b);
    EXPECT_EQ(count(2, 2, "crate"), 1);
}

TEST_F(SolidModuleTest, TemporaryTypes) {
    auto e = crate(3, 4);
    auto solid = solidOf(e);
    auto grid = e->getFast<GridModule>();
    enter(e);
    solid->tmpSolid("laser_block");
    solid->tmpSolid("laser_block");
    EXPECT_EQ(solid->temporarySolid.size(), 1u);
    EXPECT_EQ(count(3, 4, "laser_block"), 1);
    EXPECT_TRUE(solid->tmpIsSolid("laser_block"));
    EXPECT_TRUE(solid->tmpIsSolidList({"x", "laser_block"}));
    EXPECT_FALSE(solid->tmpIsSolidList({"x"}));

    // It moves with the solid entity in the scene.
    grid->setGrid(4, 4);
    EXPECT_EQ(count(3, 4, "laser_block"), 0);
    EXPECT_EQ(count(4, 4, "laser_block"), 1);

    // With solid off it stays where it is; leaving the scene leaves it too.
    solid->set_solid(false);
    grid->setGrid(5, 4);
    EXPECT_EQ(count(4, 4, "laser_block"), 1);
    leave(e);
    EXPECT_EQ(count(4, 4, "laser_block"), 1);

    solid->tmpUnsolid("other");
    EXPECT_EQ(solid->temporarySolid.size(), 1u);
    solid->tmpUnsolid("laser_block");
    EXPECT_TRUE(solid->temporarySolid.empty());
    EXPECT_EQ(count(4, 4, "laser_block"), 0);
}

TEST_F(SolidModuleTest, DirectCallsAreNotGuarded) {
    auto e = crate(1, 1);
    auto solid = solidOf(e);
    enter(e);
    solid->solidify();
    EXPECT_EQ(count(1, 1, "crate"), 2);
    solid->desolidify();
    solid->desolidify();
    EXPECT_EQ(count(1, 1, "crate"), 0);
}

/// Saves a crate on (3, 4) with a temporary type, then loads the record into a crate standing
/// on `at` in the scene, on a cell where another source also holds "crate".
class SolidLoadTest : public SolidModuleTest {
protected:
    ByteBuffer savedCrate() {
        auto original = crate(3, 4);
        enter(original);
        solidOf(original)->tmpSolid("laser_block");
        ByteBuffer record;
        original->save(record);
        leave(original);
        tile(3, 4).types.clear();
        return record;
    }
};

TEST_F(SolidLoadTest, LoadingTakesTheNamesOffAndTheEnterEventPutsThemBackOnce) {
    ByteBuffer record = savedCrate();
    auto e = crate(3, 4);
    auto solid = solidOf(e);
    enter(e);
    solid->tmpSolid("gate");
    map->addTileType(3, 4, "crate");  // another source on the same cell
    EXPECT_EQ(count(3, 4, "crate"), 2);

    record.setPosition(0);
    e->load(record);
    EXPECT_EQ(count(3, 4, "crate"), 1);  // only the other source's count is left
    EXPECT_EQ(count(3, 4, "gate"), 0);
    EXPECT_EQ(count(3, 4, "laser_block"), 0);
    EXPECT_TRUE(solid->_solidApplied);  // the saved flag
    ASSERT_EQ(solid->temporarySolid.size(), 1u);
    EXPECT_FALSE(solid->temporarySolid[0]->applied);

    // The enter event of postload re-applies without taking the other source's count.
    e->postload();
    EXPECT_EQ(count(3, 4, "crate"), 2);
    EXPECT_EQ(count(3, 4, "climb_blocker"), 1);
    EXPECT_EQ(count(3, 4, "laser_block"), 1);
    leave(e);
    EXPECT_EQ(count(3, 4, "crate"), 1);
    EXPECT_EQ(count(3, 4, "laser_block"), 1);
}

TEST_F(SolidLoadTest, AnEntityLoadedOutsideTheSceneAppliesAtEntry) {
    ByteBuffer record = savedCrate();
    map->addTileType(3, 4, "crate");
    auto e = crate(3, 4);
    record.setPosition(0);
    e->load(record);  // its in-scene flag queues the entry
    e->postload();
    EXPECT_EQ(count(3, 4, "crate"), 1);
    scene->updateLists();
    EXPECT_EQ(count(3, 4, "crate"), 2);
    EXPECT_EQ(count(3, 4, "laser_block"), 0);  // temporary types wait for an enter event
    e->getFast<GridModule>()->setGrid(3, 4);
    EXPECT_EQ(count(3, 4, "crate"), 2);
    EXPECT_EQ(count(3, 4, "laser_block"), 1);
}

// The names come off at the cell field: a block without it changes the flags only.
TEST_F(SolidLoadTest, ABlockWithoutTheCellLeavesTheTiles) {
    auto e = crate(3, 4);
    auto solid = solidOf(e);
    enter(e);
    solid->tmpSolid("gate");
    ASSERT_EQ(count(3, 4, "crate"), 1);
    ByteBuffer record;
    solid->Module::save(record);
    modules::FieldBlockWriter block(record);
    block.writeBool(SolidModule::isActiveKey, false);
    record.setPosition(0);
    solid->load(record);
    EXPECT_FALSE(solid->_isActive);
    EXPECT_EQ(count(3, 4, "crate"), 1);
    EXPECT_EQ(count(3, 4, "gate"), 1);
}

}  // namespace
