/*
 * Tests GravityModule, which makes a grid object fall through the map until something it can stay
 * on lies next to it in the direction of gravity. GravityTest builds fallers in the scene and
 * traces their fall begin and end events by name. It also runs frames until both movement and
 * falling stop. checkFalling starts each fall as a move of MoveableModule, and the parametrised
 * cases check that move's target, easing and duration. Further cases cover falls that leave the
 * room and come back at the opposite edge, stacks of objects, anti-gravity, reversing gravity, a
 * cancelled completion event and loading a saved gravity record.
 */
#include <gtest/gtest.h>

#include <optional>

#include "WorldFixture.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/Easing.hpp"

using modules::base::GravityModule;
using modules::base::GridModule;
using modules::base::MoveableModule;
using platform::core::ByteBuffer;
using platform::core::FieldAccess;
using platform::core::Value;
using platform::engine::EaseFunction;
using platform::engine::Easing;
using worldtest::EntityPtr;
using Trace = std::vector<std::string>;

namespace {

class GravityTest : public worldtest::WorldTest {
protected:
    /// A falling object on (x, y) in the scene, its fall events traced with its name.
    EntityPtr faller(int x, int y, const std::string& name = "A", bool reversed = false) {
        auto e = makeEntity();
        e->name = name;
        auto gravity = e->request<GravityModule>();
        gravity->set_reverseGravity(reversed);
        e->getFast<GridModule>()->setPos(x, y);
        enter(e);
        gravity->onFallBegin.add([this, name] { trace.push_back(name + " begin"); });
        gravity->onFallEnd.add([this, name] { trace.push_back(name + " end"); });
        return e;
    }
    static std::shared_ptr<GravityModule> gravityOf(const EntityPtr& e) { return e->getFast<GravityModule>(); }
    static std::shared_ptr<MoveableModule> movementOf(const EntityPtr& e) { return e->getFast<MoveableModule>(); }
    // The cell row, which can lie one row beyond the room while a fall leaves it.
    static int row(const EntityPtr& e) { return e->getFast<GridModule>()->rawGridY; }
    /// Frames of 0.01 s until the entity is neither moving nor falling; the time it took.
    double settle(const EntityPtr& e, double limit = 10) {
        double t = 0;
        // The limit stops the loop for an object that never settles, such as one in a column
        // without a floor.
        while ((movementOf(e)->moving || gravityOf(e)->falling) && t < limit) {
            frame(0.01);
            t += 0.01;
        }
        return t;
    }
};

TEST_F(GravityTest, WiredToTheMovementComponentWhenAdded) {
    auto e = faller(2, 2);
    auto g = gravityOf(e);
    EXPECT_FALSE(g->active);
    // Adding the module wires it to the entity's movement and grid components.
    EXPECT_EQ(g->movement, movementOf(e));
    EXPECT_EQ(g->grid, e->getFast<GridModule>());
    EXPECT_EQ(g->canStayOn, (std::vector<std::string>{"ground", "box", "crate"}));
    EXPECT_EQ(g->canWalkOnFilters.size(), 1u);
    // 1 is normal gravity; reversing sets -1.
    EXPECT_EQ(g->gravityVector, 1);
}

struct FallCase {
    const char* name;
    int startRow;
    std::optional<int> floorRow;  // "ground" on this row of the column
    bool reversed;
    int endRow;                   // where the first fall ends
    // Rows covered by the first fall.
    int distance;
    // Null when a one-cell fall runs without easing.
    EaseFunction ease;
    double duration;
};

class Falls : public GravityTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falls, DistanceTimeAndEasing) {
    const FallCase& c = GetParam();
    if (c.floorRow) map->addTileType(4, *c.floorRow, "ground");
    auto e = faller(4, c.startRow, "A", c.reversed);
    auto g = gravityOf(e);
    g->checkFalling();
    EXPECT_EQ(trace, Trace{"A begin"});
    EXPECT_TRUE(g->falling);
    EXPECT_EQ(g->fallingDistance, c.distance);
    EXPECT_EQ(movementOf(e)->_targetY, c.endRow);
    EXPECT_EQ(movementOf(e)->_motion->ease, c.ease);
    EXPECT_NEAR(movementOf(e)->_motion->duration, c.duration, 1e-9);

