/*
 * Tests the tolerant reader RelaxedJson on five things: inputs it accepts, written as the treeText
 * of the resulting value; float overflow and underflow; an object of 40 fields with a repeated
 * key; its exact error messages, each ending in the line of the failure; and its depth limit
 * kMaxDepth. relaxedParseError turns success and failure alike into a string. A wrongly accepted
 * input therefore shows its tree in the failed comparison instead of escaping as an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ValueTreeText.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/RelaxedJson.hpp"

using platform::core::Error;
using platform::core::Value;
using platform::formats::RelaxedJson;
using test_support::treeText;
using namespace std::string_literals;

namespace {

// One accepting case; tree writes Floats as f(...) and lists keys in the order they first appear.
struct Accepted {
    std::string input;
    std::string tree;  // treeText of the expected value
};

std::string relaxedParseError(const std::string& input) {
    try {
        Value v = RelaxedJson::parse(input);
        return "accepted as " + treeText(v);
    } catch (const Error& e) {
        return e.text();
    }
}

}  // namespace

// A bare word becomes true, false or null only in exactly that spelling. It becomes an Int only as
// an optional '-' and decimal digits, and a Float only with one '.' followed by digits, so 5.
// stays a string. Other words, such as 1e5, NaN or 0x10, stay strings. Leading zeros are dropped,
// as 007 shows, and 1,5 gives two numbers because the comma separates them.
TEST(RelaxedJson, AcceptsTolerantInput) {
    const Accepted cases[] = {
        // Strict JSON.
        {R"({"a": 1, "b": [true, false, null], "c": "x"})", R"({"a":1,"b":[true,false,null],"c":"x"})"},
        // Keys bare or quoted, strings in either quote.
        {R"({a: 'one', "b": "two", 'c': 'say "hi"', d: "it's"})",
         R"({"a":"one","b":"two","c":"say \"hi\"","d":"it's"})"},
        {R"({'key with spaces': 1, "": 2})", R"({"key with spaces":1,"":2})"},
        {"{1: a, true: b, null: c}", R"({"1":"a","true":"b","null":"c"})"},
        // Comments.
        {"// heading\n{a: 1 // to the end of the line\n /* a block\n over lines */ b: 2}/* after */",
         R"({"a":1,"b":2})"},
        {"[1/**/2 /* * / */ 3]", "[1,2,3]"},
        {"{a: '// not a comment', b: \"/* nor this */\"}", R"({"a":"// not a comment","b":"/* nor this */"})"},
        // Commas optional, extra commas ignored.
        {"{a: 1 b: 2\n c: 3}", R"({"a":1,"b":2,"c":3})"},
        {"[1 2\n3]", "[1,2,3]"},
        {"[,1,,2,,]", "[1,2]"},
        {"{,a: 1,, b: 2,}", R"({"a":1,"b":2})"},
        {"[,,,]", "[]"},
        // Bare words of each kind.
        {"[true false null True NULL]", R"([true,false,null,"True","NULL"])"},
        {"[0 -0 42 -42 007 2147483647 -2147483648]", "[0,0,42,-42,7,2147483647,-2147483648]"},
        {"[1.5 -0.25 .5 -.5 10.0 0.1]", "[f(1.5),f(-0.25),f(0.5),f(-0.5),f(10),f(0.1)]"},
        {"[1e5 1E5 5. - -- +1 0x10 1.2.3 NaN Infinity 1,5 abc hello-world]",
         R"(["1e5","1E5","5.","-","--","+1","0x10","1.2.3","NaN","Infinity",1,5,"abc","hello-world"])"},
        // Int and Float are kept apart.
        {"[1, 1.0, -3, -3.0]", "[1,f(1),-3,f(-3)]"},
        // Integers beyond 32 bits become Floats rather than wrapping.
        {"[2147483648 -2147483649 4294967297 99999999999999999999 0000000000000000000012]",
         "[f(2147483648),f(-2147483649),f(4294967297),f(1e+20),12]"},
        // What ends a bare word: space, structural symbols, comment starts; not quotes or single slashes.
        {"{path: assets/gui/font.png, rate:60}", R"({"path":"assets/gui/font.png","rate":60})"},
        {"[a//comment\nb c/*x*/d don't]", R"(["a","b","c","d","don't"])"},
        {"{k:v}", R"({"k":"v"})"},
        {"[a\tb\rc\fd\ve]", R"(["a","b","c","d","e"])"},
        // Escapes.
        {R"(["a\"b\\c\/d", 'it\'s', "\n\t\r", "\b\f"])", "[\"a\\\"b\\\\c/d\",\"it's\",\"\\n\\t\\r\",\"\b\f\"]"},
        {R"("\u0041\u00e9\u20AC\ud83d\ude00")", "\"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {R"(["\ud800x", "\udc00", "\ud800\u0041"])", "[\"\xEF\xBF\xBDx\",\"\xEF\xBF\xBD\",\"\xEF\xBF\xBD" "A\"]"},
        // A line break inside quotes belongs to the text.
        {"'two\nlines'", R"("two\nlines")"},
        // Nesting.
        {"{a: [1, {b: [[]], c: {}}], d: {e: {f: null}}}", R"({"a":[1,{"b":[[]],"c":{}}],"d":{"e":{"f":null}}})"},
        // Any value at the top.
        {"hello", R"("hello")"},
        {" 12 ", "12"},
        {"'text' // trailing comment", R"("text")"},
        // A repeated key keeps its first place and takes the last value.
        {"{a: 1, b: 2, a: 3}", R"({"a":3,"b":2})"},
        // A byte order mark at the start, Windows line ends.
        {"\xEF\xBB\xBF{a: 1}", R"({"a":1})"},
        {"{\r\n  a: 1,\r\n  b: [2]\r\n}\r\n", R"({"a":1,"b":[2]})"},
    };
    // Failures are recorded and skipped so the remaining cases still run.
    for (const auto& c : cases) {
        Value v;
        try {
            v = RelaxedJson::parse(c.input);
        } catch (const Error& e) {
            ADD_FAILURE() << "input: " << c.input << "\nerror: " << e.text();
            continue;
        }
        EXPECT_EQ(treeText(v), c.tree) << "input: " << c.input;
    }
}

