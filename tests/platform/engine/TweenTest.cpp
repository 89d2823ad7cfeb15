// Tweens, tweeners, motions and the tween helpers of EngineGlobals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineCircularMotion.hpp"
#include "platform/engine/EngineColorTween.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineLinearMotion.hpp"
#include "platform/engine/EngineNumTween.hpp"
#include "platform/engine/EnginePathMotion.hpp"
#include "platform/engine/EngineTweener.hpp"
#include "platform/engine/EngineVarTween.hpp"

using namespace platform::engine;
using platform::core::Value;

namespace tweentest {

/// A registered class whose fields are tweened by name.
class Dot : public platform::core::Object {
    PM_CLASS(Dot)
public:
    double x = 0;
    double alphaValue = 1;
    // Counts setter calls so a test can see that a tween writes through set_alpha once per step.
    int alphaWrites = 0;
    std::string label = "dot";
    double get_alpha() const { return alphaValue; }
    // Registered below with a getter only, so a tween that tries to write it is refused.
    double get_right() const { return x + 10; }
    void set_alpha(double v) {
        alphaValue = v;
        ++alphaWrites;
    }
};

}  // namespace tweentest

// The registered name test.engine.Dot is the one that appears in error texts; x and label are
// plain fields, alpha goes through the getter and setter, and right has no setter.
PM_REGISTER_CLASS(tweentest::Dot, "test.engine.Dot", ::platform::core::Object) {
    c.field("x", &tweentest::Dot::x);
    c.field("label", &tweentest::Dot::label);
    c.property("alpha", &tweentest::Dot::get_alpha, &tweentest::Dot::set_alpha);
    c.property("right", &tweentest::Dot::get_right);
}

