/*
 * Tests the script parser by turning each parsed tree into an S-expression string and comparing it
 * with an expected one, so a single line shows the priorities, associativity, statement forms and
 * semicolon rule of a case. show and showList call each other recursively down the ScriptNode
 * children. parse renders the root of a fresh parser's tree, and expectTrees and syntaxError turn
 * a thrown ScriptError into a test failure or into its text. Further tests check how large
 * literals become Floats, the kind, detail and offsets of errors, the character ranges of nodes,
 * and the nesting limit, which must end in TooDeeplyNested rather than a crash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/script/ScriptError.hpp"
#include "platform/script/ScriptParser.hpp"

using namespace platform::script;
using Kind = ScriptNode::Kind;

namespace {

// Declared ahead because showList and show call each other.
std::string show(const ScriptNode* e);

// Each rendered child gets a leading space, so an empty list gives "" and a Block with no children
// renders as "(block)". Children before index from are skipped.
std::string showList(const std::vector<ScriptNodePtr>& list, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < list.size(); ++i) {
        s += ' ';
        s += show(list[i].get());
    }
    return s;
}

// The tree as an S-expression: constants (Floats with a trailing "f", texts quoted), names, and
// "(kind parts...)" for everything else.
std::string show(const ScriptNode* e) {
    // A missing child shows as "_", as in a var without a value, an if without else, or a return
    // without a value: "(if a b _)".
    if (!e) return "_";
    switch (e->kind) {
        case Kind::Constant:
            // The trailing "f" tells a Float from an Int with the same digits, as in "2147483647"
            // against "2147483648f". A whole Float prints without a fraction, so "1." shows as
            // "1f".
            if (e->value.isFloat()) return e->value.toText() + "f";
            // The text is quoted without re-escaping, so an expected string holds the real tab,
            // newline or quote that the escape produced.
            if (e->value.isText()) return "\"" + e->value.toText() + "\"";
            return e->value.toText();
        case Kind::Identifier: return e->name;
        case Kind::Var: return "(var " + e->name + " " + show(e->child(0)) + ")";
        case Kind::Parenthesis: return "(paren " + show(e->child(0)) + ")";
        case Kind::Block: return "(block" + showList(e->children) + ")";
        case Kind::Field: return "(. " + show(e->child(0)) + " " + e->name + ")";
        // opText is the whole operator run as lexed, so "a*-1" shows as "(*- a 1)".
        case Kind::Binary: return "(" + e->opText + " " + show(e->child(0)) + " " + show(e->child(1)) + ")";
        case Kind::Unary:
            // The operator text is joined straight to "pre" or "post", giving "(-pre 2)" or
            // "(++post i)".
            return "(" + e->opText + (e->prefix ? "pre " : "post ") + show(e->child(0)) + ")";
        case Kind::Call: return "(call" + showList(e->children) + ")";
        case Kind::If: return "(if " + show(e->child(0)) + " " + show(e->child(1)) + " " + show(e->child(2)) + ")";
        case Kind::While: return "(while " + show(e->child(0)) + " " + show(e->child(1)) + ")";
        // The loop variable is held in name, the iterated expression in child 0 and the body in
        // child 1.
        case Kind::For: return "(for " + e->name + " " + show(e->child(0)) + " " + show(e->child(1)) + ")";
        case Kind::Break: return "break";
        case Kind::Continue: return "continue";
        case Kind::Return: return "(return " + show(e->child(0)) + ")";
        case Kind::Function: {
            std::string params;
            // Parameters are joined by commas with no spaces, and an optional one gets a "?"
            // prefix, so "(a, ?b)" gives "[a,?b]".
            for (const auto& p : e->params) params += (params.empty() ? "" : ",") + std::string(p.optional ? "?" : "") + p.name;
            // A function without a name shows "_" in that position.
            return "(function " + (e->name.empty() ? "_" : e->name) + " [" + params + "] " + show(e->child(0)) + ")";
        }
        // Every element gets a leading space before the closing " ]", so "[1, 2,]" gives "[ 1 2 ]"
        // and an empty array gives "[ ]".
        case Kind::ArrayLiteral: return "[" + showList(e->children) + " ]";
        case Kind::Comprehension: return "(comprehension " + show(e->child(0)) + ")";
        case Kind::Yield: return "(yield " + show(e->child(0)) + ")";
        case Kind::Index: return "(index " + show(e->child(0)) + " " + show(e->child(1)) + ")";
        // name holds the full dotted class path, for example "a.b.C", and the children are the
        // constructor arguments.
        case Kind::New: return "(new " + e->name + showList(e->children) + ")";
        case Kind::Throw: return "(throw " + show(e->child(0)) + ")";
        // The catch variable is held in name between the body and the handler. The catch type is
        // not part of the rendering.
        case Kind::Try: return "(try " + show(e->child(0)) + " " + e->name + " " + show(e->child(1)) + ")";
        case Kind::ObjectLiteral: {
            std::string s = "{";
            // fieldNames runs parallel to children, so "{a: 1}" gives "{ a:1 }" and "{}" gives "{
            // }".
            for (std::size_t i = 0; i < e->children.size(); ++i) s += " " + e->fieldNames[i] + ":" + show(e->child(i));
            return s + " }";
        }
        case Kind::Ternary: return "(? " + show(e->child(0)) + " " + show(e->child(1)) + " " + show(e->child(2)) + ")";
        case Kind::Switch: {
            std::string s = "(switch " + show(e->child(0));
            // Each case lists its values and then its body. The default body is child 1, and it
            // shows "_" when the switch has no default.
            for (const auto& c : e->cases) s += " (case" + showList(c.values) + " : " + show(c.body.get()) + ")";
            return s + " (default " + show(e->child(1)) + "))";
        }
    }
    // Reached only for a kind that none of the cases above handles. The "?" then makes the tree
    // comparison fail visibly.
    return "?";
}

// A fresh parser is used for each source. A single statement is the root itself, several
// statements become a Block, and an empty source gives "(block)".
std::string parse(const std::string& text) { return show(&ScriptParser().parseString(text)->root()); }

// Returns "no error" when parsing succeeds, so an expected message can never match by accident.
// Only ScriptError is caught, and any other exception fails the test.
std::string syntaxError(const std::string& text) {
    try {
        parse(text);
    } catch (const ScriptError& e) {
        return e.text();
    }
    return "no error";
}

struct ParseCase {
    const char* source;
    const char* tree;
};

// A parse error is recorded as a failure with its text instead of ending the loop, so the
// remaining cases still run.
void expectTrees(const std::vector<ParseCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            EXPECT_EQ(parse(c.source), c.tree);
        } catch (const ScriptError& e) {
            ADD_FAILURE() << e.text();
        }
    }
}

}  // namespace

// 0x7FFFFFFF (2147483647) is the largest Int, and 0x80000000 (2147483648) and above become Floats.
// "1...5" lexes as the range operator, and "0....5" splits as 0, "...", .5. Comments are skipped,
// so a source holding only a comment is an empty block.
TEST(ScriptParser, ReadsConstantsAndTheirKinds) {
    expectTrees({
        {"12", "12"},
        {"0x1F", "31"},
        {"0x7FFFFFFF", "2147483647"},
        {"0x80000000", "2147483648f"},   // beyond a 32-bit integer: a float, never wrapped
        {"0xFFFFFFFF", "4294967295f"},
        {"0xFF1C374E", "4280039246f"},
        {"0x123456789", "4886718345f"},
        {"2147483647", "2147483647"},
        {"2147483648", "2147483648f"},   // does not fit: a float
        {"1.5", "1.5f"},
        {"1.", "1f"},
        {".5", "0.5f"},
        {"007", "7"},
        {"'single' + \"double\"", "(+ \"single\" \"double\")"},
        {"\"a\\tb\\n\\\"\\'\\\\\"", "\"a\tb\n\"'\\\""},
        {"'two\nlines'", "\"two\nlines\""},
        {"1...5", "(... 1 5)"},
        {"1.5...3", "(... 1.5f 3)"},   // a float, then the range operator
        {"0....5", "(... 0 0.5f)"},
        {"a...b", "(... a b)"},
        {"x = 1; // comment\n/* block\n comment */ y", "(block (= x 1) y)"},
        {"/**/x", "x"},
        {"", "(block)"},
        {"// only a comment", "(block)"},
    });
}