// 1 followed by 400 zeros is beyond any double and gives +infinity, and the negative one gives
// -infinity. 0. followed by 400 zeros and a 1 lies below the smallest double, so it gives 0.0,
// still a Float.
TEST(RelaxedJson, HugeAndTinyFloatsSaturate) {
    Value v = RelaxedJson::parse("[1" + std::string(400, '0') + ", -1" + std::string(400, '0') + ".5, 0." +
                                 std::string(400, '0') + "1]");
    EXPECT_EQ(v[0].asFloat(), INFINITY);
    EXPECT_EQ(v[1].asFloat(), -INFINITY);
    EXPECT_TRUE(v[2].isFloat());
    EXPECT_EQ(v[2].asFloat(), 0.0);
}

TEST(RelaxedJson, ObjectsWithManyFieldsKeepOrderAndLookups) {
    // Fields k0 to k39 carry the values 0 to 39, and then k7 appears once more.
    std::string text = "{";
    for (int i = 0; i < 40; ++i) {
        const std::string number = std::to_string(i);
        text.append("k").append(number).append(": ").append(number).append(" ");
    }
    text += "k7: 'again'}";
    Value v = RelaxedJson::parse(text);
    // The repeat adds no field: the count stays 40, k7 keeps index 7 in fields(), and get returns
    // the later 'again'.
    ASSERT_EQ(v.size(), 40u);
    EXPECT_EQ(v.asObject()->fields()[7].first, "k7");
    EXPECT_EQ(v.get("k7").asText(), "again");
    EXPECT_EQ(v.get("k39").asInt(), 39);
}