namespace {

// Log shared by every tween made with recorded(); it is cleared in SetUp and, where a case needs
// it, after setup so that only the steps are compared.
std::vector<std::string> tweenTrace;

std::string tweenNum(double v) {
    char buf[32];
    // %g prints 0.25 as "0.25" and 1 as "1", which keeps the expected strings short.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

/// A tween that records its events with its percent.
std::shared_ptr<EngineNumTween> recorded(const std::string& tag, TweenMode mode = TweenMode::Persist) {
    // The constructor's first argument is the completion callback; the traces show it logging
    // "complete" before the "finish" event.
    auto t = std::make_shared<EngineNumTween>([tag](EngineTween& t) { tweenTrace.push_back(tag + " complete"); }, mode);
    t->addEventListener("start", [tag](EngineTween&) { tweenTrace.push_back(tag + " start"); });
    t->addEventListener("update", [tag](EngineTween& t) { tweenTrace.push_back(tag + " update " + tweenNum(t.get_percent())); });
    t->addEventListener("finish", [tag](EngineTween&) { tweenTrace.push_back(tag + " finish"); });
    return t;
}

struct TweenCase {
    const char* name;
    std::function<void(EngineTweener&)> run;  // steps with EngineGlobals::elapsed set by the case
    std::vector<std::string> expected;
};

void step(EngineTweener& tweener, double elapsed) {
    // The tweener takes the length of a step from the global elapsed time, so it is set before
    // each update.
    EngineGlobals::elapsed = elapsed;
    tweener.updateTweens();
}

const std::vector<TweenCase>& tweenCases() {
    // Built once and shared by the parameter range at registration and by each test instance.
    static const std::vector<TweenCase> list = {
        {"tweens of one owner advance newest first",
         [](EngineTweener& tw) {
             // tween() is called on the pointer that addTween returns; the start events it causes
             // are wiped by the clear that follows.
             for (const char* tag : {"a", "b", "c"}) tw.addTween(recorded(tag), false)->tween(0, 1, 1);
             tweenTrace.clear();
             // The trace shows c, b, a: the last tween added is updated first.
             step(tw, 0.25);
         },
         {"c update 0.25", "b update 0.25", "a update 0.25"}},

        {"a tween finishes in the step that reaches its duration",
         [](EngineTweener& tw) {
             auto t = tw.addTween(recorded("t"));
             t->tween(0, 10, 0.4);
             step(tw, 0.25);
             // After 0.25 the percent is 0.25 / 0.4 = 0.625; the second step reaches 0.5 / 0.4 =
             // 1.25, which is reported as 1 with the value at its end, 10.
             step(tw, 0.25);  // passes the end: finishes now, reporting 1, not 1.25
             step(tw, 0.25);  // finished and inactive: no step
             EXPECT_FALSE(t->active);
             EXPECT_EQ(t->value, 10);
             EXPECT_TRUE(tw.hasTween());  // Persist stays with its owner
         },
         {"t start", "t update 0.625", "t update 1", "t complete", "t finish"}},

        {"a tween of zero duration completes as soon as it starts",
         [](EngineTweener& tw) {
             auto t = tw.addTween(recorded("t", TweenMode::OneShot));
             // A duration of 0 completes inside tween() itself, so the value is already at 7 and
             // all four events are logged before any step.
             t->tween(3, 7, 0);
             EXPECT_EQ(t->value, 7);
             EXPECT_FALSE(tw.hasTween());  // a OneShot tween leaves its owner when it ends
             // The OneShot tween has already left its owner, so this step adds nothing to the
             // trace.
             step(tw, 0.25);
         },
         {"t start", "t update 1", "t complete", "t finish"}},

        {"a looping tween starts over and keeps the time past its end",
         [](EngineTweener& tw) {
             auto t = tw.addTween(recorded("t", TweenMode::Looping));
             t->tween(0, 1, 1);
             // Steps of 0.375: 0.375, 0.75, then 1.125 reports 1, completes and keeps 0.125; then
             // 0.5, 0.875, and 1.25 reports 1 again and keeps 0.25. A loop does not send start
             // again.
             for (int i = 0; i < 6; ++i) step(tw, 0.375);
             EXPECT_TRUE(t->active);
             EXPECT_EQ(t->get_percent(), 0.25);  // 0.125 + 0.125 carried over the two ends
         },
         {"t start", "t update 0.375", "t update 0.75", "t update 1", "t complete", "t finish", "t update 0.5",
          "t update 0.875", "t update 1", "t complete", "t finish"}},

        {"setting percent moves the elapsed time",
         [](EngineTweener& tw) {
             auto t = tw.addTween(recorded("t"));
             t->tween(0, 100, 2);
             step(tw, 0.5);
             // Setting 0.75 on a duration of 2 moves the elapsed time to 1.5 without an update
             // event; the next 0.5 reaches 2 and finishes.
             t->set_percent(0.75);
             EXPECT_EQ(t->get_percent(), 0.75);
             step(tw, 0.5);
             EXPECT_EQ(t->value, 100);
         },
         {"t start", "t update 0.25", "t update 1", "t complete", "t finish"}},

        {"cancel stops without the callback or the finish event",
         [](EngineTweener& tw) {
             auto persist = tw.addTween(recorded("p"));
             auto once = tw.addTween(recorded("o", TweenMode::OneShot));
             persist->tween(0, 1, 1);
             once->tween(0, 1, 1);
             // The OneShot tween was added last, so it updates first.
             step(tw, 0.25);
             persist->cancel();
             once->cancel();
             // Cancelled tweens get no update, completion or finish in this step.
             step(tw, 1);
             EXPECT_FALSE(persist->active);
             EXPECT_EQ(persist->tweener(), &tw);  // a persistent tween can be started again
             EXPECT_EQ(once->tweener(), nullptr);
         },
         {"p start", "o start", "o update 0.25", "p update 0.25"}},

        {"a duration changed while running takes effect in the next step",
         [](EngineTweener& tw) {
             auto shorter = tw.addTween(recorded("s"));
             shorter->tween(0, 1, 1);
             step(tw, 0.25);
             shorter->duration = 0.5;
             // With the duration cut to 0.5, the elapsed 0.5 already gives 1 and the tween
             // finishes.
             step(tw, 0.25);
             auto longer = tw.addTween(recorded("l"));
             longer->tween(0, 1, 1);
             step(tw, 0.5);
             longer->duration = 4;
             // The percent is recomputed from elapsed over duration, so 1 / 4 = 0.25 goes back
             // from 0.5 rather than jumping.
             step(tw, 0.5);
         },
         {"s start", "s update 0.25", "s update 1", "s complete", "s finish",  //
          "l start", "l update 0.5", "l update 0.25"}},

        {"a completion callback may restart its own tween",
         [](EngineTweener& tw) {
             auto t = tw.addTween(recorded("t"));
             t->complete = [](EngineTween& self) {
                 tweenTrace.push_back("restart");
                 // Restarting from the callback logs a new start; the finish event of the run that
                 // just ended still follows it, and the next step of 0.25 on the duration of 0.5
                 // gives 0.5.
                 self.start();
             };
             t->tween(0, 1, 0.5);
             step(tw, 0.5);
             step(tw, 0.25);
         },
         {"t start", "t update 1", "restart", "t start", "t finish", "t update 0.5"}},

        {"tweens added during a step wait for the next one; removed ones are skipped",
         [](EngineTweener& tw) {
             auto older = tw.addTween(recorded("older"));
             older->tween(0, 1, 1);
             auto newer = tw.addTween(recorded("newer"));
             newer->tween(0, 1, 1);
             auto late = recorded("late");
             // The shared pointers captured here keep older and late alive for as long as the
             // listener exists.
             newer->addEventListener("update", [&tw, older, late](EngineTween&) {
                 // late has an owner after the first call, so the body runs only once.
                 if (late->tweener()) return;
                 tw.removeTween(*older);
                 // late's start is logged at once, but late is not stepped until the next update;
                 // older, removed mid-step, is not stepped at all.
                 tw.addTween(late, false)->tween(0, 1, 1);
             });
             tweenTrace.clear();
             step(tw, 0.25);
             step(tw, 0.25);
         },
         {"newer update 0.25", "late start", "late update 0.25", "newer update 0.5"}},
    };
    return list;
}

// One test instance per entry of tweenCases().
class Tweens : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        EngineGlobals::reset();
        tweenTrace.clear();
    }
    void TearDown() override { EngineGlobals::reset(); }
};