// Literals too big even for 64 bits still parse, as Floats no smaller than the given bound. The
// upper check allows a relative error of 1e-12. For the 400-digit case (bound 1e300) it adds
// INFINITY, so a value that overflows to infinity passes.
TEST(ScriptParser, LiteralsBeyondAnyIntegerAreFloats) {
    struct Case {
        std::string source;
        double atLeast;
    };
    const Case cases[] = {
        {"0xFFFFFFFFFFFFFFFF", 1.8446744073709552e19},
        {"0x1" + std::string(40, '0'), 1.4615016373309029e48},  // 16^40
        {std::string(400, '9'), 1e300},
    };
    for (const auto& c : cases) {
        // Only the first 24 characters go into the trace, so the 400-character source does not
        // flood the output.
        SCOPED_TRACE(c.source.substr(0, 24));
        const auto tree = ScriptParser().parseString(c.source);
        const auto& value = tree->root().value;
        ASSERT_TRUE(value.isFloat());
        EXPECT_GE(value.asFloat(), c.atLeast);
        EXPECT_LE(value.asFloat(), c.atLeast * (1 + 1e-12) + (c.atLeast >= 1e300 ? INFINITY : 0));
    }
}

// "%" binds tighter than "*", the bitwise operators bind tighter than comparison, and "<<" binds
// looser than "+". Assignments group to the right, and the other operators shown group to the
// left. Operator characters written without spaces lex as one run ("*-", "<-", "&&!"). After "+="
// and "=", however, "-" is still read as a prefix.
TEST(ScriptParser, BinaryPrioritiesRotateToTheLeft) {
    expectTrees({
        {"-2 * 3 + 1", "(+ (* (-pre 2) 3) 1)"},
        {"2 + 3 % 2", "(+ 2 (% 3 2))"},
        {"a * b % c", "(* a (% b c))"},    // "%" binds tighter than "*"
        {"a % b * c", "(* (% a b) c)"},
        {"5 - 2 - 1", "(- (- 5 2) 1)"},
        {"a / b / c", "(/ (/ a b) c)"},
        {"a = b = 1", "(= a (= b 1))"},    // assignments are right-associative
        {"a += b -= 2", "(+= a (-= b 2))"},
        {"1 & 3 == 1", "(== (& 1 3) 1)"},  // bitwise binds tighter than comparison
        {"a | b ^ c & d", "(& (^ (| a b) c) d)"},
        {"1 << 2 + 3", "(<< 1 (+ 2 3))"},
        {"a < b == c", "(== (< a b) c)"},
        {"a && b || c && d", "(|| (&& a b) (&& c d))"},
        {"0...n + 1", "(... 0 (+ n 1))"},
        {"x = a + b * c", "(= x (+ a (* b c)))"},
        {"a + b = c", "(= (+ a b) c)"},  // rotated: fails when evaluated
        {"a == (b = c)", "(== a (paren (= b c)))"},
        {"a*-1", "(*- a 1)"},            // operator runs: evaluated as an invalid operator
        {"x<-1", "(<- x 1)"},
        {"a&&!b", "(&&! a b)"},
        {"a * -1", "(* a (-pre 1))"},
        {"a && !b", "(&& a (!pre b))"},
        {"a+=-1", "(+= a (-pre 1))"},
        {"a =-1", "(= a (-pre 1))"},
    });
}

