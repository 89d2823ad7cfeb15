/*
 * Tests the Regex wrapper. Bad patterns or options raise Error with a fixed message prefix.
 * search, matchAt and searchAll report byte positions and optional groups, replaceAll expands $
 * references, and split keeps empty pieces. An invalid UTF-8 subject raises Error. Subjects are
 * UTF-8: "." and the empty-match steps move over whole code points, while \w matches ASCII only.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/Regex.hpp"

using platform::core::Error;
using platform::core::Regex;

namespace {

// In these cases only the letters i, m and s are accepted as options, and "g" or "q" fail just as
// a broken pattern does.
TEST(RegexCompile, BadPatternsAndOptionsRaiseAClearError) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(", ""}, {"[a-", ""}, {"a{2,1}", ""}, {"*", ""}, {"ok", "g"}, {"ok", "iq"},
    };
    for (const auto& [pattern, options] : cases) {
        try {
            Regex re(pattern, options);
            ADD_FAILURE() << "no error for " << pattern << " / " << options;
        } catch (const Error& e) {
            // rfind(prefix, 0) == 0 tests for a prefix, so the message must start with the quoted
            // pattern and may add any detail after the colon.
            EXPECT_EQ(e.text().rfind("Invalid regular expression \"" + pattern + "\": ", 0), 0u) << e.text();
        }
    }
    EXPECT_NO_THROW(Regex("ok", "ims"));
}

struct MatchCase {
    std::string pattern, options, subject;
    bool matches;
};

TEST(RegexSearch, MatchesAnywhereUnlessThePatternAnchors) {
    const std::vector<MatchCase> cases = {
        {"^-?[0-9]+$", "", "12", true},
        {"^-?[0-9]+$", "", "-3", true},
        {"^-?[0-9]+$", "", "1.5", false},
        {"^-?[0-9]+$", "", "12a", false},
        {"^-?[0-9]+$", "", "", false},
        {"^-?[0-9]+\\.[0-9]+$", "", "-1.25", true},
        {"b", "", "abc", true},
        {"hello", "", "HeLLo", false},
        {"hello", "i", "HeLLo", true},
        {"^b$", "", "a\nb\nc", false},
        {"^b$", "m", "a\nb\nc", true},
        {"a.c", "", "a\nc", false},
        {"a.c", "s", "a\nc", true},
        {"^.$", "", "\xC3\xA9", true},         // one code point, two bytes
        {"^\\w+$", "", "stra\xC3\x9F" "e", false},  // \w stays ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(Regex(c.pattern, c.options).matches(c.subject), c.matches) << c.pattern << " on " << c.subject;
}

TEST(RegexSearch, ReportsPositionAndGroups) {
    Regex re("(\\d+)-(x)?(\\d+)");
    // Trace: the first match is "12-34" from byte 3 to byte 8. The optional (x) took no part, so
    // it is nullopt, and both group(2) and the out-of-range group(9) read as "".
    auto m = re.search("id 12-34 and 5-6");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->position, 3u);
    EXPECT_EQ(m->end, 8u);
    ASSERT_EQ(m->groups.size(), 4u);
    EXPECT_EQ(m->groups[0], std::optional<std::string>("12-34"));
    EXPECT_EQ(m->groups[1], std::optional<std::string>("12"));
    EXPECT_EQ(m->groups[2], std::nullopt);  // took no part
    EXPECT_EQ(m->groups[3], std::optional<std::string>("34"));
    EXPECT_EQ(m->group(2), "");
    EXPECT_EQ(m->group(9), "");
    EXPECT_EQ(re.groupCount(), 3u);

    // From byte 8 the next match is "5-6" at byte 13. The subject is 16 bytes long, so starts at
    // 17 or 100 find nothing and do not throw.
    auto next = re.search("id 12-34 and 5-6", m->end);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->group(0), "5-6");
    EXPECT_FALSE(re.search("id 12-34 and 5-6", 17));
    EXPECT_FALSE(re.search("abc", 100));
}

// matchAt tries only the given offset: "a" at 0 fails, "bb" at 1 matches, and "c" at 3 fails.
TEST(RegexMatchAt, MatchesOnlyAtTheGivenPosition) {
    Regex re("b+");
    EXPECT_FALSE(re.matchAt("abbc"));
    auto m = re.matchAt("abbc", 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(0), "bb");
    EXPECT_FALSE(re.matchAt("abbc", 3));
}

TEST(RegexSearchAll, FindsEveryMatchIncludingEmptyOnes) {
    std::vector<std::string> found;
    for (const auto& m : Regex("\\d+").searchAll("a1b22c333")) found.push_back(m.group(0));
    EXPECT_EQ(found, (std::vector<std::string>{"1", "22", "333"}));
    // "x*" on "ab" gives empty matches at bytes 0, 1 and 2, so each search steps past an empty
    // match instead of repeating it.
    EXPECT_EQ(Regex("x*").searchAll("ab").size(), 3u);  // before a, before b, at the end
}

struct ReplaceCase {
    std::string pattern, subject, replacement, expected;
};

// Worked case for "a|" on "bab": empty at 0 gives "-", then "b" is copied, the "a" at 1 gives "-",
// the empty match at 2 right after it gives another "-", then "b" is copied, and the end gives
// "-". The result is "-b--b-".
TEST(RegexReplaceAll, ExpandsGroupReferences) {
    const std::vector<ReplaceCase> cases = {
        {"-", "a-b-c", "+", "a+b+c"},
        {"(\\w+)@(\\w+)", "joe@home x@y", "$2 at $1", "home at joe y at x"},
        {"(a)|(b)", "ab", "[$1$2]", "[a][b]"},
        {"o", "foo", "$$", "f$$"},
        {"o", "foo", "$0$0", "foooo"},
        {"o", "foo", "$9", "f"},            // no such group: empty
        {"o", "foo", "$x$", "f$x$$x$"},     // any other "$" stays
        {"z", "foo", "y", "foo"},
        {"x*", "abc", "-", "-a-b-c-"},
        {"", "\xC3\xA9\xE2\x82\xAC", "|", "|\xC3\xA9|\xE2\x82\xAC|"},  // steps whole characters
        {"a|", "bab", "-", "-b--b-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Regex(c.pattern).replaceAll(c.subject, c.replacement), c.expected)
            << c.pattern << " on " << c.subject;
}

// A trailing delimiter gives a final "", an empty subject gives one "", and "x*" on "axxb" splits
// only at the "xx", so empty matches never split.
TEST(RegexSplit, KeepsEmptyPiecesAndIgnoresEmptyMatches) {
    EXPECT_EQ(Regex(",\\s*").split("a, b,,c,"), (std::vector<std::string>{"a", "b", "", "c", ""}));
    EXPECT_EQ(Regex(",").split(""), (std::vector<std::string>{""}));
    EXPECT_EQ(Regex("\\r?\\n").split("x\r\ny\nz"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(Regex("x*").split("axxb"), (std::vector<std::string>{"a", "b"}));
}

TEST(RegexSubject, InvalidUtf8IsAnErrorNotACrash) {
    // The lead byte \xC3 at byte 2 has no continuation byte, and all three operations must report
    // that offset.
    const std::string bad = "ok\xC3";
    // Unary + turns each lambda, which captures nothing, into a plain function pointer, so the
    // braced list has a single element type.
    for (auto run : {+[](const std::string& s) { Regex("k").search(s); },
                     +[](const std::string& s) { Regex("k").replaceAll(s, "x"); },
                     +[](const std::string& s) { Regex("k").split(s); }}) {
        try {
            run(bad);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.text().rfind("Invalid UTF-8 sequence at byte 2", 0), 0u) << e.text();
        }
    }
}

TEST(RegexCopy, CopiesShareTheCompiledPattern) {
    Regex original("(a+)");
    // The copy is made before the original is moved from and destroyed, and it still matches and
    // keeps its pattern text.
    Regex copy = original;
    { Regex moved = std::move(original); }
    EXPECT_EQ(copy.replaceAll("baaad", "<$1>"), "b<aaa>d");
    EXPECT_EQ(copy.pattern(), "(a+)");
}

}  // namespace