TEST_P(Tweens, Trace) {
    const TweenCase& c = tweenCases()[GetParam()];
    SCOPED_TRACE(c.name);
    {
        // The tweener is destroyed before the trace is compared, so anything logged during its
        // destruction counts toward the expected trace.
        EngineTweener tweener;
        c.run(tweener);
    }
    EXPECT_EQ(tweenTrace, c.expected);
}

// The range is computed when tests are registered, from the same static list the tests read.
INSTANTIATE_TEST_SUITE_P(Cases, Tweens, ::testing::Range<std::size_t>(0, tweenCases().size()));

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { EngineGlobals::reset(); }
    void TearDown() override { EngineGlobals::reset(); }
    EngineTweener tweener;
    void stepBy(double elapsed, int times = 1) {
        // Repeats one step of the given length, each through the global elapsed time.
        for (int i = 0; i < times; ++i) step(tweener, elapsed);
    }
};

TEST_F(TweenTest, AddingTwiceKeepsOnePlaceAndMovingChangesOwner) {
    auto t = std::make_shared<EngineAlarm>(1.0);
    tweener.addTween(t);
    // Adding the same tween again keeps it in its single place.
    tweener.addTween(t);
    EXPECT_EQ(tweener.tweens().size(), 1u);
    EngineTweener other;
    // Adding to another tweener moves the tween out of the first; removing it then leaves it with
    // no owner.
    other.addTween(t);
    EXPECT_FALSE(tweener.hasTween());
    EXPECT_EQ(t->tweener(), &other);
    other.removeTween(*t);
    EXPECT_EQ(t->tweener(), nullptr);
}

TEST_F(TweenTest, EasingShapesTheProgressButNotItsEnds) {
    auto t = tweener.addTween(std::make_shared<EngineNumTween>());
    t->tween(0, 8, 1, &Easing::quadIn);
    stepBy(0.5);
    EXPECT_EQ(t->get_percent(), 0.5);
    // The percent stays linear at 0.5 while the value follows the curve; at the end both reach
    // their targets exactly.
    EXPECT_EQ(t->value, 2);  // 8 * 0.5^2
    stepBy(0.5);
    EXPECT_EQ(t->value, 8);
}