// The condition takes the whole operation to its left, even "a || b". A ternary in the else branch
// nests to the right, and the else branch extends over a following "+ 1".
TEST(ScriptParser, TernaryTakesTheLeftOperationIntoItsCondition) {
    expectTrees({
        {"x == 1 ? a : b", "(? (== x 1) a b)"},
        {"y = c ? a : b", "(= y (? c a b))"},
        {"a || b ? x : y", "(? (|| a b) x y)"},
        {"a + b * c ? x : y", "(? (+ a (* b c)) x y)"},
        {"a ? b : c ? d : e", "(? a b (? c d e))"},
        {"a ? b : c + 1", "(? a b (+ c 1))"},
    });
}

// A prefix operator applies to the leftmost operand of the binary chain, so "-a * b + c" negates
// only a. Field access and calls stay whole under it, so "-a.b" gives "(-pre (. a b))".
TEST(ScriptParser, PrefixOperatorsArePushedDownOntoTheLeftmostOperand) {
    expectTrees({
        {"-a + b", "(+ (-pre a) b)"},
        {"!a && b", "(&& (!pre a) b)"},
        {"-a * b", "(* (-pre a) b)"},
        {"-a.b", "(-pre (. a b))"},
        {"-f(x)", "(-pre (call f x))"},
        {"!c ? x : y", "(? (!pre c) x y)"},
        {"-a * b + c", "(+ (* (-pre a) b) c)"},
        {"!a = b", "(= (!pre a) b)"},
        {"++i * 2", "(* (++pre i) 2)"},
        {"~a & b", "(& (~pre a) b)"},
        {"-(a + b)", "(-pre (paren (+ a b)))"},
        {"- -a", "(-pre (-pre a))"},
    });
}

