/*
 * Tests the TextTools byte-string helpers. Trimming removes space and characters 9 to 13. split
 * and join use delimiters of any length, and split keeps empty pieces. replace never searches text
 * it has inserted, case changes touch ASCII letters only, padding never truncates, and prefix and
 * suffix checks compare bytes. For each non-empty delimiter, join must rebuild the text that split
 * took apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TextTools.hpp"

using platform::core::TextTools;

namespace {

struct TrimCase {
    std::string text;
    std::string trimmed, left, right;
};

// \xA0, \x1F and \x0E fall outside 9 to 13 and space, so every trim variant leaves them in place.
TEST(TextToolsTrim, RemovesCharactersNineToThirteenAndSpace) {
    const std::vector<TrimCase> cases = {
        {"", "", "", ""},
        {"x", "x", "x", "x"},
        {" \t\n\v\f\r", "", "", ""},
        {"\t -log\r", "-log", "-log\r", "\t -log"},
        {"a b", "a b", "a b", "a b"},
        {" a \n b ", "a \n b", "a \n b ", " a \n b"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // not white space
        {"\x1Fx\x0E", "\x1Fx\x0E", "\x1Fx\x0E", "\x1Fx\x0E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextTools::trim(c.text), c.trimmed) << "\"" << c.text << "\"";
        EXPECT_EQ(TextTools::ltrim(c.text), c.left) << "\"" << c.text << "\"";
        EXPECT_EQ(TextTools::rtrim(c.text), c.right) << "\"" << c.text << "\"";
    }
}

struct SplitCase {
    std::string text;
    std::string delimiter;
    std::vector<std::string> pieces;
};

// "aaa" at "aa": the first delimiter takes bytes 0 and 1, which leaves "" before it and "a" after
// it. Matches never overlap, and an empty delimiter returns the whole text as one piece.
TEST(TextToolsSplit, KeepsEmptyPieces) {
    const std::vector<SplitCase> cases = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {",a", ",", {"", "a"}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"-log\r\n -windowed \r\n", "\n", {"-log\r", " -windowed \r", ""}},
        {"a<>b<><>", "<>", {"a", "b", "", ""}},
        {"aaa", "aa", {"", "a"}},
        {"a,b", "", {"a,b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextTools::split(c.text, c.delimiter), c.pieces) << "\"" << c.text << "\" at \"" << c.delimiter << "\"";
        if (!c.delimiter.empty()) {
            EXPECT_EQ(TextTools::join(c.pieces, c.delimiter), c.text);
        }
    }
}

TEST(TextToolsJoin, PutsTheSeparatorBetweenPiecesOnly) {
    EXPECT_EQ(TextTools::join({}, ","), "");
    EXPECT_EQ(TextTools::join({"x"}, ","), "x");
    EXPECT_EQ(TextTools::join({"x", "1", "y"}, ","), "x,1,y");
}

struct TextReplaceCase {
    std::string text, search, replacement, expected;
};

// "aaa" with "aa" becomes "ba": the scan goes left to right and replaces bytes 0 and 1, and the
// single remaining "a" is too short to match. An empty search string leaves the text unchanged.
TEST(TextToolsReplace, ReplacesEveryOccurrenceLeftToRight) {
    const std::vector<TextReplaceCase> cases = {
        {"a.b.c", ".", "", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"abab", "ab", "abab", "abababab"},  // replaced text is not searched again
        {"<N>x<N>", "<N>", "\n", "\nx\n"},
        {"none", "x", "y", "none"},
        {"text", "", "y", "text"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextTools::replace(c.text, c.search, c.replacement), c.expected) << c.text;
}

TEST(TextToolsCase, ConvertsAsciiLettersOnly) {
    EXPECT_EQ(TextTools::toUpperAscii("#hint_door_name 1z"), "#HINT_DOOR_NAME 1Z");
    // '@', '[', '`' and '{' sit just outside the ASCII letter ranges, so they show that only A to
    // Z and a to z change.
    EXPECT_EQ(TextTools::toLowerAscii("TKey@[`{"), "tkey@[`{");
    // "é" (C3 A9) and "É" (C3 89) are left alone byte for byte.
    EXPECT_EQ(TextTools::toUpperAscii("h\xC3\xA9llo"), "H\xC3\xA9LLO");
    EXPECT_EQ(TextTools::toLowerAscii("H\xC3\x89LLO"), "h\xC3\x89llo");
}

// Fill is added until the length is reached, rpad fills with spaces by default, and an input
// already at or over the length comes back whole.
TEST(TextToolsPad, AddsFillUntilTheLengthAndNeverCuts) {
    EXPECT_EQ(TextTools::lpad("7", 2, '0'), "07");
    EXPECT_EQ(TextTools::lpad("11", 2, '0'), "11");
    EXPECT_EQ(TextTools::lpad("2024", 2, '0'), "2024");
    EXPECT_EQ(TextTools::lpad("", 3, '0'), "000");
    EXPECT_EQ(TextTools::rpad("runGC()", 14), "runGC()       ");
    EXPECT_EQ(TextTools::rpad("Pre-boot init", 14), "Pre-boot init ");
    EXPECT_EQ(TextTools::rpad("A label longer than 14", 14), "A label longer than 14");
    EXPECT_EQ(TextTools::rpad("12.5kb", 10, '.'), "12.5kb....");
}

// The comparison is byte for byte and case-sensitive, and an empty prefix always matches.
TEST(TextToolsAffixes, ComparesBytes) {
    EXPECT_TRUE(TextTools::startsWith("assets/sfx/door", "assets/sfx/"));
    EXPECT_FALSE(TextTools::startsWith("assets/sf", "assets/sfx/"));
    EXPECT_TRUE(TextTools::startsWith("x", ""));
    EXPECT_TRUE(TextTools::endsWith("map.tmx", ".tmx"));
    EXPECT_FALSE(TextTools::endsWith("map.tmx", ".TMX"));
}

}  // namespace
