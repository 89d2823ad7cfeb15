/*
 * Checks the grid component of a world entity: which events a cell change raises and in what
 * order, when the entity is listed on a cell, how properties and postload place its pixels, and
 * how it saves itself and answers scripts by name. SetUp gives each test a fresh entity that has
 * requested the component, and most tests enter it into the scene before moving it. traceGrid
 * records the events into the fixture's trace as strings such as "change 2,1>5,6", "exit 2,1" and
 * "enter 5,6". GridMoveEvents runs a whole table of moves through one test body.
 */
#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "game/modules/base/GridModule.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"

using modules::base::GridModule;
using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Value;
using worldtest::EntityPtr;
using Trace = std::vector<std::string>;

namespace {

class GridModuleTest : public worldtest::WorldTest {
protected:
    // The base SetUp runs first so that makeEntity and request work on what it prepared. request
    // attaches the component to the entity and returns it.
    void SetUp() override {
        WorldTest::SetUp();
        e = makeEntity();
        grid = e->request<GridModule>();
    }
    EntityPtr e;
    std::shared_ptr<GridModule> grid;
};

// A fresh component sizes its entity to one 16 by 16 cell and starts inactive.
TEST_F(GridModuleTest, InitMakesTheEntityOneCellLarge) {
    EXPECT_EQ(e->width, 16);
    EXPECT_EQ(e->height, 16);
    EXPECT_FALSE(grid->active);
    EXPECT_EQ(grid->get_name(), "modules.base.GridModule");
}

// One row of the move table: a name for the generated test, the call under test, the events it
// must trace, and the cell and pixels it must leave.
struct MoveCase {
    const char* name;
    // Captureless lambdas in the table convert to this plain function pointer.
    void (*move)(GridModule&);
    // The expected trace, which is empty when the call must raise no event.
    Trace events;
    int x, y;            // the cell afterwards
    double px, py;       // the pixel position afterwards
};

class GridMoveEvents : public GridModuleTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GridMoveEvents, ChangeThenExitThenEnterWithTheNewCellAlreadyInPlace) {
    const MoveCase& c = GetParam();
    grid->setPos(2, 1);
    enter(e);
    // The pixels are set to -1 after entering, so an expected px or py of -1 shows that the move
    // left that axis alone.
    e->set_x(-1);
    e->set_y(-1);
    traceGrid(*grid);
    // Inside every listener the cell and the listing are already the new ones.
    std::vector<bool> seenInPlace;
    // At each listener call this records three things: whether the raw cell is already the target,
    // whether the entity is listed there, and whether it is no longer listed on (2, 1). The last
    // check is skipped when the target is (2, 1) itself.
    auto check = [&] {
        seenInPlace.push_back(grid->rawGridX == c.x && grid->rawGridY == c.y && listedOn(e, c.x, c.y) &&
                              (c.x == 2 && c.y == 1 ? true : !listedOn(e, 2, 1)));
    };
    grid->onGridPosChange.add([&](int, int, int, int) { check(); });
    grid->onGridPosExit.add([&](int, int) { check(); });
    grid->onGridPosEnter.add([&](int, int) { check(); });

    c.move(*grid);
    EXPECT_EQ(trace, c.events);
    // One true per traced event: every listener saw the cell and the listing already moved.
    EXPECT_EQ(seenInPlace, std::vector<bool>(c.events.size(), true));
    EXPECT_EQ(grid->rawGridX, c.x);
    EXPECT_EQ(grid->rawGridY, c.y);
    EXPECT_DOUBLE_EQ(e->get_x(), c.px);
    EXPECT_DOUBLE_EQ(e->get_y(), c.py);
    // _gridEvent must be true after every row, whatever the call did.
    EXPECT_TRUE(grid->_gridEvent);
}