// Postfix access binds before any binary operator, and keywords after "." are plain field names.
// The trailing comma in "[1, 2,]" is accepted.
TEST(ScriptParser, PostfixAndAccessChains) {
    expectTrees({
        {"a.b.c(1, 2)[3]", "(index (call (. (. a b) c) 1 2) 3)"},
        {"f()()", "(call (call f))"},
        {"i++", "(++post i)"},
        {"a.b--", "(--post (. a b))"},
        {"a[i]++ + 1", "(+ (++post (index a i)) 1)"},
        {"x.if.var", "(. (. x if) var)"},  // keywords are field names after "."
        {"[1, 2,][0]", "(index [ 1 2 ] 0)"},
        {"{a: 1}.a", "(. { a:1 } a)"},
    });
}

// "{}" and braces holding only "name: value" pairs are objects, and braces holding statements
// ending in ";" are blocks. "{ {} }" is a block containing an empty object. Keywords such as
// default can be field names.
TEST(ScriptParser, BracesMakeObjectsOrBlocks) {
    expectTrees({
        {"{}", "{ }"},
        {"{ a: 1 }", "{ a:1 }"},
        {"{ a: 1, b: 'x', }", "{ a:1 b:\"x\" }"},
        {"{ default: 1 }", "{ default:1 }"},
        {"{ a; }", "(block a)"},
        {"{ a; b; }", "(block a b)"},
        {"{ a = 1; }", "(block (= a 1))"},
        {"{ {} }", "(block { })"},
        {"{ if (a) { b; } c; }", "(block (if a (block b) _) c)"},
    });
}