TEST_F(TweenTest, LinearMotionByDurationAndBySpeed) {
    auto m = tweener.addTween(std::make_shared<EngineLinearMotion>());
    // From (0, 0) to (16, 32) over 0.5 seconds; setMotion starts at once and places x and y on the
    // start point.
    m->setMotion(0, 0, 16, 32, 0.5);
    EXPECT_TRUE(m->active);
    EXPECT_EQ(m->x, 0);
    stepBy(0.125);
    // 0.125 of 0.5 is a quarter of the way: 16 / 4 = 4 and 32 / 4 = 8.
    EXPECT_EQ(m->x, 4);
    EXPECT_EQ(m->y, 8);

    // One cell at 60 pixels per second takes 16 / 60 seconds.
    m->setMotionSpeed(16, 16, 32, 16, 60);
    EXPECT_DOUBLE_EQ(m->duration, 16.0 / 60);
    m->x = 16;  // the current point can be put back before the first step
    // Four steps make 0.25 seconds, short of 16 / 60 ≈ 0.267, so the motion is still running; the
    // fifth passes the end and stops on the target.
    stepBy(0.0625, 4);
    EXPECT_TRUE(m->active);
    stepBy(0.0625);
    EXPECT_FALSE(m->active);
    EXPECT_EQ(m->x, 32);
    EXPECT_EQ(m->y, 16);

    // A speed of zero would never arrive: the motion completes at once.
    m->setMotionSpeed(0, 0, 10, 0, 0);
    EXPECT_FALSE(m->active);
    EXPECT_EQ(m->x, 10);
}

TEST_F(TweenTest, LinearMotionEndsExactlyOnItsTarget) {
    auto m = tweener.addTween(std::make_shared<EngineLinearMotion>());
    m->setMotion(0.1, 0.7, 0.3, 0.9, 0.5);
    stepBy(0.5);
    // The checks are exact, so the last step must land on the stored target itself even with
    // values that have no exact binary form.
    EXPECT_EQ(m->x, 0.3);
    EXPECT_EQ(m->y, 0.9);
}

TEST_F(TweenTest, CircularMotionTurnsOnTheScreen) {
    struct Case {
        bool clockwise;
        double quarterY;
    };
    for (const Case& c : {Case{true, 2}, Case{false, -2}}) {
        // Looping, so the motion is still active after a full turn.
        auto m = tweener.addTween(std::make_shared<EngineCircularMotion>(EngineTween::Listener(), TweenMode::Looping));
        m->setMotion(10, 20, 2, 0, c.clockwise, 1);
        // The motion starts 2 to the right of (10, 20); after a quarter of the 1-second duration
        // it is 2 below when clockwise and 2 above otherwise, since screen y grows downward.
        EXPECT_DOUBLE_EQ(m->x, 12);
        EXPECT_DOUBLE_EQ(m->y, 20);
        stepBy(0.25);
        EXPECT_NEAR(m->x, 10, 1e-12);
        EXPECT_NEAR(m->y, 20 + c.quarterY, 1e-12);
        stepBy(0.75);  // a full turn ends where it began and goes round again
        EXPECT_NEAR(m->x, 12, 1e-12);
        EXPECT_NEAR(m->y, 20, 1e-12);
        EXPECT_TRUE(m->active);
        // Removes this pass's looping motion so it is not stepped again during the next pass.
        tweener.clearTweens();
    }
}

TEST_F(TweenTest, PathMotionThroughStraightSegments) {
    auto m = tweener.addTween(std::make_shared<EnginePathMotion>());
    m->addPoint(5, 10);
    m->addPoint(5, 2);
    m->addPoint(5, 10);
    // Down 8 from y 10 to 2 and back up 8 gives a length of 16.
    EXPECT_EQ(m->distance(), 16);
    m->setMotion(1);
    struct Expect {
        double x, y;
    };
    // A quarter second covers 16 / 4 = 4 pixels: y goes 10, 6, 2, 6, 10, turning at the middle
    // point.
    for (const Expect& e : {Expect{5, 6}, Expect{5, 2}, Expect{5, 6}, Expect{5, 10}}) {
        stepBy(0.25);
        EXPECT_EQ(m->x, e.x);
        EXPECT_EQ(m->y, e.y);
    }
    EXPECT_FALSE(m->active);
}

