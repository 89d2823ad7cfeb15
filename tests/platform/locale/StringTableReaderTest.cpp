/*
 * Tests for StringTableReader, pinning its behaviour on sample texts. splitRows cuts text into
 * rows, and splitCsvRow or splitTsvRow cuts a row into cells. readCsv and readTsv use these to
 * fill a StringTable under keys taken from the header row. Both readers return a count of rows
 * lacking cells and the line of the first such row.
 */
#include <gtest/gtest.h>

#include "platform/locale/StringTableReader.hpp"

using platform::locale::StringTable;
using platform::locale::StringTableReader;

namespace {

// One splitCsvRow case: the row, the delimiter passed with it, and the cells expected; name labels
// a failure.
struct RowCase {
    const char* name;
    std::string row;
    std::string delimiter;
    std::vector<std::string> cells;
};

// Each cell loses its first and last character whether or not it is quoted. For example,
// "#KEY,value" gives "KE" and "alu". A comma is a cut only where an even number of quotes precedes
// it.
TEST(StringTableReader, CsvRowsSplitOutsideQuotesAndLoseTheirEnclosingCharacters) {
    const std::vector<RowCase> cases = {
        {"plain quoted cells", "\"#A\",\"text\"", ",", {"#A", "text"}},
        {"delimiter inside quotes stays", "\"#A\",\"x, y\"", ",", {"#A", "x, y"}},
        {"one trailing delimiter dropped", "\"#A\",\"x, y\",", ",", {"#A", "x, y"}},
        {"only one trailing delimiter dropped", "\"#A\",\"b\",,", ",", {"#A", "b", ""}},
        {"unquoted cells still lose two characters", "#KEY,value", ",", {"KE", "alu"}},
        {"inner quotes stay as written", "\"#A\",\"say \"\"hi\"\"\"", ",", {"#A", "say \"\"hi\"\""}},
        {"one-character and empty cells become empty", "x,,\"\"", ",", {"", "", ""}},
        {"other delimiter", "\"#A\";\"a,b\";\"c\"", ";", {"#A", "a,b", "c"}},
        {"multi-character delimiter", "\"#A\"::\"b\"", "::", {"#A", "b"}},
        {"empty delimiter reads as comma", "\"#A\",\"b\"", "", {"#A", "b"}},
        {"odd quote count after a delimiter keeps it in the cell", "\"#A\",\"b,c", ",", {"#A\",\"", ""}},
        {"non-ASCII enclosing characters dropped whole", "«#A»,«текст»", ",", {"#A", "текст"}},
        {"empty row", "", ",", {""}},
    };
    // Streaming c.name onto the expectation names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(StringTableReader::splitCsvRow(c.row, c.delimiter), c.cells) << c.name;
}

// Only the trailing tabs go; an empty cell between two tabs stays, and quotes and spaces are kept
// as written.
TEST(StringTableReader, TsvRowsDropTrailingTabsAndKeepCellsAsWritten) {
    EXPECT_EQ(StringTableReader::splitTsvRow("#A\t\"quoted\"\t x \t\t"),
              (std::vector<std::string>{"#A", "\"quoted\"", " x "}));
    EXPECT_EQ(StringTableReader::splitTsvRow("#A\t\tb"), (std::vector<std::string>{"#A", "", "b"}));
}

TEST(StringTableReader, RowsBreakAtCrLfOnlyWhenTheTextHoldsOne) {
    using Rows = std::vector<std::string_view>;
    // Without a CRLF, each LF breaks a row, so a final LF leaves an empty last row.
    EXPECT_EQ(StringTableReader::splitRows("a\nb\n"), (Rows{"a", "b", ""}));
    // One CRLF anywhere makes CRLF the only break, so the later LF stays inside "b\nc".
    EXPECT_EQ(StringTableReader::splitRows("a\r\nb\nc"), (Rows{"a", "b\nc"}));
    EXPECT_EQ(StringTableReader::splitRows("a\rb"), (Rows{"a\rb"}));
}

struct TableCase {
    const char* name;
    std::string text;
    StringTable expected;
};

// With one value column the key is stored as written. With several, each key becomes the
// upper-cased key, an underscore and the column's header, and the comment column is skipped.
TEST(StringTableReader, ColumnsGiveKeysByHeader) {
    const std::vector<TableCase> cases = {
        {"one value column keeps the key as written",
         "key\ten\n#hint_door_name\tDoor\n#UP\tUp\n",
         {{"#hint_door_name", "Door"}, {"#UP", "Up"}}},
        {"several value columns make upper-cased key_header keys; comment ignored",
         "key\ten\tcomment\tshort\n#btn\tButton\tfor designers\tBtn\n",
         {{"#BTN_EN", "Button"}, {"#BTN_SHORT", "Btn"}}},
        {"a comment column alone leaves one value column",
         "key\tcomment\ten\n#a\tnote\tA\n",
         {{"#a", "A"}}},
        {"no value column stores nothing", "key\tcomment\n#a\tnote\n", {}},
        {"header only stores nothing", "key\ten", {}},
        {"a later row replaces an earlier one", "key\ten\n#A\tfirst\n#A\tsecond\n", {{"#A", "second"}}},
        {"a short row stores only the cells it has",
         "key\ta\tb\n#K\tonly a\n#L\n",
         {{"#K_A", "only a"}}},
        {"CRLF rows", "key\ten\r\n#A\tAlpha\r\n#B\tBeta", {{"#A", "Alpha"}, {"#B", "Beta"}}},
        {"mixed line ends: one CRLF makes LF no row break", "key\ten\r\n#A\tAlpha\n#B\tBeta",
         {{"#A", "Alpha\n#B"}}},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, so keys of an earlier case cannot satisfy a later one.
        StringTable table;
        StringTableReader::readTsv(c.text, table);
        EXPECT_EQ(table, c.expected) << c.name;
    }
}

TEST(StringTableReader, CsvTableWithQuotedCommaAndTrailingDelimiter) {
    StringTable table;
    StringTableReader::readCsv("\"key\",\"en\",\n\"#POINT\",\"x, y\",\n\"#Q\",\"He said \"\"no\"\"\"\n", ",", table);
    EXPECT_EQ(table.at("#POINT"), "x, y");
    EXPECT_EQ(table.at("#Q"), "He said \"\"no\"\"");
    EXPECT_EQ(table.size(), 2u);
}

// Both reads fill the same table, so the expected table holds the keys of both.
TEST(StringTableReader, InvalidUtf8IsStoredWithoutHarm) {
    StringTable table;
    StringTableReader::readCsv("\"key\",\"en\"\n\xC3,\xFF\xFE\xE2\x82\n\"#A\",\"\xF0\x9F\"", ",", table);
    StringTableReader::readTsv("key\ten\n\xC3\t\xFF\n", table);
    // Cut sequences at a cell's ends are dropped whole; nothing is decoded.
    EXPECT_EQ(table, (StringTable{{"", "\xFE"}, {"#A", "\xF0\x9F"}, {"\xC3", "\xFF"}}));
}

}  // namespace

TEST(StringTableReader, RowsLackingCellsAreCountedWithTheFirstLine) {
    struct Case {
        const char* name;
        std::string text;
        bool tsv;
        std::size_t rows;
        std::size_t firstLine;
    };
    const std::vector<Case> cases = {
        {"whole", "\"key\",\"en\"\n\"#A\",\"a\"\n", false, 0, 0},
        {"blank lines and a missing comment are fine", "\"key\",\"en\",\"comment\"\n\n\"#A\",\"a\"\n  \n", false, 0, 0},
        {"a row cut short", "\"key\",\"en\"\n\"#A\",\"a\"\n\"#B\n\"#C\",\"c\"\n\"#D\"", false, 2, 3},
        {"a table cut in its header", "\"key\",\"en\"", false, 0, 0},
        {"a tab table missing a value column", "key\ten\tshort\tcomment\n#btn\tButton\n#ok\tOK\tO\n", true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringTable table;
        // CSV cases always use a comma; the tsv flag picks the reader.
        const auto damage = c.tsv ? StringTableReader::readTsv(c.text, table) : StringTableReader::readCsv(c.text, ",", table);
        EXPECT_EQ(damage.rows, c.rows);
        EXPECT_EQ(damage.firstLine, c.firstLine);
    }
}