// Parentheses are optional around while and switch conditions, and when present they remain as a
// paren node. An if, by contrast, consumes its parentheses. A ";" before else is allowed. A case
// with no statements gives "(block)". if and switch can be used as values. Words that start no
// statement parse as identifiers.
TEST(ScriptParser, Statements) {
    expectTrees({
        {"var x", "(var x _)"},
        {"var x = 1 + 2", "(var x (+ 1 2))"},
        {"if (a) b", "(if a b _)"},
        {"if (a) b else c", "(if a b c)"},
        {"if (a) b; else c;", "(if a b c)"},
        {"if (a) b; c", "(block (if a b _) c)"},
        {"if (a) { b; } else { c; }", "(if a (block b) (block c))"},
        {"x = if (a) 1 else 2", "(= x (if a 1 2))"},
        {"while (i < 3) i++", "(while (paren (< i 3)) (++post i))"},
        {"while i < 3 { i++; }", "(while (< i 3) (block (++post i)))"},
        {"for (i in 0...3) trace(i)", "(for i (... 0 3) (call trace i))"},
        {"for (i in list) { break; continue; }", "(for i list (block break continue))"},
        {"function() { return; }", "(function _ [] (block (return _)))"},
        {"function f(a, ?b) return a + b", "(function f [a,?b] (return (+ a b)))"},
        {"function(x) x * 2", "(function _ [x] (* x 2))"},
        {"f = function() { }", "(= f (function _ [] { }))"},
        {"new a.b.C(1, x)", "(new a.b.C 1 x)"},
        {"new Point()", "(new Point)"},
        {"throw 'boom'", "(throw \"boom\")"},
        {"try f() catch (e : Dynamic) g(e)", "(try (call f) e (call g e))"},
        {"switch (x) { case 1, 2: a; b; case 3: c; default: d; }",
         "(switch (paren x) (case 1 2 : (block a b)) (case 3 : (block c)) (default (block d)))"},
        {"switch x { case 'a': }", "(switch x (case \"a\" : (block)) (default _))"},
        {"x = switch (y) { default: 1; } + 2", "(= x (+ (switch (paren y) (default (block 1))) 2))"},
        {"else + in", "(+ else in)"},  // words that start no statement are identifiers
    });
}

// The innermost value of for, while, if and block gets a yield. In a block only the last
// expression yields. A comma after the loop makes a plain array literal with no comprehension and
// no yield.
TEST(ScriptParser, ArrayComprehensionsYieldTheInnermostValue) {
    expectTrees({
        {"[for (i in 0...3) i * 2]", "(comprehension (for i (... 0 3) (yield (* i 2))))"},
        {"[for (i in a) if (i > 0) i]", "(comprehension (for i a (yield (if (> i 0) i _))))"},
        {"[for (i in a) if (c) i else 0]", "(comprehension (for i a (yield (if c i 0))))"},
        {"[for (i in a) for (j in b) { var k = i; k + j; }]",
         "(comprehension (for i a (for j b (block (var k i) (yield (+ k j))))))"},
        {"[while (i < 3) i++]", "(comprehension (while (paren (< i 3)) (yield (++post i))))"},
        {"[for (i in a) {}]", "(comprehension (for i a (yield { })))"},
        {"[for (i in a) i, 2]", "[ (for i a i) 2 ]"},
    });
}

// A statement ending in "}", whether a block, function body, object literal, switch or try, needs
// no ";" before the next statement.
TEST(ScriptParser, SemicolonRuleFollowsTheLastPart) {
    expectTrees({
        {"f = function() { } g = 1", "(block (= f (function _ [] { })) (= g 1))"},
        {"if (a) { b; } c", "(block (if a (block b) _) c)"},
        {"while (a) { b; } c", "(block (while (paren a) (block b)) c)"},
        {"var o = { a: 1 } o", "(block (var o { a:1 }) o)"},
        {"try { a; } catch (e : Dynamic) { b; } c", "(block (try (block a) e (block b)) c)"},
        {"x = {} y", "(block (= x { }) y)"},
        {"switch (a) { } b", "(block (switch (paren a) (default _)) b)"},
        {"return { } x", "(block (return { }) x)"},
    });
}

