// Field reads and writes of level scripts through the host's interpreter: registered fields,
// properties (setters that clamp), methods, names answered only by accessor methods, static
// members, anonymous objects and null.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/utils/PropInterp.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/Error.hpp"
#include "platform/script/ScriptParser.hpp"

namespace proptest {

/// A class scripts reach by name: a field, a clamping property, a method, a name that only
/// get_/set_ methods answer, and a static counter with accessor methods only.
class Gauge : public platform::core::Object {
    PM_CLASS(Gauge)
public:
    int count = 0;
    int level_ = 0;
    double weight_ = 1.5;
    static inline int total_ = 0;

    int get_level() const { return level_; }
    int set_level(int v) {
        level_ = std::clamp(v, 0, 10);
        return level_;
    }
    double get_weight() const { return weight_; }
    void set_weight(double v) { weight_ = v * 2; }
    int bump(int by) { return count += by; }
    static int get_total() { return total_; }
    static void set_total(int v) { total_ = v; }
};

}  // namespace proptest

PM_REGISTER_CLASS(proptest::Gauge, "test.host.Gauge", platform::core::Object) {
    using T = proptest::Gauge;
    c.field("count", &T::count);
    c.property("level", &T::get_level, &T::set_level);
    c.method("get_weight", &T::get_weight);
    c.method("set_weight", &T::set_weight);
    c.method("bump", &T::bump);
    c.staticMethod("get_total", &T::get_total);
    c.staticMethod("set_total", &T::set_total);
}

namespace {

using platform::core::Value;

class PropInterpTest : public ::testing::Test {
protected:
    void SetUp() override {
        gauge = std::make_shared<proptest::Gauge>();
        interp.variables.insert_or_assign("g", Value(gauge));
        interp.variables.insert_or_assign("Gauge", Value(&proptest::Gauge::staticClass()));
        proptest::Gauge::total_ = 0;
    }

    Value run(const std::string& text) { return interp.execute(platform::script::ScriptParser().parseString(text)); }

    utils::PropInterp interp;
    std::shared_ptr<proptest::Gauge> gauge;
};

TEST_F(PropInterpTest, AssignmentsGiveTheValueReadBack) {
    struct Case {
        const char* script;
        Value result;
    };
    const std::vector<Case> cases = {
        {"g.count = 3", Value(3)},
        {"g.count", Value(3)},
        {"g.level = 15", Value(10)},        // the setter clamps; the assignment gives what it kept
        {"g.level = -4", Value(0)},
        {"g.level += 7", Value(7)},
        {"g.level += 7", Value(10)},
        {"g.level++", Value(10)},           // postfix: the old value
        {"g.weight", Value(1.5)},           // only get_weight answers the name
        {"g.weight = 4", Value(8.0)},       // set_weight doubles it
        {"g.bump(2)", Value(5)},
        {"var f = g.bump; f(1)", Value(6)}, // a method comes back bound to its object
        {"Gauge.total = 4", Value(4)},      // static accessors
        {"Gauge.total", Value(4)},
        {"g.missing", Value()},
        {"var o = {a: 1}; o.b = o.a + 1; o.b", Value(2)},
        {"var n = null; n.x = 5", Value()}, // writing to null does nothing
        {"null.foo", Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.result);
    }
    EXPECT_EQ(gauge->level_, 10);
    EXPECT_EQ(gauge->count, 6);
    EXPECT_EQ(proptest::Gauge::total_, 4);
}

TEST_F(PropInterpTest, WritingANameTheClassLacksIsAnError) {
    EXPECT_THROW(run("g.missing = 1"), platform::core::Error);
    EXPECT_THROW(run("var s = 'text'; s.length = 2"), platform::core::Error);
}

TEST_F(PropInterpTest, HostCallersReachTheSameAccessors) {
    const Value g(gauge);
    utils::PropInterp::setProperty(g, "weight", Value(3));
    EXPECT_EQ(gauge->weight_, 6);
    EXPECT_EQ(utils::PropInterp::getProperty(g, "weight"), Value(6.0));
    utils::PropInterp::setProperty(g, "level", Value(99));
    EXPECT_EQ(utils::PropInterp::getProperty(g, "level"), Value(10));
    EXPECT_EQ(utils::PropInterp::getProperty(Value(), "level"), Value());
    EXPECT_NO_THROW(utils::PropInterp::setProperty(Value(), "level", Value(1)));
}

}  // namespace