TEST_F(TweenTest, PathMotionKeepsAConstantSpeedAlongACurve) {
    auto m = tweener.addTween(std::make_shared<EnginePathMotion>());
    m->addPoint(0, 0);
    // The curve starts at the last point, (0, 0); the lambda below uses the same control point and
    // end point.
    m->addCurve(16, -32, 32, 0);
    // The arc length of the curve, measured finely here.
    auto point = [](double u) {
        const double v = 1 - u;
        // The quadratic Bezier point at parameter u, with the start term dropped since the start
        // is (0, 0).
        return std::pair<double, double>{2 * v * u * 16 + u * u * 32, 2 * v * u * -32};
    };
    auto lengthUpTo = [&](double px, double py) {
        // Length from the start to the curve point nearest (px, py).
        double length = 0, best = 1e9, at = 0;
        auto previous = point(0);
        // 20000 short chords approximate the arc; the length at the sample closest to (px, py) is
        // kept along with the total.
        for (int i = 1; i <= 20000; ++i) {
            auto p = point(i / 20000.0);
            length += std::hypot(p.first - previous.first, p.second - previous.second);
            const double d = std::hypot(p.first - px, p.second - py);
            if (d < best) {
                best = d;
                at = length;
            }
            previous = p;
        }
        return std::pair<double, double>{at, length};
    };
    // Only the total of this call is used.
    const double total = lengthUpTo(0, 0).second;
    EXPECT_NEAR(m->distance(), total, 0.01);
    m->setMotion(1);
    for (int quarter = 1; quarter <= 3; ++quarter) {
        stepBy(0.25);
        const auto [along, all] = lengthUpTo(m->x, m->y);
        // Constant speed means each quarter of the time covers a quarter of the arc length, not a
        // quarter of the curve parameter.
        EXPECT_NEAR(along, total * quarter / 4, 0.05) << "quarter " << quarter;
    }
    stepBy(0.25);
    EXPECT_EQ(m->x, 32);
    EXPECT_EQ(m->y, 0);
    // A fresh path has no point for a curve to start from, so addCurve throws.
    EXPECT_THROW(EnginePathMotion().addCurve(1, 1, 2, 2), platform::core::Error);
}

TEST_F(TweenTest, ColorTweenEndsOnItsTargetColour) {
    auto t = tweener.addTween(std::make_shared<EngineColorTween>());
    t->tween(1, 0xFF000000, 0xFF8001, 0, 1);  // bits above the colour are ignored
    EXPECT_EQ(t->color, 0x000000u);
    stepBy(0.5);
    EXPECT_EQ(t->color, 0x7F4000u);  // 127.5, 64, 0.5: whole parts
    // red, green, blue and alpha are fractions from 0 to 1: 127.5 / 255 = 0.5 for red, and alpha
    // rises from 0 to 1 along with the colour.
    EXPECT_DOUBLE_EQ(t->red, 0.5);
    EXPECT_DOUBLE_EQ(t->alpha, 0.5);
    stepBy(0.5);
    EXPECT_EQ(t->color, 0xFF8001u);
    EXPECT_DOUBLE_EQ(t->blue, 1.0 / 255);
}

TEST_F(TweenTest, AlarmCallsBackOnceAfterItsDelay) {
    int calls = 0;
    // The global alarm helper puts the alarm on the global tweener.
    auto alarm = EngineGlobals::alarm(1.0, [&](EngineTween&) { ++calls; });
    EXPECT_EQ(alarm->tweener(), &EngineGlobals::tweener());
    for (int i = 0; i < 3; ++i) {
        EngineGlobals::elapsed = 0.25;
        EngineGlobals::tweener().updateTweens();
    }
    EXPECT_EQ(calls, 0);
    // Three steps of 0.25 out of 1.0 leave 0.25.
    EXPECT_EQ(alarm->remaining(), 0.25);
    // This update reuses the 0.25 still stored in the global elapsed time, which brings the
    // remaining time to 0 and fires the callback.
    EngineGlobals::tweener().updateTweens();
    EXPECT_EQ(calls, 1);
    // The alarm leaves its tweener once it has fired.
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
    alarm->reset(0);  // restarting with no time left calls back at once
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, GlobalTweenOfARegisteredClassByFieldName) {
    auto dot = std::make_shared<tweentest::Dot>();
    bool completed = false;
    TweenOptions options;
    options.complete = [&](EngineTween&) { completed = true; };
    options.ease = &Easing::quadIn;
    // The target is a registered object wrapped in a Value and the values name its fields, each
    // with a number to reach.
    auto t = EngineGlobals::tween(Value(dot), Value::object({{"x", Value(10)}, {"alpha", Value(0.0)}}), 1.0, options);
    EXPECT_EQ(t->tweener(), &EngineGlobals::tweener());
    EngineGlobals::elapsed = 0.5;
    EngineGlobals::tweener().updateTweens();
    // With quadIn at half time the eased progress is 0.25: x moves from 0 to 10 * 0.25, and alpha
    // from 1 toward 0 by the same 0.25.
    EXPECT_DOUBLE_EQ(dot->x, 2.5);            // 10 * 0.5^2
    EXPECT_DOUBLE_EQ(dot->alphaValue, 0.75);  // 1 - 0.25, through the property setter
    EXPECT_EQ(dot->alphaWrites, 1);
    // The elapsed time is still 0.5, so this step ends the tween.
    EngineGlobals::tweener().updateTweens();
    EXPECT_EQ(dot->x, 10);
    EXPECT_EQ(dot->alphaValue, 0);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());  // OneShot by default
}

