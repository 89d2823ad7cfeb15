/*
 * Checks the movement component that tweens an entity from cell to cell. The tests cover timing by
 * speed or by duration, the cell switch halfway with its grid events, easing, wrapping at the room
 * edges, contacts, finishing, stopping, reversing, simulated moves, passability, access by name
 * and the saved motion record. The MoveableTest fixture builds movers, whose request for
 * MoveableModule also brings a GridModule. It drives fixed-length frames and traces completion and
 * contact events. MotionRecordTest saves a mover mid-motion and loads the record into a fresh
 * mover to see the motion resume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "WorldFixture.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/engine/Easing.hpp"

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

class MoveableTest : public worldtest::WorldTest {
protected:
    /// An entity with a movement component on (x, y), in the scene.
    EntityPtr mover(int x, int y, bool inScene = true) {
        auto e = makeEntity();
        e->request<MoveableModule>();
        // The grid component already exists here because requesting the movement component brought
        // it along. setPos puts cell and pixels on (x, y) before the entity enters the scene.
        e->getFast<GridModule>()->setPos(x, y);
        if (inScene) enter(e);
        return e;
    }
    static std::shared_ptr<MoveableModule> movementOf(const EntityPtr& e) { return e->getFast<MoveableModule>(); }
    static std::shared_ptr<GridModule> gridOf(const EntityPtr& e) { return e->getFast<GridModule>(); }
    /// Frames of 0.01 s until the motion completes; the engine time it took (or -1 after `limit`).
    double runToCompletion(const EntityPtr& e, double limit = 30) {
        bool done = false;
        auto m = movementOf(e);
        // The listener is a named Callback so that exactly this object can be removed afterwards,
        // leaving the tests' own listeners in place.
        const platform::core::Callback<> listener([&] { done = true; });
        m->onMovementComplete.add(listener);
        double t = 0;
        // t grows by 0.01 per frame, so the returned time overshoots the real end by under one
        // frame, plus a little floating drift.
        while (!done && t < limit) {
            frame(0.01);
            t += 0.01;
        }
        m->onMovementComplete.remove(listener);
        return done ? t : -1;
    }
    void traceMovement(MoveableModule& m) {
        // Completion is traced as "complete" and then "post".
        m.onMovementComplete.add([this] { trace.push_back("complete"); });
        m.onPostMovementComplete.add([this] { trace.push_back("post"); });
    }
    void traceContacts(GridModule& g, const std::string& who) {
        // Contact strings name the traced side first: "B contact A" means B's grid saw A arrive.
        g.onContacted.add([this, who](const EntityPtr& other) { trace.push_back(who + " contact " + other->name); });
        g.onContactEnd.add([this, who](const EntityPtr& other) { trace.push_back(who + " end " + other->name); });
    }
};

// With byTime set, speed holds the duration in seconds; otherwise it holds pixels per second, or
// nullopt for the default. duration is the expected time.
struct TimingCase {
    const char* name;
    int fromX, fromY, toX, toY;
    std::optional<double> speed;
    bool byTime;
    double duration;
};

class MoveTiming : public MoveableTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(MoveTiming, EndsOnTheTargetAfterItsDuration) {
    const TimingCase& c = GetParam();
    auto e = mover(c.fromX, c.fromY);
    movementOf(e)->move(c.toX, c.toY, c.speed, nullptr, c.byTime);
    EXPECT_TRUE(movementOf(e)->moving);
    const double t = runToCompletion(e);
    // Completion is only seen at a frame end, so t may lie up to one frame past the duration.
    EXPECT_GE(t, c.duration - 1e-9);
    EXPECT_LT(t, c.duration + 0.01 + 1e-9);
    EXPECT_FALSE(movementOf(e)->moving);
    EXPECT_EQ(gridOf(e)->rawGridX, c.toX);
    EXPECT_EQ(gridOf(e)->rawGridY, c.toY);
    EXPECT_DOUBLE_EQ(e->get_x(), c.toX * 16);
    EXPECT_DOUBLE_EQ(e->get_y(), c.toY * 16);
}

// Without byTime, the duration is distance over speed: one cell at the default takes 16/60 s, two
// cells at 120 take 32/120 s, and a diagonal step covers sqrt(16² + 16²) = sqrt(512) pixels. With
// byTime, the given seconds apply whatever the distance.
INSTANTIATE_TEST_SUITE_P(Moves, MoveTiming,
                         ::testing::Values(TimingCase{"oneCellDefaultSpeed", 0, 0, 1, 0, std::nullopt, false, 16.0 / 60},
                                           TimingCase{"twoCellsDown", 3, 2, 3, 4, 120, false, 32.0 / 120},
                                           TimingCase{"diagonal", 5, 5, 6, 6, 60, false, std::sqrt(512.0) / 60},
                                           TimingCase{"threeCellsByTime", 4, 1, 1, 1, 0.5, true, 0.5},
                                           TimingCase{"oneCellByTime", 2, 2, 2, 1, 0.75, true, 0.75}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// At the expected 60 pixels per second, 0.13 s covers 7.8 pixels, under half a cell, so the cell
// is still 0. The next frame reaches 8.4, and the cell switches with change, exit and enter.
TEST_F(MoveableTest, TheCellSwitchesHalfwayWithTheEnterEvents) {
    auto e = mover(0, 0);
    traceGrid(*gridOf(e));
    movementOf(e)->move(1, 0);
    advance(0.13);  // 7.8 pixels: still nearer the old cell
    EXPECT_NEAR(e->get_x(), 7.8, 1e-9);
    EXPECT_EQ(gridOf(e)->rawGridX, 0);
    EXPECT_TRUE(trace.empty());
    frame(0.01);  // 8.4 pixels
    EXPECT_EQ(gridOf(e)->rawGridX, 1);
    EXPECT_EQ(trace, (Trace{"change 0,0>1,0", "exit 0,0", "enter 1,0"}));
    // The switch leaves autoPos on.
    EXPECT_TRUE(gridOf(e)->autoPos);
    EXPECT_NEAR(e->get_x(), 8.4, 1e-9);  // the pixels stay on the motion
    trace.clear();
    // Time past the end of the move raises no second switch and leaves x on 16.
    advance(0.2);
    EXPECT_TRUE(trace.empty());  // already on the target cell: no further event
    EXPECT_DOUBLE_EQ(e->get_x(), 16);
}

struct EaseCase {
    const char* name;
    EaseFunction ease;
    double fractionAtHalfTime;
};

class MoveEasing : public MoveableTest, public ::testing::WithParamInterface<EaseCase> {};

// By time, 4 cells are 64 pixels in one second, so at half time x is 64 times the easing's value
// at 0.5: linear 0.5, quadIn 0.25, quadOut 0.75 and cubeIn 0.125.
TEST_P(MoveEasing, TheMotionFollowsItsEasing) {
    auto e = mover(0, 0);
    movementOf(e)->move(4, 0, 1.0, GetParam().ease, true);  // 64 pixels in one second
    advance(0.5, 0.05);
    EXPECT_NEAR(e->get_x(), 64 * GetParam().fractionAtHalfTime, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Easings, MoveEasing,
                         ::testing::Values(EaseCase{"linear", nullptr, 0.5}, EaseCase{"quadIn", &Easing::quadIn, 0.25},
                                           EaseCase{"quadOut", &Easing::quadOut, 0.75},
                                           EaseCase{"cubeIn", &Easing::cubeIn, 0.125}),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

// All of these are ignored: a move to its own cell, a move or simulated move while locked, and a
// second move while one runs. The first target 3, 2 stays, and no completion fires.
TEST_F(MoveableTest, MovesThatCannotStartDoNothing) {
    auto e = mover(2, 2);
    auto m = movementOf(e);
    traceMovement(*m);
    m->move(2, 2);
    EXPECT_FALSE(m->moving);
    m->locked = true;
    m->move(3, 2);
    m->simMovement(3, 2);
    EXPECT_FALSE(m->moving);
    m->locked = false;
    m->move(3, 2);
    m->move(2, 3);  // already moving
    EXPECT_EQ(m->_targetX, 3);
    EXPECT_EQ(m->_targetY, 2);
    EXPECT_TRUE(trace.empty());
}

TEST_F(MoveableTest, WrapAtTheRoomsEdges) {
    struct Case {
        int from, to, end;
        double pixel;
    };
    // The room is 16 columns wide. From 15 to 16, or from 14 to 16, the mover ends on column 0 at
    // pixel 0. From 0 to -1 it ends on column 15, at 15 times 16 = 240.
    for (const Case& c : {Case{15, 16, 0, 0}, Case{0, -1, 15, 240}, Case{14, 16, 0, 0}}) {
        auto e = mover(c.from, 3);
        movementOf(e)->move(c.to, 3);
        ASSERT_GT(runToCompletion(e), 0);
        EXPECT_EQ(gridOf(e)->rawGridX, c.end) << c.from << ">" << c.to;
        EXPECT_EQ(gridOf(e)->rawGridY, 3);
        EXPECT_DOUBLE_EQ(e->get_x(), c.pixel);
        EXPECT_TRUE(listedOn(e, c.end, 3));
        // Only the wrapped cell holds the listing, never the asked one.
        EXPECT_FALSE(listedOn(e, c.to, 3));
        // Each mover leaves so that the next case starts without it in the scene.
        leave(e);
    }
}

TEST_F(MoveableTest, ContactsAcrossTheHorizontalWrap) {
    auto standing = makeEntity();
    standing->name = "B";
    standing->request<GridModule>()->setPos(0, 2);
    enter(standing);
    auto e = mover(15, 2);
    e->name = "A";
    traceContacts(*gridOf(standing), "B");
    traceContacts(*gridOf(e), "A");

    // A heads from column 15 to 16, which wraps onto B's column 0.
    movementOf(e)->move(16, 2);
    advance(0.13);
    EXPECT_TRUE(trace.empty());
    frame(0.01);  // the logical column wraps to 0 halfway: the arrival cell's contacts begin
    EXPECT_EQ(gridOf(e)->rawGridX, 0);
    EXPECT_EQ(trace, (Trace{"A end A", "A end A",                     // the cell left
                            "B contact A", "A contact B", "A contact A", "A contact A"}));
    trace.clear();
    ASSERT_GT(runToCompletion(e), 0);
    // Through column 16 and back to 0: the arrival contacts end and do not begin again.
    EXPECT_EQ(trace, (Trace{"B end A", "A end B", "A end A", "A end A"}));
    // After completion the triggered list is empty and the last trigger column is the wrapped 0.
    EXPECT_TRUE(movementOf(e)->triggered.empty());
    EXPECT_EQ(movementOf(e)->lastTriggerX, 0);
}

TEST_F(MoveableTest, LeavingTheSceneEndsContactsAndHaltsTheMotion) {
    auto standing = makeEntity();
    standing->name = "B";
    standing->request<GridModule>()->setPos(4, 4);
    enter(standing);
    auto e = mover(3, 4);
    e->name = "A";
    movementOf(e)->move(4, 4);
    advance(0.2);
    // Tracing starts only after the advance, so the trace shows just what leave raises.
    traceContacts(*gridOf(standing), "B");
    leave(e);
    EXPECT_EQ(trace, (Trace{"B end A"}));
    // Leaving halts the tween but keeps the move pending.
    EXPECT_FALSE(movementOf(e)->_motion->active);
    EXPECT_TRUE(movementOf(e)->moving);
}

// The completion listener cancels, which holds the move: post still runs and moving stays true.
// The cell is the wrapped column 0, while the pixels stay at 16 times 16 = 256.
TEST_F(MoveableTest, ACancelledCompletionKeepsTheEntityOnItsCell) {
    auto e = mover(15, 3);
    auto m = movementOf(e);
    traceMovement(*m);
    m->onMovementComplete.add([&] { m->onMovementComplete.cancel(); });
    m->move(16, 3);
    advance(0.3);
    EXPECT_EQ(trace, (Trace{"complete", "post"}));
    EXPECT_TRUE(m->moving);                    // held
    EXPECT_EQ(gridOf(e)->rawGridX, 0);         // where the halfway switch put it
    EXPECT_DOUBLE_EQ(e->get_x(), 256);         // the pixels still outside the room
    m->move(1, 3);
    EXPECT_EQ(m->_targetX, 16);                // refused while held
    // stop ends even a held move.
    m->stop();
    EXPECT_FALSE(m->moving);
}

TEST_F(MoveableTest, FinishStopAndSimulatedMoves) {
    auto e = mover(0, 0);
    auto m = movementOf(e);
    traceMovement(*m);

    // Finished before halfway: the cell update puts the pixels on the target.
    m->move(1, 0);
    // 0.05 s at 60 pixels per second is 3 pixels, before halfway.
    advance(0.05);
    m->finishMoving();
    EXPECT_EQ(trace, (Trace{"complete", "post"}));
    EXPECT_EQ(gridOf(e)->rawGridX, 1);
    EXPECT_DOUBLE_EQ(e->get_x(), 16);
    EXPECT_FALSE(m->_motion->active);

    // Finished after halfway: the cell is already the target, so the pixels stay where they got.
    m->move(2, 0);
    // Starting from 16, 0.2 s adds 12 pixels to 28, past halfway and short of 32.
    advance(0.2);
    const double reached = e->get_x();
    m->finishMoving();
    EXPECT_EQ(gridOf(e)->rawGridX, 2);
    EXPECT_DOUBLE_EQ(e->get_x(), reached);
    EXPECT_LT(reached, 32);

    // Stopped: no event, cell and pixels as they are.
    trace.clear();
    m->move(3, 0);
    advance(0.05);
    const double stoppedAt = e->get_x();
    m->stop();
    // Once stopped, further time changes neither the cell nor the pixels.
    advance(0.5);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(m->moving);
    EXPECT_EQ(gridOf(e)->rawGridX, 2);
    EXPECT_DOUBLE_EQ(e->get_x(), stoppedAt);

    // Simulated: no tween; the owner moves the cell and finishes it.
    m->simMovement(2, 1);
    EXPECT_TRUE(m->moving);
    EXPECT_TRUE(m->simMoving);
    // Time alone does not advance a simulated move, so the row stays 0.
    advance(0.5);
    EXPECT_EQ(gridOf(e)->rawGridY, 0);
    m->simPosition(18, 1);  // the column is wrapped, the pixels stay
    // simPosition wraps column 18 to 2 and sets the row to 1.
    EXPECT_EQ(gridOf(e)->rawGridX, 2);
    EXPECT_EQ(gridOf(e)->rawGridY, 1);
    EXPECT_DOUBLE_EQ(e->get_x(), stoppedAt);
    m->reverse();  // a simulated move only swaps its cells
    EXPECT_EQ(m->_targetY, 0);
    EXPECT_EQ(m->_startGridY, 1);
    m->reverse();
    // Finishing a simulated move raises the same complete and post pair.
    m->finishMoving();
    EXPECT_FALSE(m->moving);
    EXPECT_FALSE(m->simMoving);
    EXPECT_EQ(trace, (Trace{"complete", "post"}));
}

// After the move completed, the mover was placed on (5, 5). Finishing while idle puts the grid
// back on the last target (1, 0), and its grid events come between complete and post.
TEST_F(MoveableTest, FinishingAnIdleMovePutsTheGridOnTheLastTarget) {
    auto e = mover(0, 0);
    auto m = movementOf(e);
    m->move(1, 0);
    runToCompletion(e);
    gridOf(e)->setPos(5, 5);  // put elsewhere since
    traceMovement(*m);
    traceGrid(*gridOf(e));
    m->finishMoving();
    EXPECT_EQ(trace, (Trace{"complete", "change 5,5>1,0", "exit 5,5", "enter 1,0", "post"}));
    EXPECT_EQ(gridOf(e)->rawGridX, 1);
    EXPECT_EQ(gridOf(e)->rawGridY, 0);
    m->reverse();  // idle: nothing
    EXPECT_EQ(m->_targetX, 1);
}

TEST_F(MoveableTest, ReverseResumesFromTheSamePointWithTheRemainingTime) {
    auto e = mover(0, 0);
    auto m = movementOf(e);
    m->move(1, 0, 64.0);  // 0.25 s
    advance(0.075, 0.025);  // 30 percent: 4.8 pixels
    EXPECT_NEAR(e->get_x(), 4.8, 1e-9);
    m->reverse();
    EXPECT_EQ(m->_targetX, 0);
    EXPECT_EQ(m->_startGridX, 1);
    EXPECT_NEAR(m->_motion->get_percent(), 0.7, 1e-9);
    frame(0.025);
    // One 0.025 s frame at 64 pixels per second goes back 1.6 pixels.
    EXPECT_NEAR(e->get_x(), 4.8 - 1.6, 1e-9);
    const double t = runToCompletion(e);
    // The 0.075 s back, less the frame already run, leaves about 0.05 s.
    EXPECT_NEAR(t, 0.05, 0.011);
    EXPECT_EQ(gridOf(e)->rawGridX, 0);
    EXPECT_DOUBLE_EQ(e->get_x(), 0);
}

TEST_F(MoveableTest, PassabilityWrapsIntoTheRoom) {
    auto e = mover(7, 7);
    auto m = movementOf(e);
    struct Case {
        int x, y;          // the cell asked
        int tx, ty;        // the room cell whose tile answers
    };
    // Asked cells wrap by a true modulo over 16 columns and 10 rows: -1 becomes 15, row 10 becomes
    // 0, (-17, -11) becomes (15, 9), and (31, 19) becomes (15, 9).
    const std::vector<Case> cases = {{-1, 3, 15, 3}, {4, 10, 4, 0}, {-16, 2, 0, 2}, {16, -10, 0, 0},
                                     {-17, -11, 15, 9}, {31, 19, 15, 9}};
    for (const Case& c : cases) {
        // The map is cleared for each case, so the only ground tile is the one the case expects to
        // answer.
        map->clear();
        map->addTileType(c.tx, c.ty, "ground");
        EXPECT_FALSE(m->checkCanMoveTo(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_FALSE(m->canStandIn(c.x, c.y)) << c.x << "," << c.y;
    }
    // A true modulo: -16 and -10 are column 0 and row 0, never the margin cells 16 and 10.
    map->clear();
    map->addTileType(16, 2, "ground");
    map->addTileType(0, 10, "ground");
    EXPECT_TRUE(m->checkCanMoveTo(-16, 2));
    EXPECT_TRUE(m->checkCanMoveTo(0, -10));
    // (-32, -20) wraps to (0, 0), which has no tile.
    EXPECT_TRUE(m->canStandIn(-32, -20));

    struct TypeCase {
        std::vector<std::string> types;
        bool canMove, canStand;
    };
    // Moving and standing are answered separately: a cell can be passable yet no place to stay, as
    // with ground plus ladder or door plus pushBlock.
    const std::vector<TypeCase> typeCases = {{{}, true, true},
                                             {{"ground"}, false, false},
                                             {{"ground", "ladder"}, true, false},
                                             {{"ladder"}, true, true},
                                             {{"door", "pushBlock"}, true, false},
                                             {{"water"}, false, false}};
    for (const auto& c : typeCases) {
        map->clear();
        map->addTileTypes(2, 2, c.types);
        EXPECT_EQ(m->canMoveTo(2, 2), c.canMove) << ::testing::PrintToString(c.types);
        EXPECT_EQ(m->checkCanStadIn(2, 2), c.canStand) << ::testing::PrintToString(c.types);
    }
}

TEST_F(MoveableTest, FiltersAndListsByName) {
    auto e = mover(1, 1);
    auto m = movementOf(e);
    const Value v(std::static_pointer_cast<platform::core::Object>(m));
    // A script filter refusing column 3; the default filter list is replaced by it.
    auto refuseColumn3 = std::make_shared<platform::core::Function>(
        [](std::span<const Value> args) -> Value { return args[0].toInt() != 3; });
    // The filter receives column and row and refuses column 3 only. Setting the list by name
    // replaces the default filters.
    FieldAccess::set(v, "canMoveToFilters", Value::array({Value(refuseColumn3)}));
    EXPECT_FALSE(m->canMoveTo(3, 0));
    EXPECT_TRUE(m->canMoveTo(4, 0));
    EXPECT_FALSE(m->canStandIn(3, 0));  // standing in asks all move filters first
    // Lists read by name are the component's own lists.
    const auto filters = FieldAccess::get(v, "canMoveToFilters").as<platform::core::ListValue>();
    ASSERT_NE(filters, nullptr);
    ASSERT_EQ(filters->length(), 1);
    // Called directly, the filter refuses (3, 0).
    EXPECT_FALSE((*filters->get(0).asFunction())(3, 0).toBool());

    // The default lists, read by name, hold four passable types and have "box" at index 3 of the
    // stay-inside list.
    EXPECT_EQ(FieldAccess::get(v, "canPassTroughTypes").as<platform::core::ListValue>()->length(), 4);
    EXPECT_EQ(FieldAccess::get(v, "cantStayInsideTypes").as<platform::core::ListValue>()->get(3).asText(), "box");
    map->addTileType(2, 2, "ground");
    EXPECT_FALSE(FieldAccess::call(v, "checkCanStadIn", std::vector<Value>{Value(2), Value(2)}).toBool());
    // Called by name, move takes target, speed, an easing name (resolved here to Easing::quadIn)
    // and the by-time flag, so 0.5 becomes the duration.
    FieldAccess::call(v, "move", std::vector<Value>{Value(2), Value(1), Value(0.5), Value("quadIn"), Value(true)});
    EXPECT_TRUE(m->moving);
    EXPECT_EQ(m->_motion->ease, &Easing::quadIn);
    EXPECT_DOUBLE_EQ(m->_motion->duration, 0.5);
}

// Code 0 means no easing, and codes 1 to 27 follow the order list. An easing outside the table
// gives 0, and a code outside 1 to 27 gives nullptr.
TEST_F(MoveableTest, EasingCodes) {
    EXPECT_EQ(MoveableModule::easeToInt(nullptr), 0);
    EXPECT_EQ(MoveableModule::intToEase(0), nullptr);
    const std::vector<std::string> order = {
        "quadIn",   "quadOut",   "quadInOut",   "cubeIn",   "cubeOut",   "cubeInOut",   "quartIn",
        "quartOut", "quartInOut", "quintIn",    "quintOut", "quintInOut", "sineIn",     "sineOut",
        "sineInOut", "bounceIn",  "bounceOut",  "bounceInOut", "circIn",  "circOut",    "circInOut",
        "expoIn",   "expoOut",   "expoInOut",   "backIn",   "backOut",   "backInOut"};
    for (int code = 1; code <= 27; ++code) {
        const EaseFunction ease = MoveableModule::intToEase(code);
        EXPECT_EQ(ease, Easing::byName(order[static_cast<std::size_t>(code - 1)])) << code;
        EXPECT_EQ(MoveableModule::easeToInt(ease), code);
    }
    // A lambda converts to EaseFunction but matches no table entry.
    EaseFunction own = [](double t) { return t * t * t * t * t * t; };
    EXPECT_EQ(MoveableModule::easeToInt(own), 0);
    for (int code : {-1, 28, 1000}) EXPECT_EQ(MoveableModule::intToEase(code), nullptr) << code;
}

/// Saves a mover on its way and loads the record into a fresh mover in the scene.
class MotionRecordTest : public MoveableTest {
protected:
    // The original leaves the scene before the fresh mover enters at (0, 0), and the load must
    // consume the whole record.
    EntityPtr saveAndRestore(const EntityPtr& original) {
        ByteBuffer record;
        original->save(record);
        leave(original);
        auto restored = mover(0, 0);
        record.setPosition(0);
        restored->load(record);
        EXPECT_EQ(record.position(), record.length());
        return restored;
    }
};

// 64 pixels per second over two cells takes 0.5 s, so 0.2 s in the percent is 0.4. One more 0.05 s
// frame makes it 0.5, putting x at 32 times quadOut(0.5), and 0.25 s remain.
TEST_F(MotionRecordTest, AMotionBySpeedResumesWhereItWas) {
    auto e = mover(0, 0);
    movementOf(e)->move(2, 0, 64.0, &Easing::quadOut);  // 0.5 s
    advance(0.2, 0.05);
    auto r = saveAndRestore(e);
    auto m = movementOf(r);
    EXPECT_TRUE(m->moving);
    EXPECT_TRUE(m->_motion->active);
    EXPECT_NEAR(m->_motion->get_percent(), 0.4, 1e-6);
    EXPECT_EQ(m->_motion->ease, &Easing::quadOut);
    EXPECT_DOUBLE_EQ(m->_motionSpeed, 64);
    frame(0.05);
    EXPECT_NEAR(r->get_x(), 32 * Easing::quadOut(0.5), 1e-4);
    const double t = runToCompletion(r);
    EXPECT_NEAR(t, 0.25, 0.011);
    EXPECT_EQ(gridOf(r)->rawGridX, 2);
}

TEST_F(MotionRecordTest, AMotionByTimeKeepsItsTiming) {
    auto e = mover(2, 2);
    movementOf(e)->move(2, 1, 0.75, nullptr, true);
    advance(0.25);
    auto r = saveAndRestore(e);
    // 0.25 s of the 0.75 s had passed, so 0.5 s remain.
    const double t = runToCompletion(r);
    EXPECT_NEAR(t, 0.5, 0.011);
    EXPECT_EQ(gridOf(r)->rawGridY, 1);
    // The record holds the motion's speed in pixels per second.
    EXPECT_NEAR(movementOf(r)->_motionSpeed, 16 / 0.75, 1e-4);
}

// At 40 percent of 0.25 s, reversing leaves 0.1 s back to column 0.
TEST_F(MotionRecordTest, AReversedMotionKeepsItsTiming) {
    auto e = mover(0, 0);
    movementOf(e)->move(1, 0, 64.0);
    advance(0.1, 0.025);  // 40 percent
    movementOf(e)->reverse();  // 0.1 s back to column 0
    auto r = saveAndRestore(e);
    EXPECT_NEAR(runToCompletion(r), 0.1, 0.011);
    EXPECT_EQ(gridOf(r)->rawGridX, 0);
}

// An easing with no code resumes linear. 0.1 s plus one 0.05 s frame of 0.5 s is 0.3, which gives
// 0.3 of 32 pixels.
TEST_F(MotionRecordTest, AnEasingOfItsOwnResumesLinear) {
    auto e = mover(0, 0);
    movementOf(e)->move(2, 0, 64.0, [](double t) { return t * t * t * t * t * t; });
    advance(0.1, 0.05);
    auto r = saveAndRestore(e);
    EXPECT_EQ(movementOf(r)->_motion->ease, nullptr);
    frame(0.05);
    EXPECT_NEAR(r->get_x(), 32 * 0.3, 1e-4);
}

TEST_F(MotionRecordTest, TheStateOfAnIdleMover) {
    auto e = mover(4, 5);
    auto m = movementOf(e);
    m->locked = true;
    m->speed = 30;
    m->canPassTroughTypes = {"ladder"};
    m->cantStayInsideTypes = {};
    // simMoving is set here only to show that the load leaves it false.
    m->simMoving = true;
    ByteBuffer record;
    e->save(record);
    // The saved list kept its content; the live one has "laser_block" again.
    EXPECT_EQ(m->canPassTroughTypes, (std::vector<std::string>{"ladder", "laser_block"}));
    leave(e);
    auto r = mover(0, 0);
    auto rm = movementOf(r);
    // The trigger state is dirtied before the load, so the reset values -10 and the empty
    // triggered list show that the load clears them.
    rm->lastTriggerX = 5;
    rm->trigger(0, 0);
    ASSERT_FALSE(rm->triggered.empty());
    record.setPosition(0);
    r->load(record);
    EXPECT_TRUE(rm->locked);
    EXPECT_FALSE(rm->moving);
    EXPECT_FALSE(rm->simMoving);  // not part of the record
    EXPECT_DOUBLE_EQ(rm->speed, 30);
    EXPECT_EQ(rm->canPassTroughTypes, std::vector<std::string>{"ladder"});
    EXPECT_TRUE(rm->cantStayInsideTypes.empty());
    EXPECT_FALSE(rm->_motion->active);
    EXPECT_EQ(rm->lastTriggerX, -10);
    EXPECT_EQ(rm->lastTriggerY, -10);
    EXPECT_TRUE(rm->triggered.empty());
    EXPECT_EQ(gridOf(r)->rawGridX, 4);
    EXPECT_EQ(gridOf(r)->rawGridY, 5);
}

}  // namespace