TEST(ScriptParser, SyntaxErrorsNameKindDetailAndPosition) {
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"{ a = 1 }", "Unexpected token \"}\" at line 1 (characters 8-8)"},
        {"x = y z", "Unexpected token \"z\" at line 1 (characters 6-6)"},
        {"var x : Int = 1;", "Unexpected token \":\" at line 1 (characters 6-6)"},
        {"function f(a : Int) {}", "Unexpected token \":\" at line 1 (characters 13-13)"},
        {"'a\\/b'", "Invalid character 47 at line 1 (characters 3-3)"},
        {"'\\u0041'", "Invalid character 117 at line 1 (characters 2-2)"},
        {"a..b", "Invalid character 46 at line 1 (characters 2-2)"},
        {"1..2", "Invalid character 46 at line 1 (characters 2-2)"},
        {"1.2.3", "Unexpected token \"0.3\" at line 1 (characters 3-4)"},   // 1.2, then .3
        {"0x", "Invalid character 120 at line 1 (characters 1-1)"},
        {"a # b", "Invalid character 35 at line 1 (characters 2-2)"},
        {"x = \"caf\xC3\xA9\" + \xC3\xA9", "Invalid character 233 at line 1 (characters 13-13)"},
        {"'\xC3\xA9t\xC3\xA9'\n\xE2\x82\xAC = ", "Invalid character 8364 at line 2 (characters 6-6)"},
        {"x = '\xE6\x97\xA5\xE6\x9C\xAC' y", "Unexpected token \"y\" at line 1 (characters 9-9)"},
        {"a\n\n  'open", "Unterminated string at line 3 (characters 5-5)"},
        {"'ends in escape\\", "Unterminated string at line 1 (characters 0-0)"},
        {"a /* never closed", "Unterminated comment at line 1 (characters 2-2)"},
        {"/*/", "Unterminated comment at line 1 (characters 0-0)"},
        {"f(", "Unexpected token \"<eof>\" at line 1 (characters 2-2)"},
        {"f(1,)", "Unexpected token \")\" at line 1 (characters 4-4)"},
        {"()", "Unexpected token \")\" at line 1 (characters 1-1)"},
        {";", "Unexpected token \";\" at line 1 (characters 0-0)"},
        {"a;;", "Unexpected token \";\" at line 1 (characters 2-2)"},
        {"[1 2]", "Unexpected token \"2\" at line 1 (characters 3-3)"},
        {"[1 0x1F]", "Unexpected token \"31\" at line 1 (characters 3-6)"},
        {"[1 2.50]", "Unexpected token \"2.5\" at line 1 (characters 3-6)"},
        {"f('a' 'b c')", "Unexpected token \"b c\" at line 1 (characters 6-10)"},
        {"{ a: 1 b: 2 }", "Unexpected token \"b\" at line 1 (characters 7-7)"},
        {"!!a", "Unexpected token \"!!\" at line 1 (characters 0-1)"},
        {"a === b", "Unexpected token \"=\" at line 1 (characters 4-4)"},
        {"(a)++", "Unexpected token \"++\" at line 1 (characters 3-4)"},
        {"if a b", "Unexpected token \"a\" at line 1 (characters 3-3)"},
        {"if (a) b;; else c", "Unexpected token \";\" at line 1 (characters 9-9)"},
        {"for (i of a) b", "Unexpected token \"of\" at line 1 (characters 7-8)"},
        {"try a catch (e) b", "Unexpected token \")\" at line 1 (characters 14-14)"},
        {"try a catch (e : Int) b", "Unexpected token \"Int\" at line 1 (characters 17-19)"},
        {"switch (a) { default: 1; default: 2; }", "Unexpected token \"default\" at line 1 (characters 25-31)"},
        {"switch (a) { case 1: f() }", "Unexpected token \"}\" at line 1 (characters 25-25)"},
        {"switch (a) { x; }", "Unexpected token \"x\" at line 1 (characters 13-13)"},
        {"new a.b", "Unexpected token \"<eof>\" at line 1 (characters 7-7)"},
        {"function (a,) 1", "Unexpected token \")\" at line 1 (characters 12-12)"},
        {"return", "Unexpected token \"<eof>\" at line 1 (characters 6-6)"},
        {"{ \"a\": 1 }", "Unexpected token \":\" at line 1 (characters 5-5)"},
        {"while (a) (b)", "Unexpected token \"<eof>\" at line 1 (characters 13-13)"},
    };
    // Every case runs even after a mismatch, with the source in the trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(syntaxError(c.source), c.error);
    }
}