    std::optional<int> rowAtEnd;
    g->onFallEnd.add([&] { rowAtEnd = row(e); }, true);
    double t = 0;
    while (!rowAtEnd && t < 5) {
        frame(0.01);
        t += 0.01;
    }
    // One frame of 0.01 s plus a small margin.
    EXPECT_NEAR(t, c.duration, 0.0101);
    EXPECT_EQ(rowAtEnd, c.endRow);
}

INSTANTIATE_TEST_SUITE_P(
    Gravity, Falls,
    ::testing::Values(FallCase{"severalCellsLand", 2, 9, false, 8, 6, &Easing::bounceOut, 0.4},
                      FallCase{"twoCellsLand", 5, 8, false, 7, 2, &Easing::bounceOut, 0.4},
                      FallCase{"oneCellLand", 5, 7, false, 6, 1, nullptr, 16.0 / 120},
                      FallCase{"leaveAtTheBottom", 7, std::nullopt, false, 10, 3, &Easing::quadOut, 0.4},
                      FallCase{"oneCellOut", 9, std::nullopt, false, 10, 1, nullptr, 16.0 / 120},
                      FallCase{"reversedLand", 7, 2, true, 3, 4, &Easing::bounceOut, 0.4},
                      FallCase{"reversedLeaveAtTheTop", 2, std::nullopt, true, -1, 3, &Easing::quadOut, 0.4}),
    [](const ::testing::TestParamInfo<FallCase>& info) { return std::string(info.param.name); });

TEST_F(GravityTest, RestingOnFloorAndFallingWhenItGoes) {
    map->addTileType(3, 6, "ground");
    auto e = faller(3, 5);
    // Ground just below row 5 holds the object, so no fall begins.
    gravityOf(e)->checkFalling();
    EXPECT_TRUE(trace.empty());
    map->removeTileType(3, 6, "ground");
    map->addTileType(3, 9, "ground");
    gravityOf(e)->checkFalling();
    settle(e);
    EXPECT_EQ(trace, (Trace{"A begin", "A end"}));
    EXPECT_EQ(row(e), 8);
    // The pixel position is the row times 16: 8 × 16 = 128.
    EXPECT_DOUBLE_EQ(e->get_y(), 128);
}

TEST_F(GravityTest, AFallThatLeavesTheRoomContinuesFromTheOtherEdge) {
    struct Case {
        bool reversed;
        int start, floor, wrappedRow, end;
    };
    // Going down from row 7, the object leaves at the bottom, comes in again on row -1 and lands
    // on row 3 above the ground on 4. Reversed from row 2, it leaves at the top, comes in on row
    // 10 and lands on row 6 below the ground on 5.
    for (const Case& c : {Case{false, 7, 4, -1, 3}, Case{true, 2, 5, 10, 6}}) {
        map->clear();
        trace.clear();
        map->addTileType(6, c.floor, "ground");
        auto e = faller(6, c.start, "A", c.reversed);
        std::vector<int> rowsAtBegin;
        gravityOf(e)->onFallBegin.add([&] { rowsAtBegin.push_back(row(e)); });
        gravityOf(e)->checkFalling();
        settle(e);
        EXPECT_EQ(trace, (Trace{"A begin", "A end", "A begin", "A end"})) << c.reversed;
        // The second fall begins at the wrapped row, so leaving the room and coming back in are
        // two separate falls.
        EXPECT_EQ(rowsAtBegin, (std::vector<int>{c.start, c.wrappedRow})) << c.reversed;
        EXPECT_EQ(row(e), c.end) << c.reversed;
        EXPECT_DOUBLE_EQ(e->get_y(), c.end * 16);
        leave(e);
    }
}

