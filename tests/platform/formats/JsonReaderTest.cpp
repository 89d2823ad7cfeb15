/*
 * Checks the strict JSON reader three ways: inputs it must accept, compared through the treeText
 * rendering of the resulting value; inputs it must refuse, compared on the full error text or only
 * on its leading position; and the depth limit kMaxDepth. parseError folds success and failure
 * into one string. An input that is wrongly accepted therefore shows its tree in the failed
 * comparison instead of escaping as an exception. Expected texts write Floats as f(...) and keep
 * object keys in the order they first appear in the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "ValueTreeText.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/JsonReader.hpp"

using platform::core::Error;
using platform::core::Value;
using platform::formats::JsonReader;
using test_support::treeText;

namespace {

// Only Error is caught; any other exception leaves the test and fails it.
std::string parseError(const std::string& input) {
    try {
        Value v = JsonReader::parse(input);
        return "accepted as " + treeText(v);
    } catch (const Error& e) {
        return e.text();
    }
}

}  // namespace

// Each pair is an input and the treeText it must give. The spelling decides the kind: 1 stays an
// Int while 1.0 and 1e2 become Floats, and -0 is the Int 0. A repeated key keeps the place of its
// first appearance and takes the last value, as the "a" case shows.
TEST(JsonReader, ReadsStrictJson) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"b": [true, false, null], "a": "x\u00e9\n", "c": {}})", "{\"b\":[true,false,null],\"a\":\"x\xC3\xA9\\n\",\"c\":{}}"},
        {"[1, 1.0, -0, -2147483648, 2147483647, 1e2, 0.5]", "[1,f(1),0,-2147483648,2147483647,f(100),f(0.5)]"},
        // Integers beyond 32 bits (signed, unsigned, beyond 64 bits) become Floats.
        {"[2147483648, -2147483649, 4294967296, 18446744073709551615, 18446744073709551616]",
         "[f(2147483648),f(-2147483649),f(4294967296),f(18446744073709551616),f(18446744073709551616)]"},
        {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
        {" \r\n\t12 ", "12"},
        {"{\"a\": 1, \"b\": 2, \"a\": [3]}", R"({"a":[3],"b":2})"},
        {R"({"JOY_LT": 4, "AXIS_TIMEOUT": 0.3, "deep": [[{"x": [null]}]]})",
         R"({"JOY_LT":4,"AXIS_TIMEOUT":f(0.3),"deep":[[{"x":[null]}]]})"},
    };
    for (const auto& [input, tree] : cases) {
        Value v;
        // A failing case is reported and skipped with continue, so the remaining inputs still run
        // and the default v is never compared.
        try {
            v = JsonReader::parse(input);
        } catch (const Error& e) {
            ADD_FAILURE() << "input: " << input << "\nerror: " << e.text();
            continue;
        }
        EXPECT_EQ(treeText(v), tree) << "input: " << input;
    }
}

// Columns count from 1 at the first byte of a line, and the end of input sits one past the last
// byte: in "\n  [1, 2" the second line holds seven bytes, so the missing ']' is reported at column
// 8.
TEST(JsonReader, RejectsWithPosition) {
    // The full texts for some cases; for the others the position, which is what users act on.
    const std::pair<std::string, std::string> texts[] = {
        {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
             "expected '[', '{', or a literal"},
        {"\n  [1, 2", "parse error at line 2, column 8: syntax error while parsing array - unexpected end of input; "
                      "expected ']'"},
        // A zero byte is named as one, not taken for the end of the text.
        {std::string("[1\0]", 4), "parse error at line 1, column 3: syntax error while parsing array - unexpected "
                                  "zero byte; expected ']'"},
        {std::string("\0", 1), "parse error at line 1, column 1: syntax error while parsing value - unexpected zero "
                               "byte; expected '[', '{', or a literal"},
        {std::string("[1,\n\0]", 6), "parse error at line 2, column 1: syntax error while parsing value - "
                                      "unexpected zero byte; expected '[', '{', or a literal"},
        // Bytes of the document that are not text show as "\xNN"; UTF-8 text stays as it is.
        {"\"\xff\"", "parse error at line 1, column 2: syntax error while parsing value - invalid string: "
                     "ill-formed UTF-8 byte; last read: '\"\\xFF'"},
        {"[\xff]", "parse error at line 1, column 2: syntax error while parsing value - invalid literal; "
                   "last read: '[\\xFF'"},
        {"[\"\xC3\xA9\x01\"]", "parse error at line 1, column 5: syntax error while parsing value - invalid string: "
                              "control character U+0001 (SOH) must be escaped to \\u0001; last read: "
                              "'\"\xC3\xA9<U+0001>'"},
    };
    for (const auto& [input, text] : texts) EXPECT_EQ(parseError(input), text) << "input: " << input;
    const std::pair<std::string, std::string> cases[] = {
        {"{\"a\": 1 // note\n}", "parse error at line 1, column 9: "},
        {"{'a': 1}", "parse error at line 1, column 2: "},
        {"{a: 1}", "parse error at line 1, column 2: "},
        {"[1,]", "parse error at line 1, column 4: "},
        {"{\"a\": 1,}", "parse error at line 1, column 9: "},
        {"[1] x", "parse error at line 1, column 5: "},
        // A zero byte ends no document: after the value, before it, or inside a string.
        {std::string("[1]\0garbage", 11), "parse error at line 1, column 4: syntax error - unexpected zero byte"},
        {std::string("{}\n \0", 5), "parse error at line 2, column 2: "},
        {std::string("\0[1]", 4), "parse error at line 1, column 1: "},
        {std::string("[\"a\0b\"]", 7), "parse error at line 1, column 4: "},
        {"[01]", "parse error at line 1, column 3: "},
        {"[1e999]", "parse error at line 1, column 6: number overflow"},
        {"\n\n" + std::string(600, '['), "parse error at line 3, column 513: nesting deeper than 512 levels"},
    };
    // substr keeps at most prefix.size() bytes, so only the start of the error is compared; an
    // error shorter than the prefix cannot match it.
    for (const auto& [input, prefix] : cases) {
        std::string error = parseError(input);
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << "input: " << input << "\nerror: " << error;
    }
}

// Exactly kMaxDepth levels still parse; the walk goes into element 0 of each array and stops at
// the first value that is not an array, so depth counts the nested arrays.
TEST(JsonReader, LimitsNesting) {
    const int limit = JsonReader::kMaxDepth;
    Value v = JsonReader::parse(std::string(limit, '[') + std::string(limit, ']'));
    int depth = 0;
    for (Value cur = v; cur.isArray(); cur = cur[0]) ++depth;
    EXPECT_EQ(depth, limit);

    std::string objects;
    // Each {"a": piece is five bytes and opens one level, so the 513th object starts at column 512
    // * 5 + 1 = 2561, where the error is reported.
    for (int i = 0; i < 100000; ++i) objects += R"({"a":)";
    EXPECT_EQ(parseError(objects), "parse error at line 1, column 2561: nesting deeper than 512 levels");
    // Brackets inside strings do not count as nesting.
    std::string text = "[\"" + std::string(1000, '[') + "\\\"{\"," + std::string(limit, '[');
    EXPECT_EQ(parseError(text), "parse error at line 1, column " + std::to_string(1007 + limit) +
                                    ": nesting deeper than 512 levels");
}