TEST_F(TweenTest, GlobalTweenWithDelayOnAnotherTweener) {
    // A plain object Value can be a target too, not only a registered class.
    Value target = Value::object({{"y", Value(160)}});
    TweenOptions options;
    options.delay = 0.5;
    options.tweener = &tweener;
    auto t = EngineGlobals::tween(target, Value::object({{"y", Value(135)}}), 1.0, options);
    EXPECT_EQ(t->tweener(), &tweener);
    stepBy(0.25);
    target.set("y", Value(150));  // still waiting: the start value is read when the delay runs out
    stepBy(0.25);  // the delay runs out and this step already moves
    // After two steps of 0.25 the total equals the delay of 0.5, yet y has already moved a quarter
    // of the way from 150 to 135: 150 - 15 * 0.25 = 146.25.
    EXPECT_DOUBLE_EQ(target.get("y").toFloat(), 150 - 15 * 0.25);
    stepBy(0.75);
    // A further 0.75 completes the duration of 1.0.
    EXPECT_EQ(target.get("y").toFloat(), 135);
}

TEST_F(TweenTest, GlobalTweenErrors) {
    auto dot = std::make_shared<tweentest::Dot>();
    struct Case {
        Value target;
        Value values;
        double delay;
        const char* text;
    };
    // The delayed cases show that the values are checked when tween() is called, not when the
    // delay runs out; in the fourth case x is valid, yet the whole tween is refused over right.
    const Case cases[] = {
        {Value(dot), Value::object({{"label", Value(1)}}), 0, "The field label is not a number"},
        {Value(dot), Value::object({{"label", Value(1)}}), 2, "The field label is not a number"},  // at once
        {Value(dot), Value::object({{"x", Value("far")}}), 0, "The tween value of x is not a number"},
        {Value(dot), Value::object({{"x", Value(5)}, {"right", Value(1)}}), 0, "Cannot set field right of test.engine.Dot"},
        {Value(dot), Value::object({{"right", Value(1)}}), 2, "Cannot set field right of test.engine.Dot"},  // at once
        {Value(3), Value::object({{"x", Value(1)}}), 0, "Cannot tween the fields of a value of kind Int"},
        {Value(dot), Value(1), 0, "The values of a tween must be an object of numbers"},
    };
    for (const Case& c : cases) {
        try {
            TweenOptions options;
            options.delay = c.delay;
            EngineGlobals::tween(c.target, c.values, 1.0, options);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const platform::core::Error& e) {
            // The message is compared word for word, including the registered class name and the
            // kind of the value.
            EXPECT_EQ(e.text(), c.text);
        }
    }
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());  // a refused tween is not left behind
}

TEST_F(TweenTest, VarTweenDoesNotKeepItsTargetAlive) {
    auto dot = std::make_shared<tweentest::Dot>();
    auto t = tweener.addTween(std::make_shared<EngineVarTween>());
    t->tween(Value(dot), "x", 4, 1);
    std::weak_ptr<tweentest::Dot> watch = dot;
    // The tween does not own the object, so dropping the last shared pointer destroys it.
    dot.reset();
    EXPECT_TRUE(watch.expired());
    stepBy(0.5);  // writes nothing, fails nothing
    stepBy(0.5);
    // With the target gone the tween still runs out its duration and stops.
    EXPECT_FALSE(t->active);
}

TEST(EngineGlobalsClamp, EitherOrderOfBounds) {
    struct Case {
        double value, a, b, expected;
    };
    // The bounds may come in either order: 11 in 10..0 gives 10, -3 gives 0, and equal bounds give
    // that bound.
    for (const Case& c : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{11, 10, 0, 10},
                          Case{-3, 10, 0, 0}, Case{4, 4, 4, 4}}) {
        EXPECT_EQ(EngineGlobals::clamp(c.value, c.a, c.b), c.expected) << c.value << " in " << c.a << ".." << c.b;
    }
}

}  // namespace
