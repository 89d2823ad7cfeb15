// Evaluation rules of the level-script language that scripts of the game rely on, beyond the
// operators and statements covered by the interpreter's own tests: the order in which calls
// evaluate their parts, iteration over the game's maps, where assignments land, and the values
// of statements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "ScriptOutcomeFixture.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptParser.hpp"

using namespace platform::script;
using platform::core::Value;

namespace {

class ScriptEvaluation : public scripttest::ScriptOutcomeTest {};

// Arguments first, left to right; then the object of a method call, or the callee.
TEST_F(ScriptEvaluation, CallsEvaluateTheArgumentsBeforeTheObjectAndTheCallee) {
    expectOutcomes({
        {"s = ''; function o() { s += 'o'; return { f: function(x, y) x + y }; }"
         "function a(v) { s += v; return v; } o().f(a('1'), a('2')); s",
         "String 12o"},
        {"s = ''; function c() { s += 'c'; return function(x) x; } function a() { s += 'a'; return 1; } c()(a()); s",
         "String ac"},
        // The arguments run even when the object then turns out to be null.
        {"s = ''; function a() { s += 'a'; return 1; } try null.f(a()) catch (e : Dynamic) 0; s", "String a"},
        {"s = ''; function k() { s += 'k'; return 1; } var o = { f: null }; try o.f(k()) catch (e : Dynamic) 0; s",
         "String k"},
    });
}

// Assignments land in the innermost local of the name, else in a global (made when absent), also
// from inside functions; a local hides a global of the same name only while it lives.
TEST_F(ScriptEvaluation, AssignmentsReachTheInnermostLocalElseAGlobal) {
    expectOutcomes({
        {"function f() { madeInside = 3; } f(); madeInside", "Int 3"},
        {"g = 1; function f() { var g = 2; g = 5; return g; } f() + g", "Int 6"},
        {"var i = 'outer'; for (i in 0...2) {} i", "String outer"},
        {"var t = 'outer'; try { var t = 'inner'; throw 0; } catch (e : Dynamic) t", "String outer"},
        {"var n = 1; { var n = 2; { var n = 3; } n; }", "Int 2"},
        {"var x = 1; var f = function() { var x = 7; return x; }; f() + x", "Int 8"},
        {"counted++; counted", "Int 1"},
        {"function f() { tally--; } f(); f(); tally", "Int -2"},
    });
}

// The value of each statement and of a script.
TEST_F(ScriptEvaluation, StatementsGiveTheValueOfWhatRan) {
    expectOutcomes({
        {"if (false) 1 else 2", "Int 2"},
        {"if (true) { 1; 'last'; }", "String last"},
        {"{}", "Object {}"},
        {"var n = 0; while (n < 3) n++", "Null"},
        {"switch (2) { case 1: 'a'; case 2: { 'b'; 'c'; } }", "String c"},
        {"switch (5) { case 1: 'a'; default: 'd'; }", "String d"},
        {"var n = 0; function s() { n++; return 2; } switch (s()) { case 1: 0; case 2: 0; case 3: 0; } n", "Int 1"},
        {"switch (null) { case null: 'null'; default: 'other'; }", "String null"},
        {"switch (false) { case 0: 'zero'; case false: 'false'; }", "String false"},
        {"false == false", "Bool true"},
        {"true == false", "Bool false"},
        {"true && true", "Bool true"},
        {"x = 3; x > 2 && x < 4", "Bool true"},
        {"function f() return; f()", "Null"},
    });
}

// Integer literals stay integers while they fit 32 bits.
TEST_F(ScriptEvaluation, LiteralsBeyondThirtyTwoBitsAreFloats) {
    expectOutcomes({
        {"2147483647", "Int 2147483647"},
        {"2147483648", "Float 2147483648"},
        {"4294967296 / 2", "Float 2147483648"},
        {"1.0", "Float 1"},
        {"1.0 == 1", "Bool true"},
    });
}

// The maps of the game (objects by id, rooms by name) give their values, in their order.
TEST_F(ScriptEvaluation, ForInOverAMapYieldsItsValues) {
    auto byName = std::make_shared<platform::core::TextKeyMap>();
    byName->set("b", Value(2));
    byName->set("a", Value(1));
    auto byId = std::make_shared<platform::core::IntKeyMap>();
    byId->set(7, Value("seven"));
    byId->set(3, Value("three"));
    interp.variables["byName"] = Value(byName);
    interp.variables["byId"] = Value(byId);
    expectOutcomes({
        {"[for (v in byName) v]", "Array [2,1]"},
        {"var s = ''; for (v in byId) s += v; s", "String seventhree"},
        {"var n = 0; for (v in byName) { if (v == 2) continue; n += v; } n", "Int 1"},
    });
}

}  // namespace