TEST_F(GravityTest, AColumnWithoutFloorFallsRoundTheRoom) {
    auto e = faller(1, 3);
    gravityOf(e)->checkFalling();
    advance(2.0);
    // Every pass leaves at the bottom and comes back at the top, one fall at a time.
    EXPECT_GE(trace.size(), 6u);
    for (std::size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(trace[i], i % 2 == 0 ? "A begin" : "A end");
    // Two seconds never finish the endless fall.
    EXPECT_TRUE(gravityOf(e)->falling);
}

TEST_F(GravityTest, StacksOfTheSameGravity) {
    // A carrier with "box" among its own names, without solidity, on (5, 5); the other object
    // rests on it only when both have the same gravity.
    struct Case {
        bool carrierReversed;
        bool reversed;
        bool rests;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true},
                          Case{false, true, false}}) {
        map->clear();
        trace.clear();
        map->addTileType(5, 8, "ground");
        map->addTileType(5, 1, "ground");
        auto carrier = faller(5, 5, "C", c.carrierReversed);
        // "box" is among the names a faller can stay on, so the carrier can hold another object.
        carrier->getFast<GridModule>()->types = {"box"};
        // The object sits on the side from which its gravity pulls it toward the carrier: above it
        // for normal gravity, below it when reversed.
        auto e = faller(5, c.reversed ? 6 : 4, "A", c.reversed);
        // Both checks agree: the carrier counts as a floor only when its gravity matches.
        EXPECT_EQ(gravityOf(e)->isObjectAtSameGravity(5, 5), c.rests);
        EXPECT_EQ(gravityOf(e)->canWalkOn(5, 5), c.rests);
        gravityOf(e)->checkFalling();
        EXPECT_EQ(trace.empty(), c.rests) << c.carrierReversed << c.reversed;
        leave(carrier);
        leave(e);
    }
}

