/*
 * Tests the script interpreter as the rest of the program uses it: scripts parsed by ScriptParser
 * run on a ScriptInterpreter, and their results, thrown values and errors are checked as text.
 * Most tests go through ScriptRun, whose expectOutcomes, outcome, run and interp come from
 * ScriptOutcomeTest; those helpers keep one interpreter per test, so globals set by one script are
 * seen by later scripts in the same test. Counter is a small class registered by name so that
 * scripts can read its field, property, methods, event and list, and create new instances. Other
 * tests use their own interpreters to check field access hooks, recursion limits, lifetimes of
 * script functions and trace output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ScriptOutcomeFixture.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/script/ScriptError.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptParser.hpp"
#include "platform/script/ScriptThrow.hpp"

using namespace platform::script;
using platform::core::Value;

namespace scripttest {

// A small game-like class reached by scripts through its registered members.
class Counter : public platform::core::Object {
    PM_CLASS(Counter)
public:
    // The registered constructor passes its first argument or 0, so a script's new
    // test.script.Counter() starts at 0 through this default.
    explicit Counter(int start = 0) : count(start) {}
    // Registered as a plain field, so scripts read and write this member directly; the class test
    // expects 10 here after its scripts have run.
    int count = 0;
    int get_level() const { return level_; }
    // Clamps to 0..10 and returns the stored value, which a script assignment yields: level = 99
    // gives 10, then level -= 30 computes 10 - 30 = -20 and stores 0.
    int set_level(int v) {
        level_ = std::clamp(v, 0, 10);
        return level_;
    }
    // Dispatches only after the sum is stored, so listeners get the new total: from 0, add(3)
    // passes 3 to each listener.
    int add(int n) {
        count += n;
        onCount.dispatch(count);
        return count;
    }
    // Reads count without changing it.
    int scale(int factor) { return count * factor; }
    platform::core::TypedEvent<int> onCount;
    std::vector<std::string> names;

private:
    // Reached by scripts only through the level property, so every write passes the clamp.
    int level_ = 0;
};

}  // namespace scripttest

// Scripts reach the class by the dotted name given here, for example new test.script.Counter(7).
PM_REGISTER_CLASS(scripttest::Counter, "test.script.Counter", platform::core::Object) {
    // A missing first argument gives 0, as in new test.script.Counter().count giving Int 0.
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<scripttest::Counter>(a.get<int>(0, 0)); });
    c.field("count", &scripttest::Counter::count);
    c.property("level", &scripttest::Counter::get_level, &scripttest::Counter::set_level);
    c.method("add", &scripttest::Counter::add);
    c.event("onCount", &scripttest::Counter::onCount);
    c.list("names", &scripttest::Counter::names);
    // Registered through Arguments rather than the member itself, so the call works without an
    // argument: with count 10, scale() gives 20 and scale(3) gives 30.
    c.method("scale", [](scripttest::Counter& self, const platform::core::Arguments& a) -> Value {
        return self.scale(a.get<int>(0, 2));  // the factor defaults to 2
    });
}

namespace {

using scripttest::describeValue;

// Wraps a C++ body over the argument span as a Function value, so a test can store it in
// interp.variables and scripts call it like a script function.
Value nativeFunction(std::function<Value(std::span<const Value>)> body) {
    return Value(std::make_shared<platform::core::Function>(std::move(body)));
}

// Adds nothing to ScriptOutcomeTest; it only gives these tests their own suite name.
class ScriptRun : public scripttest::ScriptOutcomeTest {};

// Int stays Int through +, -, *, % and the bit operators and wraps at 32 bits (2147483647 + 1
// gives -2147483648; 65536 * 65536 is 2^32, giving 0), while / gives Float every time. Shift
// counts wrap too (1 << 33 acts as 1 << 1), and >>> shifts in zeros (-1 >>> 28 gives 15). "1 & 3
// == 1" giving true shows & binding tighter than == here: 1 & 3 is 1, then 1 == 1.
TEST_F(ScriptRun, ArithmeticKeepsIntAndFloatApart) {
    expectOutcomes({
        {"1 + 2", "Int 3"},
        {"7 / 2", "Float 3.5"},
        {"6 / 2", "Float 3"},
        {"1 / 0", "Float Infinity"},
        {"1.5 + 1", "Float 2.5"},
        {"2 * 3.0", "Float 6"},
        {"\"a\" + 1 + 2", "String a12"},
        {"1 + 2 + \"a\"", "String 3a"},
        {"'x' + 1.5 + null + true", "String x1.5nulltrue"},
        {"-2 * 3 + 1", "Int -5"},
        {"2 + 3 % 2", "Int 3"},
        {"5 - 2 - 1", "Int 2"},
        {"2 * 5 % 3", "Int 4"},
        {"7 % 3", "Int 1"},
        {"-7 % 3", "Int -1"},
        {"7.5 % 2", "Float 1.5"},
        {"5 % 0", "Float NaN"},
        {"-2147483647 - 1 % -1", "Int -2147483647"},
        {"2147483647 + 1", "Int -2147483648"},
        {"65536 * 65536", "Int 0"},
        {"-(-2147483647 - 1)", "Int -2147483648"},
        {"1 << 33", "Int 2"},
        {"-8 >> 1", "Int -4"},
        {"-1 >>> 28", "Int 15"},
        {"~5", "Int -6"},
        {"5 ^ 3", "Int 6"},
        {"6 | 1", "Int 7"},
        {"7.9 | 0", "Int 7"},
        {"1 & 3 == 1", "Bool true"},
        {"0x10 + 0xFF", "Int 271"},
    });
}

// Only Bool true counts as true: if (1) takes the else branch, 1 ? 'yes' : 'no' gives no, and true
// && 1 gives false. Numbers compare across Int and Float, strings compare with other strings by
// value, arrays compare by identity, and && and || skip the right side once the left decides.
TEST_F(ScriptRun, EqualityComparisonAndTruth) {
    expectOutcomes({
        {"1 == 1.0", "Bool true"},
        {"'1' == 1", "Bool false"},
        {"null == null", "Bool true"},
        {"null == 0", "Bool false"},
        {"null != false", "Bool true"},
        {"true == true", "Bool true"},
        {"'ab' == 'a' + 'b'", "Bool true"},
        {"[] == []", "Bool false"},
        {"var a = []; a == a", "Bool true"},
        {"'a' < 'b'", "Bool true"},
        {"'abc' >= 'abd'", "Bool false"},
        {"2 < 1.5", "Bool false"},
        {"2 <= 2.0", "Bool true"},
        {"!false && false", "Bool false"},
        {"true && 1", "Bool false"},
        {"1 || true", "Bool true"},
        {"!1", "Bool true"},
        {"!true", "Bool false"},
        {"if (1) 'ran' else 'not'", "String not"},
        {"if (true) 'ran' else 'not'", "String ran"},
        {"if (false) 1", "Null"},
        {"1 ? 'yes' : 'no'", "String no"},
        {"x = 1; x == 1 ? 'one' : 'other'", "String one"},
        {"false && undefinedName", "Bool false"},  // the right side is not evaluated
        {"true || undefinedName", "Bool true"},
    });
}

// A var declaration gives Null, and a block's var hides the outer one only inside the block.
// Incrementing a name never set creates it: the postfix form gives the old Null, the prefix form
// gives 1. Writing past an array's end fills the gap with null, reads out of range give Null, and
// a Float index is cut down (1.9 reads index 1).
TEST_F(ScriptRun, VariablesAndAssignments) {
    expectOutcomes({
        {"x = 5; x", "Int 5"},
        {"var x = 5", "Null"},
        {"a = b = 1; a + b", "Int 2"},
        {"var x = 10; { var x = 1; x = 2; } x", "Int 10"},
        {"var x = 10; { x = 2; } x", "Int 2"},
        {"var i = 0; i++ + i", "Int 1"},
        {"var i = 0; ++i + i", "Int 2"},
        {"var i = 5; i--; i", "Int 4"},
        {"fresh++", "Null"},
        {"++other", "Int 1"},
        {"var f = 1.5; f++; f", "Float 2.5"},
        {"var s = 'a'; s += 'b'; s", "String ab"},
        {"var n = 7; n %= 4; n <<= 2; n |= 1; n", "Int 13"},
        {"var a = [1]; a[0] += 5; a[0]++; a", "Array [7]"},
        {"var a = []; a[3] = 'x'; a", "Array [null,null,null,x]"},
        {"[1, 2][5]", "Null"},
        {"[1, 2][-1]", "Null"},
        {"[1, 2][1.9]", "Int 2"},
        {"null[0]", "Null"},
        {"return 5; 6", "Int 5"},
        {"x = 41; x + 1", "Int 42"},
        {"", "Null"},
        {"// only a comment", "Null"},
        {"null", "Null"},
        {"true", "Bool true"},
    });
}

// Reading a field of null or a missing field gives Null and writing to null gives Null, while a
// field assignment gives the assigned value; the compound and increment forms work on fields as on
// variables.
TEST_F(ScriptRun, ObjectsAndFields) {
    expectOutcomes({
        {"{}", "Object {}"},
        {"var o = { a: 1, b: 'x' }; o.a = o.a + 1; o.c = 3; o", "Object {a: 2, b: x, c: 3}"},
        {"var o = { a: 1 }; o.a += 4; o.a++; ++o.a", "Int 7"},
        {"var o = { a: 1 }; o.a = 9", "Int 9"},
        {"var o = { y: 3 }; -o.y", "Int -3"},
        {"null.foo", "Null"},
        {"var o = null; o.x = 1", "Null"},
        {"var o = {}; o.missing", "Null"},
        {"var o = { f: function(x) x * 3 }; o.f(2)", "Int 6"},
        {"[1, [2, 3]][1][0]", "Int 2"},
    });
}

// a...b counts from a up to b - 1 and is empty when b <= a. A range value is used up by one loop,
// so the second loop over r adds nothing and n stays 3. An array loop sees elements added while it
// runs: a grows to [0,1,2] and n reaches 3. Any object with hasNext and next, or with an
// iterator() that returns one, can be looped over.
TEST_F(ScriptRun, Loops) {
    expectOutcomes({
        {"var s = 0; for (i in 0...5) s += i; s", "Int 10"},
        {"var s = 0; for (i in 3...3) s += 1; s", "Int 0"},
        {"var s = 0; for (i in 5...3) s += 1; s", "Int 0"},
        {"var a = [1, 2, 3]; var s = 0; for (x in a) s += x; s", "Int 6"},
        {"var s = 0; var i = 0; while (i < 10) { i++; if (i == 3) continue; if (i > 5) break; s += i; } s", "Int 12"},
        {"var n = 0; for (i in 0...3) for (j in 0...3) { if (j == 1) break; n++; } n", "Int 3"},
        {"var r = 0...3; var n = 0; for (i in r) n++; for (i in r) n++; n", "Int 3"},
        {"var a = [0]; var n = 0; for (x in a) { n++; if (n < 3) a[n] = n; } n", "Int 3"},
        {"for (i in 0...3) i", "Null"},
        {"while (false) 1", "Null"},
        {"for (i in 0...2) {} i", "Unknown variable \"i\" at line 1 (characters 20-20)"},
        {"it = { i: 0, hasNext: function() return it.i < 2, next: function() return it.i++ }; [for (x in it) x]",
         "Array [0,1]"},
        {"it = { i: 5, hasNext: function() return it.i < 7, next: function() return it.i++ };"
         "src = { iterator: function() return it }; [for (x in src) x]",
         "Array [5,6]"},
    });
}

// Each round of a comprehension adds the value of its body; continue leaves the round out, and a
// throw caught inside the body still gives that round a value.
TEST_F(ScriptRun, ArrayComprehensions) {
    expectOutcomes({
        {"[for (i in 0...3) i * 2]", "Array [0,2,4]"},
        // An if without else is a value of its own: null in the rounds whose condition fails.
        {"[for (i in 0...6) if (i % 2 == 0) i]", "Array [0,null,2,null,4,null]"},
        {"[for (i in 0...4) { var x = i; if (x > 1) x; }]", "Array [null,null,2,3]"},
        {"[for (i in 0...3) if (i > 0) i else -i]", "Array [0,1,2]"},
        {"var i = 0; [while (i < 3) i++]", "Array [0,1,2]"},
        {"[for (i in 0...2) for (j in 0...2) i * 10 + j]", "Array [0,1,10,11]"},
        {"[for (i in 0...3) { if (i == 1) continue; i; }]", "Array [0,2]"},
        {"[for (x in [1, 2]) try [for (y in [1]) throw 'e'] catch (e : Dynamic) x]", "Array [1,2]"},
        {"[for (x in [1, 2]) [for (y in 0...x) y]]", "Array [[0],[0,1]]"},
    });
}

// Cases compare with ==, so 1.0 matches case 1 but '1' does not; the first matching case runs
// alone, with no fall-through. Case values run left to right until one matches: v(1), v(2) give
// two hits. break inside a switch leaves the enclosing loop, so the for stops at i == 2 with n at
// 2.
TEST_F(ScriptRun, Switch) {
    expectOutcomes({
        {"switch (1.0) { case 1: 'one'; default: 'other'; }", "String one"},
        {"switch ('1') { case 1: 'one'; default: 'other'; }", "String other"},
        {"switch (3) { case 1, 3: 'odd'; case 2: 'even'; }", "String odd"},
        {"switch (9) { case 1: 'x'; }", "Null"},
        {"var n = 0; switch (2) { case 1: n = 1; case 2: n = 2; case 3: n = 3; } n", "Int 2"},
        {"var hits = 0; function v(x) { hits++; return x; } switch (2) { case v(1), v(2), v(3): 0; } hits", "Int 2"},
        {"var n = 0; for (i in 0...5) switch (i) { case 2: break; default: n++; } n", "Int 2"},
        {"switch (1) { case 1: var x = 5; } x", "Unknown variable \"x\" at line 1 (characters 34-34)"},
    });
}

// Optional parameters are skipped when fewer arguments come than parameters, so later ones still
// get values: (a, ?b, c) with 1, 2 gives [1,null,2]. Extra arguments are dropped, {} as a body is
// an empty object, closures see later changes to captured variables, and each loop round has its
// own i, so fs[0]() + fs[2]() is 0 + 2.
TEST_F(ScriptRun, FunctionsAndClosures) {
    expectOutcomes({
        {"function f(a, ?b) return b; f(1)", "Null"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2)", "Array [1,null,2]"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2, 3)", "Array [1,2,3]"},
        {"function f(?a, ?b, c) return [a, b, c]; f(1, 2)", "Array [1,null,2]"},
        {"function f(a) return a; f(1, 2, 3)", "Int 1"},
        {"function f(a) a * 2; f(4)", "Int 8"},
        {"function f() {} f()", "Object {}"},
        {"function f() { } f()", "Object {}"},
        {"function f() { 1; } f()", "Int 1"},
        {"function f() { return; } f()", "Null"},
        {"var f = function() { return 1; 2; }; f()", "Int 1"},
        {"var x = 1; var f = function() return x; x = 2; f()", "Int 2"},
        {"var x = 1; var f = function() x = 5; f(); x", "Int 5"},
        {"var f = function() return later; var later = 1; f()",
         "Unknown variable \"later\" at line 1 (characters 26-30)"},
        {"var make = function() { var c = 0; return function() return ++c; }; var g = make(); g(); g(); g()", "Int 3"},
        {"var make = function() { var c = 0; return function() return ++c; }; make()(); make()()", "Int 1"},
        {"var fs = [for (i in 0...3) function() return i]; fs[0]() + fs[2]()", "Int 2"},
        {"function fact(n) return n <= 1 ? 1 : n * fact(n - 1); fact(10)", "Int 3628800"},
        {"function outer() { function inner(n) return n == 0 ? 'done' : inner(n - 1); return inner(5); } outer()",
         "String done"},
        {"function outer() { function inner() return 1; return 0; } outer(); inner",
         "Unknown variable \"inner\" at line 1 (characters 67-71)"},
        {"var f = function named() return 7; named()", "Int 7"},  // top level: a global
        {"var o = { self: null }; o.self = function() return o; o.self() == o", "Bool true"},
        {"function f() { for (i in 0...10) if (i == 4) return i; return -1; } f()", "Int 4"},
        {"function f() { while (true) { return 'out'; } } f()", "String out"},
        {"function f() { try { return 1; } catch (e : Dynamic) 2; return 3; } f()", "Int 1"},
    });
}

// The error value's offsets are inclusive character positions in the script text: "try { var z =
// 1; " is 17 characters, so undefinedName (13 characters) spans 17 to 29. An uncaught throw
// reports only the thrown value's text, and break inside a try leaves the loop without reaching
// the catch.
TEST_F(ScriptRun, TryAndThrow) {
    expectOutcomes({
        {"try throw 'boom' catch (e : Dynamic) 'caught ' + e", "String caught boom"},
        {"try throw [1] catch (e : Dynamic) e[0]", "Int 1"},
        {"try 5 catch (e : Dynamic) 0", "Int 5"},
        // A run-time error is caught as its error value: kind, detail, offsets, line and text.
        {"try { var z = 1; undefinedName; } catch (e : Dynamic) [e.kind, e.detail, e.pmin, e.pmax, e.line]",
         "Array [UnknownVariable,undefinedName,17,29,1]"},
        {"try { var z = 1; undefinedName; } catch (e : Dynamic) e.message",
         "String Unknown variable \"undefinedName\" at line 1 (characters 17-29)"},
        {"var a = 2; try a *- 1 catch (e : Dynamic) e.kind + ' ' + e.detail", "String InvalidOperator *-"},
        {"try null.f() catch (e : Dynamic) e.kind + ' ' + e.detail", "String InvalidAccess f"},
        {"try for (i in 5) 0 catch (e : Dynamic) e.kind", "String InvalidIterator"},
        {"try { 1;\n  missing; } catch (e : Dynamic) e.line", "Int 2"},
        {"var x = 1; try { var x = 2; throw 0; } catch (e : Dynamic) x", "Int 1"},
        {"try { var z = 1; throw 0; } catch (e : Dynamic) z", "Unknown variable \"z\" at line 1 (characters 48-48)"},
        {"try throw 1 catch (e : Dynamic) 0; e", "Unknown variable \"e\" at line 1 (characters 35-35)"},
        {"try (function(a) 1)() catch (e : Dynamic) e", "String Invalid number of parameters. Got 0, required 1"},
        {"var n = 0; for (i in 0...5) { try { if (i == 2) break; n++; } catch (e : Dynamic) n = 100; } n", "Int 2"},
        {"try try throw 'in' catch (e : Dynamic) throw e + '!' catch (e : Dynamic) e", "String in!"},
        {"throw 'boom'", "boom"},
        {"throw 42", "42"},
    });
}

// Operator characters written without spaces form one token, so a*-1 fails as the operator *-
// while a * -1 gives -2. break and continue fail outside a loop, including in a function called
// from a loop body. Array writes fail for negative indexes, indexes as large as 100000000 and text
// keys.
TEST_F(ScriptRun, RunTimeErrors) {
    expectOutcomes({
        {"foo", "Unknown variable \"foo\" at line 1 (characters 0-2)"},
        {"x = 1;\ny = x + zz", "Unknown variable \"zz\" at line 2 (characters 15-16)"},
        {"var a = 2; a*-1", "Invalid operator \"*-\" at line 1 (characters 11-14)"},
        {"var a = 2; a * -1", "Int -2"},
        {"var a = true; var b = false; a && !b", "Bool true"},
        {"var x = 0; x < -1", "Bool false"},
        {"x<-1", "Invalid operator \"<-\" at line 1 (characters 0-3)"},
        {"a&&!b", "Invalid operator \"&&!\" at line 1 (characters 0-4)"},
        {"a ! b", "Invalid operator \"!\" at line 1 (characters 0-4)"},
        {"(a) = 1", "Invalid operator \"=\" at line 1 (characters 0-6)"},
        {"1 + 2 = 3", "Invalid operator \"=\" at line 1 (characters 0-8)"},
        {"f() += 1", "Invalid operator \"+=\" at line 1 (characters 0-7)"},
        {"1++", "Invalid operator \"++\" at line 1 (characters 0-2)"},
        {"null.foo()", "Invalid access \"foo\" at line 1 (characters 0-9)"},
        {"var o = {}; o.missing()", "Cannot call \"missing\" (Null) at line 1 (characters 12-22)"},
        {"5()", "Cannot call (Int) at line 1 (characters 0-2)"},
        {"x = 5; x()", "Cannot call \"x\" (Int) at line 1 (characters 7-9)"},
        {"for (i in 5) 1", "Invalid iterator \"5\" at line 1 (characters 10-10)"},
        {"for (i in null) 1", "Invalid iterator \"null\" at line 1 (characters 10-13)"},
        {"for (i in { a: 1 }) 1", "Invalid iterator \"{a: 1}\" at line 1 (characters 10-17)"},
        {"for (i in 'text') 1", "Invalid iterator \"text\" at line 1 (characters 10-15)"},
        {"break", "Invalid break"},
        {"continue", "Invalid continue"},
        {"if (true) { break; }", "Invalid break"},
        {"function f() break; f()", "Invalid break"},
        {"for (i in 0...3) (function() continue)()", "Invalid continue"},
        {"function f(a, b) 1; f(1)", "Invalid number of parameters. Got 1, required 2 for function 'f'"},
        {"(function(a, ?b) 1)()", "Invalid number of parameters. Got 0, required 1"},
        {"'a' - 1", "Invalid operands String - Int at line 1 (characters 0-6)"},
        {"-'a'", "Invalid operands - String at line 1 (characters 0-3)"},
        {"null + 1", "Invalid operands Null + Int at line 1 (characters 0-7)"},
        {"true < 1", "Invalid operands Bool < Int at line 1 (characters 0-7)"},
        {"'a' | 1", "Invalid operands String | Int at line 1 (characters 0-6)"},
        {"'a'...3", "Invalid operands String ... Int at line 1 (characters 0-6)"},
        {"var s = 'a'; s++", "Invalid operands ++ String at line 1 (characters 13-15)"},
        {"neverSet += 1", "Unknown variable \"neverSet\" at line 1 (characters 0-7)"},
        {"var a = 1; a[0]", "Invalid operands Int [] Int at line 1 (characters 11-14)"},
        {"var a = []; a[-1] = 1", "Invalid operands Array [] Int at line 1 (characters 12-16)"},
        {"var a = []; a[100000000] = 1", "Invalid operands Array [] Int at line 1 (characters 12-23)"},
        {"var a = []; a['k'] = 1", "Invalid operands Array [] String at line 1 (characters 12-17)"},
        {"new does.not.Exist()", "Unknown variable \"does.not.Exist\" at line 1 (characters 0-19)"},
        {"x = 5; new x()", "Cannot call new x (Int) at line 1 (characters 7-13)"},
    });
}

// Turning a cycle into text stops at a nesting depth of 64 and writes [...] there, so the expected
// text is 64 opening "[1," parts, the marker, then 64 closing brackets.
TEST_F(ScriptRun, StructuresThatContainThemselvesStillTurnIntoText) {
    // Each script breaks its cycle again before it ends: values are reference-counted.
    std::string expected;
    for (int i = 0; i < 64; ++i) expected += "[1,";
    expected += "[...]";
    for (int i = 0; i < 64; ++i) expected += "]";
    EXPECT_EQ(outcome("var a = [1]; a[1] = a; var text = '' + a; a[1] = null; text"), "String " + expected);
    // The thrown object still refers to itself when it reaches the catch, so the catch clears self
    // to break that cycle as the scripts do.
    try {
        run("var o = { n: 1 }; o.self = o; throw o");
        FAIL() << "no error";
    } catch (const ScriptThrow& e) {
        EXPECT_EQ(e.text().substr(0, 16), "{n: 1, self: {n:");
        EXPECT_NE(e.text().find("{...}"), std::string::npos);
        e.value().set("self", Value());
    }
}

TEST_F(ScriptRun, ThrownValuesLeaveTheInterpreterUnchanged) {
    try {
        run("throw { code: 7 }");
        FAIL() << "no error";
    } catch (const ScriptThrow& e) {
        ASSERT_TRUE(e.value().isObject());
        EXPECT_EQ(e.value().get("code"), Value(7));
        EXPECT_EQ(e.text(), "{code: 7}");
    }
    try {
        run("x = 1;\nx.y()()");
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::NotCallable);
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.pmin(), 7u);
        EXPECT_EQ(e.pmax(), 11u);
    }
}

// Globals stay in interp.variables after a run, while a top-level var lives only in that run.
TEST_F(ScriptRun, GlobalsOutliveTheScriptButLocalsDoNot) {
    run("var local = 1; assigned = 2; function named() return 3; setLater = function() return 4;");
    EXPECT_EQ(outcome("assigned + named() + setLater()"), "Int 9");
    EXPECT_EQ(outcome("local"), "Unknown variable \"local\" at line 1 (characters 0-4)");
    ASSERT_TRUE(interp.variables.count("named"));
    EXPECT_TRUE(interp.variables.at("named").isFunction());
    // A global whose value is null counts as present.
    interp.variables["nothing"] = Value();
    EXPECT_EQ(outcome("nothing"), "Null");
    // A script's failure keeps the effects that happened before it.
    EXPECT_EQ(outcome("before = 1; undefinedName; after = 2"),
              "Unknown variable \"undefinedName\" at line 1 (characters 12-24)");
    EXPECT_EQ(outcome("before"), "Int 1");
    EXPECT_EQ(outcome("after"), "Unknown variable \"after\" at line 1 (characters 0-4)");
}

// At top level the var f is a local and the named function a global; the name finds the local
// first, giving 1, and the next run sees only the global function, giving 2.
TEST_F(ScriptRun, TopLevelNamedFunctionsAreGlobalsEvenBesideALocal) {
    EXPECT_EQ(outcome("var f = 1; function f() return 2; f"), "Int 1");
    EXPECT_EQ(outcome("f()"), "Int 2");
}

// record logs each call's arguments and returns their count; runScript parses and runs its text on
// the same interpreter from inside a running script.
TEST_F(ScriptRun, NativeFunctionsTakeArgumentsInOrderAndMayRunScriptsReentrantly) {
    std::vector<std::string> seen;
    interp.variables["record"] = nativeFunction([&](std::span<const Value> args) {
        std::string s;
        for (const auto& a : args) s += describeValue(a) + ";";
        seen.push_back(s);
        return Value(static_cast<int>(args.size()));
    });
    interp.variables["runScript"] = nativeFunction([&](std::span<const Value> args) {
        return interp.execute(ScriptParser().parseString(args[0].asText()));
    });
    EXPECT_EQ(outcome("record(1, 'a', null, [2])"), "Int 4");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Int 1;String a;Null;Array [2];");
    // Arguments are evaluated left to right before the callee.
    seen.clear();
    EXPECT_EQ(outcome("function pick() { record('callee'); return record; } pick()(record('first'), record('second'))"),
              "Int 2");
    // Both inner record calls return 1, so the last call gets two Int 1 arguments and returns 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"String first;", "String second;", "String callee;", "Int 1;Int 1;"}));
    // A script run from inside another keeps its own locals.
    EXPECT_EQ(outcome("var a = 1; var inner = runScript('var a = 50; shared = a + 1; a'); [a, inner, shared]"),
              "Array [1,50,51]");
}

// Calling the stored function from C++ runs the script body on the interpreter's globals, so
// counter goes 5 then 7 and a later script sees 7.
TEST_F(ScriptRun, ScriptFunctionsAreCallableFromNativeCode) {
    run("counter = 0; function bump(by) { counter += by; return counter; }");
    Value bump = interp.variables.at("bump");
    ASSERT_TRUE(bump.isFunction());
    EXPECT_EQ((*bump.asFunction())(5), Value(5));
    EXPECT_EQ((*bump.asFunction())(2), Value(7));
    EXPECT_EQ(outcome("counter"), "Int 7");
    // A call with too few arguments fails as core::Error naming the function.
    try {
        (*bump.asFunction())();
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text(), "Invalid number of parameters. Got 0, required 1 for function 'bump'");
    }
}

// The instance and the class object are stored as globals; a class value can be used with new
// directly or through a local holding it.
TEST_F(ScriptRun, RegisteredClassesAreReachedByName) {
    auto counter = std::make_shared<scripttest::Counter>(0);
    interp.variables["counter"] = Value(counter);
    interp.variables["CounterClass"] = Value(&scripttest::Counter::staticClass());
    expectOutcomes({
        {"counter.count", "Int 0"},
        {"counter.count = 5", "Int 5"},
        {"counter.level = 99", "Int 10"},  // the setter clamps; the assignment gives what it reads back
        {"counter.level -= 30", "Int 0"},
        {"counter.level++; counter.level", "Int 1"},
        {"counter.add(3)", "Int 8"},
        {"var f = counter.add; f(2); counter.count", "Int 10"},
        {"counter.scale()", "Int 20"},  // a null argument takes the method's default
        {"counter.scale(3)", "Int 30"},
        {"counter.get_level()", "Int 1"},
        {"counter.nothing", "Null"},
        {"counter.nothing()", "Cannot call \"nothing\" (Null) at line 1 (characters 0-16)"},
        {"counter.nothing = 1", "Cannot set field nothing of test.script.Counter"},
        {"var c = new test.script.Counter(7); c.add(1); c.count", "Int 8"},
        {"new test.script.Counter().count", "Int 0"},
        {"new CounterClass(3).count", "Int 3"},
        {"var Local = CounterClass; new Local(4).count", "Int 4"},
        {"var a = new test.script.Counter(1); var b = new test.script.Counter(1); [a == b, a == a]",
         "Array [false,true]"},
    });
    // The scripts changed the same C++ object the test holds.
    EXPECT_EQ(counter->count, 10);
    EXPECT_EQ(counter->get_level(), 1);
}

// An interpreter whose field access a host changes, as the level-script host does.
class RecordingInterpreter : public ScriptInterpreter {
public:
    std::vector<std::string> log;
    Value get(const Value& object, std::string_view field) override {
        log.push_back("get " + std::string(field));
        return ScriptInterpreter::get(object, field);
    }
    Value set(const Value& object, std::string_view field, const Value& value) override {
        log.push_back("set " + std::string(field) + "=" + value.toText());
        platform::core::FieldAccess::set(object, field, value);
        return Value("read back");
    }
};

// Object literal fields are written through set, a compound assignment or increment reads through
// get and then writes through set, and a method call reads the method with get. The assignment
// (o.b = 5) gives set's result, so r is "read back", and o.a goes 1, 3, 4.
TEST(ScriptInterpreterAccess, EveryFieldReadAndWriteGoesThroughGetAndSet) {
    RecordingInterpreter interp;
    Value result = interp.execute(ScriptParser().parseString(
        "var o = { a: 1 }; o.a += 2; var r = (o.b = 5); var s = {f: function() return 0}; s.f(); "
        "o.a++; [r, o.a]"));
    EXPECT_EQ(result.toText(), "[read back,4]");
    const std::vector<std::string> expected = {
        "set a=1", "get a", "set a=3", "set b=5", "set f=<function>", "get f", "get a", "set a=4", "get a",
    };
    EXPECT_EQ(interp.log, expected);
}

// f recurses without end and hits the limit of 200 nested calls; the next runs show the count
// starting over, as g(150) stays under the limit and returns 150.
TEST(ScriptInterpreterLimits, RunawayRecursionIsAStackOverflowError) {
    ScriptInterpreter interp;
    ScriptParser parser;
    try {
        interp.execute(parser.parseString("function f(n) return f(n + 1); f(0)"));
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::StackOverflow);
        EXPECT_EQ(e.text(), "Stack overflow (more than 200 nested calls) at line 1 (characters 0-28)");
    }
    // The limit is per thread and released on the way out: the next run starts from zero.
    EXPECT_EQ(interp.execute(parser.parseString("function g(n) return n == 0 ? 0 : 1 + g(n - 1); g(150)")), Value(150));
    // A script may catch it.
    EXPECT_EQ(interp.execute(parser.parseString("try f(0) catch (e : Dynamic) 'stopped'")), Value("stopped"));
}

// Each call wraps its recursive call in 300 parentheses, and the error text names nested
// expressions rather than calls.
TEST(ScriptInterpreterLimits, DeepExpressionsInsideDeepCallsStopCleanly) {
    // Each call evaluates a deeply nested expression before recursing.
    std::string nested = "f(n + 1)";
    for (int i = 0; i < 300; ++i) nested = "(" + nested + ")";
    ScriptInterpreter interp;
    try {
        interp.execute(ScriptParser().parseString("function f(n) return " + nested + "; f(0)"));
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::StackOverflow);
        EXPECT_NE(e.text().find("nested expressions"), std::string::npos) << e.text();
    }
}

// The kept function value outlives the interpreter that made it, and calling it raises core::Error
// rather than running the body.
TEST(ScriptInterpreterLifetime, FunctionsOutlivingTheirInterpreterRaiseAnError) {
    Value kept;
    {
        ScriptInterpreter interp;
        interp.execute(ScriptParser().parseString("var x = 1; f = function() return x;"));
        kept = interp.variables.at("f");
    }
    try {
        kept.asFunction()->call({});
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text(), "Script function called after its interpreter was released");
    }
}

// The weak pointer watches a self-recursive inner function; once the interpreter is gone it has
// expired, showing that the closure cycles built by the script were released with it.
TEST(ScriptInterpreterLifetime, CyclesThroughClosuresAreReleasedWithTheInterpreter) {
    // Leak checking of the sanitizer build verifies that these cycles are broken.
    std::weak_ptr<platform::core::Function> watched;
    {
        ScriptInterpreter interp;
        interp.execute(ScriptParser().parseString(
            "function outer() { function self(n) return n == 0 ? 0 : self(n - 1); return self; }"
            "keep = outer(); var o = {}; o.f = function() return o; holder = o;"));
        watched = interp.variables.at("keep").asFunction();
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}

// The test installs its own trace output and puts the previous one back before its checks.
TEST(ScriptInterpreterTrace, TraceWritesTheTextOfItsFirstArgument) {
    std::vector<std::string> lines;
    auto previous = platform::core::TraceLog::output();
    platform::core::TraceLog::setOutput([&](const Value& message, const platform::core::TracePosition* position) {
        lines.push_back(message.toText() + " @" + (position ? position->fileName + ":" + std::to_string(position->lineNumber) : "-"));
    });
    ScriptInterpreter interp;
    interp.execute(ScriptParser().parseString("trace('hello', 'ignored'); trace(1.5); trace([1, 'a'])"));
    platform::core::TraceLog::setOutput(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"hello @script:0", "1.5 @script:0", "[1,a] @script:0"}));
}

}  // namespace

// Events and lists read by name: a script adds and removes listeners, and indexes, loops over
// and changes the object's own list.
TEST_F(ScriptRun, EventsAndListsByName) {
    // Inserted as a global so the scripts below share this C++ object.
    auto counter = std::make_shared<scripttest::Counter>();
    counter->names = {"a", "b"};
    interp.variables.insert_or_assign("counter", Value(counter));
    // The listener sees 3 from add(3), so first is 3; after removal, add(4) brings count to 7
    // without calling it, total stays 3, and the script gives 3 * 100 + 3 = 303.
    EXPECT_EQ(describeValue(run(
                  "function watch(n) { total = n; }"
                  "total = 0;"
                  "counter.onCount.add(watch);"
                  "counter.add(3);"
                  "var first = total;"
                  "counter.onCount.remove(watch);"
                  "counter.add(4);"
                  "first * 100 + total")),
              "Int 303");
    // Removal in the script emptied the C++ event.
    EXPECT_EQ(counter->onCount.size(), 0u);
    // The list works on the C++ vector: reads past the end give Null, writing at index 2 of a
    // two-element list appends, and push, indexOf, loops and whole-list assignment all act on it.
    expectOutcomes({
        {"counter.names[1]", "String b"},
        {"counter.names[5]", "Null"},
        {"counter.names[2] = 'c'; counter.names.length", "Int 3"},
        {"var s = ''; for (n in counter.names) s += n; s", "String abc"},
        {"counter.names.push('d'); counter.names.indexOf('d')", "Int 3"},
        {"counter.names = ['x']; counter.names[0]", "String x"},
        {"counter.onCount.add(5)", "A listener of onCount must be a function, not Int"},
    });
    // The last assignment in the script replaced the vector's contents.
    EXPECT_EQ(counter->names, std::vector<std::string>{"x"});
}
