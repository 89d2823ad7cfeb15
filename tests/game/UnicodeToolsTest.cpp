/*
 * Tests the tables that map one code point to another. createMapping parses "source:target" lines
 * into an integer map, lookup and lookupChar rewrite text or one code point through such a map,
 * and init fills the shared upperToLower and lowerToUpper tables from asset files. The cases cover
 * lenient parsing, UTF-8 decoding and re-encoding, and invalid targets that fail only when a
 * lookup reaches them. Tests that call init clear the asset instance and both static tables at
 * their end, so later tests start without them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/UnicodeTools.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/Error.hpp"

namespace {

using platform::core::IntKeyMap;

// Flattens a table into (key, int value) pairs in the order entries() yields them, so a case can
// compare a whole table with one ==.
std::vector<std::pair<int, int>> entriesOf(const IntKeyMap& table) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [key, value] : table.entries()) out.emplace_back(key, value.asInt());
    return out;
}

TEST(UnicodeTools, CreateMappingReadsEveryLineForm) {
    using Entries = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::string text;
        Entries entries;
    };
    // A number that does not fit is clamped, not dropped: 99999999999 is stored as 2147483647, the
    // largest 32-bit int. In "junk\n65:97" the source runs up to the ':' as "junk\n65", which
    // reads as 0, and the target 97 ends the text.
    const std::vector<Case> cases = {
        {"LF lines", "65:97\n1040:1072\n", {{65, 97}, {1040, 1072}}},
        {"CRLF lines read the same", "65:97\r\n1040:1072\r\n", {{65, 97}, {1040, 1072}}},
        {"last line without a break", "65:97\n66:98", {{65, 97}, {66, 98}}},
        {"trailing blank lines stop cleanly", "65:97\n\n\n\n", {{65, 97}}},
        {"blanks and hexadecimal", "  65 :0x61 \n0x42:98\n", {{65, 0x61}, {0x42, 98}}},
        {"later line replaces earlier", "65:97\n65:120\n", {{65, 120}}},
        {"source without digits counts as 0", ":5\n", {{0, 5}}},
        {"target without digits stores nothing", "65:\n66:x\n67:99\n", {{67, 99}}},
        {"a line without ':' joins the next source and stops the text at its end", "junk\n65:97", {{0, 97}}},
        {"no ':' at all", "hello\nworld\n", {}},
        {"empty text", "", {}},
        {"one character", "7", {}},
        {"negative and huge numbers are kept", "-5:99999999999\n", {{-5, 2147483647}}},
    };
    // The pointer from createMapping is dereferenced directly, so every case, even empty text,
    // relies on getting a table and never null.
    for (const auto& c : cases) EXPECT_EQ(entriesOf(*UnicodeTools::createMapping(c.text)), c.entries) << c.name;
}

TEST(UnicodeTools, LookupMapsEveryListedCodePoint) {
    // Seven entries only; a letter that is not listed, such as the "c" in "abc", passes through
    // unchanged.
    const auto lowerToUpper = UnicodeTools::createMapping("1072:1040\n1073:1041\n1088:1056\n1080:1048\n1090:1058\n97:65\n98:66\n");
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"123 !?", "123 !?"},
        {"привет", "пРИвеТ"},   // only the listed letters change
        {"abc", "ABc"},
        {"中文a", "中文A"},
        {"\xFF" "a", "\xEF\xBF\xBD" "A"},   // an invalid byte reads as U+FFFD
    };
    // lookup decodes the UTF-8 text, maps each code point through the table and encodes the result
    // again, so digits, blanks and unlisted characters come back byte for byte.
    for (const auto& c : cases) EXPECT_EQ(UnicodeTools::lookup(c.in, lowerToUpper), c.out) << c.in;

    // lookupChar returns its input when the code point is not a key or the table is null, and
    // lookup with a null table returns the text unchanged.
    EXPECT_EQ(UnicodeTools::lookupChar(1072, lowerToUpper), 1040);
    EXPECT_EQ(UnicodeTools::lookupChar(1100, lowerToUpper), 1100);
    EXPECT_EQ(UnicodeTools::lookupChar(97, nullptr), 97);
    EXPECT_EQ(UnicodeTools::lookup("abc", nullptr), "abc");
}

TEST(UnicodeTools, InvalidTargetsRaiseOnlyWhenUsed) {
    // The targets are a surrogate, a negative number, one past the largest code point and the
    // largest code point itself; createMapping stores all four without complaint.
    const auto table = UnicodeTools::createMapping("97:55296\n98:-1\n99:1114112\n100:1114111\n");
    // None of x, y or z is a key, so no invalid target is reached and nothing throws.
    EXPECT_EQ(UnicodeTools::lookup("xyz", table), "xyz");
    // The largest code point is a valid target and comes out as its four UTF-8 bytes.
    EXPECT_EQ(UnicodeTools::lookup("d", table), "\xF4\x8F\xBF\xBF");
    // Each of a, b and c reaches one of the three invalid targets, and each raises Error.
    for (const char* text : {"a", "b", "c"})
        EXPECT_THROW(UnicodeTools::lookup(text, table), platform::core::Error) << text;
}

TEST(UnicodeTools, InitReadsBothFilesAndAMissingOneLeavesItsTableEmpty) {
    // The memory store holds only one of the two files init reads, so the other file is missing.
    auto assets = std::make_shared<testsupport::MemoryAssets>();
    platform::display::AssetAccess::setInstance(assets);
    assets->put("assets/locales/uppercase.txt", "1040:1072\n65:97");
    UnicodeTools::init();
    // The uppercase file fills upperToLower, here with 1040 to 1072 and 65 to 97.
    EXPECT_EQ(UnicodeTools::lookup("АA", UnicodeTools::upperToLower), "аa");
    // The missing file still yields a table, only an empty one, so a lookup through it changes
    // nothing instead of meeting null.
    ASSERT_NE(UnicodeTools::lowerToUpper, nullptr);
    EXPECT_EQ(UnicodeTools::lowerToUpper->size(), 0u);
    EXPECT_EQ(UnicodeTools::lookup("а", UnicodeTools::lowerToUpper), "а");
    // Resets the shared asset instance and both static tables so no later test sees them.
    platform::display::AssetAccess::setInstance(nullptr);
    UnicodeTools::upperToLower = nullptr;
    UnicodeTools::lowerToUpper = nullptr;
}

}  // namespace

namespace {

TEST(UnicodeTools, SampleWorldCaseTablesCoverLatinAndCyrillic) {
    // The sample folder two levels above this source file, found through the compile-time path in
    // __FILE__.
    const std::string root =
        (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "sample").lexically_normal().string();
    platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root));
    UnicodeTools::init();
    // The asset instance is cleared right after init, and the tables filled from it stay.
    platform::display::AssetAccess::setInstance(nullptr);

    EXPECT_EQ(UnicodeTools::lookup("Привет, мир! Ёлка. Pellmoor ÿ", UnicodeTools::lowerToUpper),
              "ПРИВЕТ, МИР! ЁЛКА. PELLMOOR Ÿ");
    EXPECT_EQ(UnicodeTools::lookup("ПРИВЕТ, МИР! ЁЛКА. PELLMOOR Ÿ", UnicodeTools::upperToLower),
              "привет, мир! ёлка. pellmoor ÿ");
    // Each table is the other one reversed.
    ASSERT_GE(UnicodeTools::lowerToUpper->size(), 26u + 32u);
    // Every upper-case target maps back to its lower-case key through upperToLower, and the equal
    // sizes below show that upperToLower has no extra entries.
    for (const auto& [lower, upper] : UnicodeTools::lowerToUpper->entries())
        EXPECT_EQ(UnicodeTools::lookupChar(upper.asInt(), UnicodeTools::upperToLower), lower) << lower;
    EXPECT_EQ(UnicodeTools::lowerToUpper->size(), UnicodeTools::upperToLower->size());
    // Clears the static tables this test filled.
    UnicodeTools::upperToLower = nullptr;
    UnicodeTools::lowerToUpper = nullptr;
}

}  // namespace