TEST_F(GravityTest, AntiGravity) {
    auto e = faller(2, 3);
    auto g = gravityOf(e);
    g->checkFalling();
    advance(0.1);
    g->antiGravity = true;
    // Stopping the move first lets checkFalling end the fall that was under way.
    movementOf(e)->stop();
    g->checkFalling();  // ends the fall under way, starts none
    EXPECT_EQ(trace, (Trace{"A begin", "A end"}));
    EXPECT_FALSE(g->falling);
    // Row 11 lies outside the room; under anti-gravity the object stays there rather than
    // wrapping.
    e->getFast<GridModule>()->setY(11);
    g->checkFalling();
    EXPECT_EQ(row(e), 11);  // no wrap either
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(GravityTest, ReversingGravity) {
    map->addTileType(2, 8, "ground");
    auto e = faller(2, 7);
    auto g = gravityOf(e);
    std::vector<bool> reversals;
    g->onGravityReverse.add([&](bool value) { reversals.push_back(value); });

    g->set_reverseGravity(false);  // unchanged: nothing
    EXPECT_TRUE(reversals.empty());
    // Through the property by name: the setter runs; inside the room no fall starts by itself.
    FieldAccess::set(Value(std::static_pointer_cast<platform::core::Object>(g)), "reverseGravity", true);
    EXPECT_EQ(reversals, std::vector<bool>{true});
    // The vector follows the flag.
    EXPECT_EQ(g->gravityVector, -1);
    EXPECT_TRUE(trace.empty());
    g->checkFalling();
    EXPECT_EQ(trace, Trace{"A begin"});
    settle(e);
    EXPECT_EQ(trace, (Trace{"A begin", "A end", "A begin", "A end"}));
    EXPECT_EQ(row(e), 9);  // up through the top, in again from the bottom, onto the ground
}

TEST_F(GravityTest, ReversingJustOutsideTheRoomFinishesTheMoveAndChecks) {
    map->addTileType(2, 3, "ground");
    auto e = faller(2, 7);
    auto g = gravityOf(e);
    g->checkFalling();  // falls out at the bottom towards row 10
    advance(0.3);
    ASSERT_EQ(row(e), 10);  // halfway past: the cell is the limit row already
    ASSERT_TRUE(movementOf(e)->moving);
    g->set_reverseGravity(true);
    // The move is finished (wrapping to row -1), then the check wraps to row 10 and falls up.
    EXPECT_TRUE(g->falling);
    EXPECT_EQ(row(e), 10);
    // Reversed, it lands on row 4, just below the ground on row 3.
    EXPECT_EQ(movementOf(e)->_targetY, 4);
    settle(e);
    EXPECT_EQ(row(e), 4);
}

TEST_F(GravityTest, ACancelledFallCompletionHoldsFurtherFalls) {
    map->addTileType(3, 9, "ground");
    auto e = faller(3, 2);
    auto m = movementOf(e);
    // The handler cancels the completion event, so the end is still traced but the movement keeps
    // reporting that it is moving.
    m->onMovementComplete.add([&] { m->onMovementComplete.cancel(); });
    gravityOf(e)->checkFalling();
    advance(1.0);
    EXPECT_EQ(trace, (Trace{"A begin", "A end"}));
    EXPECT_TRUE(m->moving);
    EXPECT_EQ(row(e), 8);
    map->removeTileType(3, 9, "ground");
    // While the movement reports moving, checkFalling starts no fall, even with no ground left.
    gravityOf(e)->checkFalling();
    EXPECT_EQ(trace.size(), 2u);  // held: no fall
    m->onMovementComplete.removeAll();
    // Removing the handler and stopping the movement lifts the hold, so the next check starts a
    // fall.
    m->stop();
    gravityOf(e)->checkFalling();
    EXPECT_EQ(trace.back(), "A begin");
}

TEST_F(GravityTest, AVectorOutOfStepWithTheDirectionNeverScansForEver) {
    auto e = faller(3, 4);
    auto g = gravityOf(e);
    for (int vector : {0, 5, -1}) {
        // Each vector, including 0 and one larger than 1, is tried from a standing state, with
        // movement stopped and falling cleared.
        g->gravityVector = vector;
        movementOf(e)->stop();
        g->falling = false;
        EXPECT_NO_THROW(g->checkFalling()) << vector;
    }
}

/// The gravity record is applied as a whole, after it has been read.
TEST_F(GravityTest, LoadingRestoresTheStateWithoutRunningAFall) {
    auto e = faller(2, 7);
    auto g = gravityOf(e);
    g->checkFalling();
    advance(0.3);
    ASSERT_EQ(row(e), 10);
    ASSERT_TRUE(movementOf(e)->moving);

    ByteBuffer record;
    // The record is built by hand: the base block first, then a gravity block whose values differ
    // from the current state.
    g->Module::save(record);
    modules::FieldBlockWriter block(record);
    block.writeBool(GravityModule::reverseGravityKey, true);
    block.writeInt(GravityModule::gravityVectorKey, 1);  // out of step with the flag: kept as saved
    block.writeBool(GravityModule::fallingKey, false);
    block.writeStringArray(GravityModule::canStayOnKey, {"ground"});
    block.writeBool(GravityModule::antiGravityKey, true);

    std::vector<std::string> seen;
    // The listener captures the state when the reverse event fires, which shows every field is
    // already applied: antiGravity set, falling cleared and the vector at 1.
    g->onGravityReverse.add([&](bool value) {
        seen.push_back(std::string(value ? "reverse" : "normal") + (g->antiGravity ? " anti" : "") +
                       (g->falling ? " falling" : "") + " v" + std::to_string(g->gravityVector));
    });
    record.setPosition(0);
    g->load(record);
    EXPECT_EQ(record.position(), record.length());
    // The reverse event fires once, after all fields have been read.
    EXPECT_EQ(seen, std::vector<std::string>{"reverse anti v1"});
    EXPECT_TRUE(g->reverseGravity);
    EXPECT_EQ(g->gravityVector, 1);
    EXPECT_EQ(g->canStayOn, std::vector<std::string>{"ground"});
    EXPECT_TRUE(movementOf(e)->moving);  // the move under way was not finished
    EXPECT_EQ(trace, Trace{"A begin"});  // nor was a fall ended or started
    EXPECT_EQ(row(e), 10);
}

}  // namespace