TEST(ScriptParser, ErrorsCarryKindDetailAndOffsets) {
    try {
        ScriptParser().parseString("a = 1;\nb = a *");
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::UnexpectedToken);
        EXPECT_EQ(e.detail(), "<eof>");
        EXPECT_EQ(e.pmin(), 14u);
        EXPECT_EQ(e.pmax(), 14u);
        EXPECT_EQ(e.line(), 2);
    }
}

// Offsets are "x"=0, "f"=4, ")"=12, "-"=16, "z"=19. pmax is inclusive and stops before the ";".
// The sum starts where its left operand starts.
TEST(ScriptParser, NodesRecordTheirCharacterRange) {
    auto tree = ScriptParser().parseString("x = foo(1, 2) + -y.z;");
    const ScriptNode& assign = tree->root();
    EXPECT_EQ(assign.pmin, 0u);
    EXPECT_EQ(assign.pmax, 19u);
    const ScriptNode& sum = *assign.child(1);
    EXPECT_EQ(sum.pmin, 4u);
    const ScriptNode& call = *sum.child(0);
    EXPECT_EQ(call.pmin, 4u);
    EXPECT_EQ(call.pmax, 12u);
    const ScriptNode& negation = *sum.child(1);
    EXPECT_EQ(negation.pmin, 16u);
    EXPECT_EQ(negation.pmax, 19u);
}

// Each source nests maxNesting + 10 levels deep through parentheses, arrays, a binary chain,
// prefix "-" or nested ifs. The field, call and postfix chains are 100000 long, far beyond the
// limit. All of them must report TooDeeplyNested instead of overflowing the stack.
TEST(ScriptParser, NestingBeyondTheLimitIsASyntaxErrorNotACrash) {
    const int n = ScriptParser::maxNesting + 10;
    const std::string cases[] = {
        std::string(n, '(') + "1" + std::string(n, ')'),
        std::string(n, '[') + std::string(n, ']'),
        [&] {
            std::string s = "1";
            // A left-grouping chain of "+" also counts toward the nesting limit.
            for (int i = 0; i < n; ++i) s += " + 1";
            return s;
        }(),
        [&] {
            std::string s = "a";
            for (int i = 0; i < 100000; ++i) s += ".b";
            return s;
        }(),
        [&] {
            std::string s = "f";
            for (int i = 0; i < 100000; ++i) s += "()";
            return s;
        }(),
        [&] {
            std::string s = "x";
            for (int i = 0; i < 100000; ++i) s += " ++";
            // Repeated postfix "++" is expected to hit the nesting limit as well.
            return s;
        }(),
        [&] {
            std::string s;
            for (int i = 0; i < n; ++i) s += "- ";
            return s + "x";
        }(),
        [&] {
            std::string s;
            for (int i = 0; i < n; ++i) s += "if (a) ";
            return s + "b";
        }(),
    };
    for (const auto& source : cases) {
        SCOPED_TRACE(source.substr(0, 40));
        try {
            ScriptParser().parseString(source);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.kind(), ScriptError::Kind::TooDeeplyNested) << e.text();
        }
    }
    // Just inside the limit parses.
    const int inside = ScriptParser::maxNesting - 2;
    // Two levels under the limit leave a margin, because a parenthesised constant may count a
    // level more than its parentheses.
    EXPECT_NO_THROW(ScriptParser().parseString(std::string(inside, '(') + "1" + std::string(inside, ')')));
}