TEST(RelaxedJson, RejectsWithExactTexts) {
    const std::pair<std::string, std::string> cases[] = {
        // The three texts of the format, with the line of the failure.
        {"{a: 1", "Unexpected end of file. Expected '}' on line 1"},
        {"{\n  a: 1,\n  b: 2\n", "Unexpected end of file. Expected '}' on line 4"},
        {"{a", "Unexpected end of file. Expected '}' on line 1"},
        {"{a:\n", "Unexpected end of file. Expected '}' on line 2"},
        {"{a: [1, 2]", "Unexpected end of file. Expected '}' on line 1"},
        {"[1,\n2", "Unexpected end of file. Expected ']' on line 2"},
        {"[{a: 1}\n// comment\n", "Unexpected end of file. Expected ']' on line 3"},
        {"{\n\n  a 1}", "Expected ':' but got '1' instead. on line 3"},
        {"{a \"b c\"}", "Expected ':' but got 'b c' instead. on line 1"},
        {"{a\n}", "Expected ':' but got '}' instead. on line 2"},
        {"{a, b: 1}", "Expected ':' but got ',' instead. on line 1"},
        {"{a [1]}", "Expected ':' but got '[' instead. on line 1"},
        // Other malformed input.
        {"", "Unexpected end of file. Expected a value on line 1"},
        {"  // only a comment\n", "Unexpected end of file. Expected a value on line 2"},
        {"{a: }", "Expected a value but got '}' instead. on line 1"},
        {"{a: , b: 1}", "Expected a value but got ',' instead. on line 1"},
        {"{a: :}", "Expected a value but got ':' instead. on line 1"},
        {"]", "Expected a value but got ']' instead. on line 1"},
        {"{a: 1 b: 2 : 3}", "Expected a key or '}' but got ':' instead. on line 1"},
        {"{[1]: 2}", "Expected a key or '}' but got '[' instead. on line 1"},
        {"{a: 1]", "Expected a key or '}' but got ']' instead. on line 1"},
        {"[1\n}", "Expected a value or ']' but got '}' instead. on line 2"},
        {"[a: 1]", "Expected a value or ']' but got ':' instead. on line 1"},
        {"{} {}", "Expected the end of the document but got '{' instead. on line 1"},
        {"[1]\n\nnext", "Expected the end of the document but got 'next' instead. on line 3"},
        {"1,", "Expected the end of the document but got ',' instead. on line 1"},
        {"[\n'abc\n", "Unterminated string on line 2"},
        {"{a: \"b\\\"}", "Unterminated string on line 1"},
        {"\"ends in a backslash\\", "Unterminated string on line 1"},
        {"[1 /* open\n\n", "Unterminated comment on line 1"},
        {"[1 /*/ ]", "Unterminated comment on line 1"},
        {"'a\\qb'", "Invalid escape sequence '\\q' on line 1"},
        {"\n'\\x41'", "Invalid escape sequence '\\x' on line 2"},
        {"'\\u12G4'", "Invalid \\u escape: expected four hexadecimal digits on line 1"},
        {"'\\u12'", "Invalid \\u escape: expected four hexadecimal digits on line 1"},
        {"'\\u12", "Invalid \\u escape: expected four hexadecimal digits on line 1"},
        // Bytes that would cut or garble the message where it is shown are written out.
        {"{a \0b: 1}"s, "Expected ':' but got '\\x00b' instead. on line 1"},
        {"[1]\n\n\0"s, "Expected the end of the document but got '\\x00' instead. on line 3"},
        {"{a \x01\xFF\x7F\xC2\x85\xC3\xA9}",
         "Expected ':' but got '\\x01\\xFF\\x7F\\xC2\\x85\xC3\xA9' instead. on line 1"},
        {"{a 'two\nlines'}", "Expected ':' but got 'two\\x0Alines' instead. on line 1"},
        {"'\\\0'"s, "Invalid escape sequence '\\\\x00' on line 1"},
        {"'\\\xC3\xA9'", "Invalid escape sequence '\\\xC3\xA9' on line 1"},
    };
    // Each case compares the complete message, not a prefix.
    for (const auto& [input, expected] : cases) EXPECT_EQ(relaxedParseError(input), expected) << "input: " << input;
}

TEST(RelaxedJson, LimitsNesting) {
    const int limit = RelaxedJson::kMaxDepth;
    // Exactly kMaxDepth nested arrays must parse; the walk counts them by going into element 0
    // until a value is not an array.
    std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    Value v = RelaxedJson::parse(deepest);
    int depth = 0;
    for (Value cur = v; cur.isArray(); cur = cur[0]) ++depth;
    EXPECT_EQ(depth, limit);

    // One level more than the limit is refused with the line of the failure.
    EXPECT_EQ(relaxedParseError(std::string(limit + 1, '[') + std::string(limit + 1, ']')),
              "Nesting deeper than 512 levels on line 1");
    EXPECT_EQ(relaxedParseError("\n" + std::string(100000, '[')), "Nesting deeper than 512 levels on line 2");
    std::string objects;
    // Each {a: opens an object whose value is the next object, so depth grows by one per piece
    // just as with brackets.
    for (int i = 0; i < 100000; ++i) objects += "{a:";
    EXPECT_EQ(relaxedParseError(objects), "Nesting deeper than 512 levels on line 1");
}