// When pixels are placed they are the cell times 16: setGrid(5, 6) gives 80, 96, while
// set_gridX(7) sets only x to 112 and leaves y at -1. Moving to the same cell still raises all
// three events. The raw setters move the cell with neither events nor pixels.
INSTANTIATE_TEST_SUITE_P(
    Moves, GridMoveEvents,
    ::testing::Values(
        MoveCase{"setGrid", [](GridModule& g) { g.setGrid(5, 6); }, {"change 2,1>5,6", "exit 2,1", "enter 5,6"}, 5, 6,
                 80, 96},
        MoveCase{"setGridSameCell", [](GridModule& g) { g.setGrid(2, 1); },
                 {"change 2,1>2,1", "exit 2,1", "enter 2,1"}, 2, 1, 32, 16},
        MoveCase{"gridX", [](GridModule& g) { g.set_gridX(7); }, {"change 2,1>7,1", "exit 2,1", "enter 7,1"}, 7, 1,
                 112, -1},
        MoveCase{"gridY", [](GridModule& g) { g.set_gridY(-3); }, {"change 2,1>2,-3", "exit 2,1", "enter 2,-3"}, 2,
                 -3, -1, -48},
        MoveCase{"gridXSameColumn", [](GridModule& g) { g.set_gridX(2); },
                 {"change 2,1>2,1", "exit 2,1", "enter 2,1"}, 2, 1, 32, -1},
        MoveCase{"rawGridX", [](GridModule& g) { g.set_rawGridX(7); }, {}, 7, 1, -1, -1},
        MoveCase{"rawGridY", [](GridModule& g) { g.set_rawGridY(9); }, {}, 2, 9, -1, -1},
        MoveCase{"withoutAutoPos",
                 [](GridModule& g) {
                     // With autoPos off, setGrid still raises the events but leaves both pixels at
                     // -1.
                     g.autoPos = false;
                     g.setGrid(5, 6);
                 },
                 {"change 2,1>5,6", "exit 2,1", "enter 5,6"}, 5, 6, -1, -1},
        MoveCase{"setPosWithoutAutoPos",
                 [](GridModule& g) {
                     // setPos places the pixels even with autoPos off and does not turn the flag
                     // back on.
                     g.autoPos = false;
                     g.setPos(5, 6);
                     EXPECT_FALSE(g.autoPos);
                 },
                 {"change 2,1>5,6", "exit 2,1", "enter 5,6"}, 5, 6, 80, 96},
        MoveCase{"setXWithoutAutoPos",
                 [](GridModule& g) {
                     // setX places only x, 4 times 16 = 64, and leaves autoPos off.
                     g.autoPos = false;
                     g.setX(4);
                     EXPECT_FALSE(g.autoPos);
                 },
                 {"change 2,1>4,1", "exit 2,1", "enter 4,1"}, 4, 1, 64, -1},
        MoveCase{"withoutEvents",
                 [](GridModule& g) {
                     // With _gridEvent false both moves change cell and pixels silently, and
                     // set_gridX(3) keeps row 6 from the setGrid before it.
                     g._gridEvent = false;
                     g.setGrid(5, 6);
                     g.set_gridX(3);
                     g._gridEvent = true;
                 },
                 {}, 3, 6, 48, 96}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The trace has no "a:change", so the cancelling listener ran before the traced change listener.
// Exit and enter still run, and enter runs even though the exit listener cleared _gridEvent.
TEST_F(GridModuleTest, ACancelledEventStopsOnlyItsLaterListeners) {
    enter(e);
    traceGrid(*grid, "a:");
    grid->onGridPosChange.add([&](int, int, int, int) { grid->onGridPosChange.cancel(); }, false, 1);
    grid->onGridPosExit.add([&](int, int) { grid->_gridEvent = false; });
    grid->setGrid(1, 1);
    EXPECT_EQ(trace, (Trace{"a:exit 0,0", "a:enter 1,1"}));
    EXPECT_TRUE(grid->_gridEvent);  // set again after the events
}

TEST_F(GridModuleTest, ListedOnlyAfterMovesOrSceneEntry) {
    // A new component at (0, 0) moved to (0, 0) is listed nowhere until it enters the scene.
    grid->setGrid(0, 0);
    EXPECT_FALSE(listedOn(e, 0, 0));
    enter(e);
    EXPECT_TRUE(listedOn(e, 0, 0));
    leave(e);
    EXPECT_FALSE(listedOn(e, 0, 0));
    // Out of the scene a real move still moves the listing.
    grid->setGrid(3, 4);
    EXPECT_TRUE(listedOn(e, 3, 4));
    // Only the new cell (3, 4) holds the entity; (3, 0) has no listing.
    EXPECT_FALSE(listedOn(e, 3, 0));
    enter(e);
    // Entering the scene after a move lists the entity once on its cell, not twice.
    EXPECT_EQ(tile(3, 4).objects.size(), 1u);
}

// Cell (19, 13) is accepted, but column 20 and row -5 throw platform::core::Error. The refused
// calls leave the cell, the listing and the trace untouched.
TEST_F(GridModuleTest, ACellOutsideTheGridIsRefusedBeforeAnythingMoves) {
    grid->setPos(19, 13);
    enter(e);
    traceGrid(*grid);
    EXPECT_THROW(grid->setGrid(20, 13), platform::core::Error);
    EXPECT_THROW(grid->set_gridY(-5), platform::core::Error);
    EXPECT_EQ(grid->rawGridX, 19);
    EXPECT_EQ(grid->rawGridY, 13);
    EXPECT_TRUE(listedOn(e, 19, 13));
    EXPECT_TRUE(trace.empty());
}

TEST_F(GridModuleTest, PostloadRaisesEnterThenChangeWithTheCurrentCell) {
    grid->setGrid(3, 4);
    traceGrid(*grid);
    // Clearing _gridEvent beforehand does not silence the events that postload raises.
    grid->_gridEvent = false;
    grid->postload();
    EXPECT_EQ(trace, (Trace{"enter 3,4", "change 3,4>3,4"}));
    // Without a global_pos property, postload does not force the global position.
    EXPECT_FALSE(grid->forcedGlobal);
}

// A global_pos property turns on the global record. At postload the pixels jump from (1, 2) onto
// cell (3, 4), that is 48, 64, even with autoPos off.
TEST_F(GridModuleTest, GlobalPositionIsPutOnTheCellAtPostloadAndSavedGlobally) {
    grid->setPos(3, 4);
    grid->autoPos = false;
    grid->loadProperties({{"global_pos", ""}});
    EXPECT_TRUE(grid->useGlobalSave);
    e->set_x(1);
    e->set_y(2);
    grid->postload();
    EXPECT_DOUBLE_EQ(e->get_x(), 48);
    EXPECT_DOUBLE_EQ(e->get_y(), 64);
    EXPECT_TRUE(grid->forcedGlobal);

    // The global record now carries the cell.
    ByteBuffer record;
    e->globalSave(record);
    // The raw cell is zeroed between save and load, so a loaded 3, 4 can only have come from the
    // record.
    grid->set_rawGridX(0);
    grid->set_rawGridY(0);
    record.setPosition(0);
    e->globalLoad(record);
    EXPECT_EQ(grid->rawGridX, 3);
    EXPECT_EQ(grid->rawGridY, 4);
}

// The offsets add to the cell's pixels 16, 16: xy 8 plus x 2 gives 26, 24, and y -4.5 gives 11.5.
// The text " 3" and "1e1" parse as 3 and 10.
TEST_F(GridModuleTest, PropertyOffsetsMoveThePixelsNotTheCell) {
    struct Case {
        modules::PropertyTable properties;
        double x, y;
    };
    const std::vector<Case> cases = {
        {{{"xy", "8"}, {"x", "2"}}, 26, 24},
        {{{"y", "-4.5"}}, 16, 11.5},
        {{{"x", " 3"}, {"y", "1e1"}}, 19, 26},
        {{}, 16, 16},
    };
    for (const auto& c : cases) {
        // setPos runs before each case, so the offsets of one case do not pile onto the next.
        grid->setPos(1, 1);
        grid->loadProperties(c.properties);
        EXPECT_DOUBLE_EQ(e->get_x(), c.x);
        EXPECT_DOUBLE_EQ(e->get_y(), c.y);
        EXPECT_EQ(grid->rawGridX, 1);
        EXPECT_EQ(grid->rawGridY, 1);
        EXPECT_FALSE(grid->useGlobalSave);
    }
}

// The relative position is pixels divided by 16: 24 gives 1.5 and -8 gives -0.5. With followCamera
// set, a camera x of 32 adds two cells: (24 + 32) / 16 = 3.5.
TEST_F(GridModuleTest, RelativeGridPositionAndTypes) {
    e->set_x(24);
    e->set_y(-8);
    EXPECT_DOUBLE_EQ(grid->get_relGridX(), 1.5);
    EXPECT_DOUBLE_EQ(grid->get_relGridY(), -0.5);
    e->followCamera = true;
    platform::engine::EngineGlobals::camera().x = 32;
    EXPECT_DOUBLE_EQ(grid->get_relGridX(), 3.5);

    grid->types = {"crate", "climb_blocker"};
    // hasType is true when any listed type is among the component's types; an empty list gives
    // false.
    EXPECT_FALSE(grid->hasType({}));
    EXPECT_FALSE(grid->hasType({"ground"}));
    EXPECT_TRUE(grid->hasType({"ground", "climb_blocker"}));
}

// Name access goes through the same setters as the code does. Setting gridX raises the three
// events, setting rawGridY moves only the cell, and the listing follows both.
TEST_F(GridModuleTest, ScriptsReachTheMembersByName) {
    enter(e);
    traceGrid(*grid);
    const Value g(std::static_pointer_cast<platform::core::Object>(grid));
    FieldAccess::set(g, "gridX", 5);
    FieldAccess::set(g, "rawGridY", 2);
    EXPECT_EQ(trace, (Trace{"change 0,0>5,0", "exit 0,0", "enter 5,0"}));
    EXPECT_EQ(FieldAccess::get(g, "gridY").toInt(), 2);
    EXPECT_TRUE(listedOn(e, 5, 2));
    FieldAccess::call(g, "setGrid", std::vector<Value>{Value(1), Value(1)});
    EXPECT_EQ(FieldAccess::get(g, "rawGridX").toInt(), 1);
    FieldAccess::set(g, "types", Value::array({Value("box")}));
    EXPECT_EQ(grid->types, (std::vector<std::string>{"box"}));
    EXPECT_TRUE(FieldAccess::call(g, "hasType", std::vector<Value>{Value::array({Value("box")})}).toBool());
    // setGrid(1, 1) put x at 16, so the relative column reads 1.0.
    EXPECT_DOUBLE_EQ(FieldAccess::get(g, "relGridX").toFloat(), 1.0);
    // The remaining members and methods are reachable by name too.
    for (const char* name : {"_gridEvent", "autoPos", "useGlobalSave", "setPos", "setX", "setY", "relGridY"})
        EXPECT_TRUE(FieldAccess::has(g, name)) << name;
}

// The global version is 1. loadGlobalVersion reads the old 4 bytes only for version 0 and reads
// nothing for version 2.
TEST_F(GridModuleTest, GlobalVersionOneReadsOldBlocksOnlyFromVersionZero) {
    EXPECT_EQ(grid->getGlobalVersion(), 1);
    for (int version : {0, 2}) {
        ByteBuffer block;
        grid->globalSave(block);
        // A value after the block makes any read past the block visible in the position.
        block.writeInt(99);  // what follows the block
        block.setPosition(0);
        grid->loadGlobalVersion(block, version);
        EXPECT_EQ(block.position(), version == 0 ? 4u : 0u) << version;
    }
}

}  // namespace
