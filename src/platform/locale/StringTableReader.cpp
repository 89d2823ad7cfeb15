/*
 * Turns the text of a CSV or tab-separated string table into entries of a StringTable. readCsv and
 * readTsv both cut the text with splitRows and split each row with their own cell splitter. They
 * then pass the cells and the raw lines to store, which applies the header, writes the entries and
 * counts damage. The raw lines travel alongside the cells so store can tell a blank line from a
 * row cut short. Nothing is kept between calls; every entry goes straight into the caller's table.
 */
#include "platform/locale/StringTableReader.hpp"

#include "platform/core/TextTools.hpp"
#include "platform/core/Utf8Text.hpp"

namespace platform::locale {

using core::TextTools;
using core::Utf8Text;

namespace {

// The cell without its first and its last character (UTF-8 aware: a character is a lead byte
// with its continuation bytes).
std::string dropEnclosingCharacters(std::string_view cell) {
    // Guards the arithmetic below, where cell.size() - 1 would wrap around for an empty cell.
    if (cell.empty()) return "";
    // Steps past the whole first character: the lead byte at 0 and at most three continuation
    // bytes, so a first character of several bytes is dropped entirely.
    std::size_t begin = 1;
    while (begin < cell.size() && begin < 4 && Utf8Text::isContinuationByte(cell[begin])) ++begin;
    // Walks back over at most three continuation bytes to the lead byte of the last character. For
    // "abc" with its two quotes, begin is 1 and end is 4, which gives abc.
    std::size_t end = cell.size() - 1;
    while (end > begin && cell.size() - end < 4 && Utf8Text::isContinuationByte(cell[end])) --end;
    // A cell of one or two characters has nothing between its enclosing characters.
    if (end <= begin) return "";
    return std::string(cell.substr(begin, end - begin));
}

}  // namespace

std::vector<std::string_view> StringTableReader::splitRows(std::string_view text) {
    // One break style holds for the whole text: once any \r\n appears, a lone \n stays inside its
    // row.
    const std::string_view breakText = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(breakText, start);
        if (at == std::string_view::npos) break;
        rows.push_back(text.substr(start, at - start));
        start = at + breakText.size();
    }
    // The rest after the last break is always a row, so a text ending in a break gets a final
    // empty row, and an empty text gets one empty row.
    rows.push_back(text.substr(start));
    return rows;
}

std::vector<std::string> StringTableReader::splitCsvRow(std::string_view row, std::string_view delimiter) {
    if (delimiter.empty()) delimiter = ",";
    // Only one trailing delimiter is dropped, so a,b,, still ends in an empty cell.
    if (row.ends_with(delimiter)) row.remove_suffix(delimiter.size());

    // quotesFrom[i]: the number of '"' at positions i and later.
    std::vector<std::size_t> quotesFrom(row.size() + 1, 0);
    // Counting quotes from the back once lets each delimiter test below run in constant time.
    for (std::size_t i = row.size(); i > 0; --i) quotesFrom[i - 1] = quotesFrom[i] + (row[i - 1] == '"' ? 1 : 0);

    std::vector<std::string> cells;
    std::size_t cellStart = 0;
    std::size_t i = 0;
    while (i + delimiter.size() <= row.size()) {
        const std::size_t after = i + delimiter.size();
        // A delimiter followed by an even number of quotes lies outside quotes. In "a","b,c" the
        // comma after "a" has two quotes after it and splits; the comma inside "b,c" has one and
        // does not.
        if (row.compare(i, delimiter.size(), delimiter) == 0 && quotesFrom[after] % 2 == 0) {
            cells.push_back(dropEnclosingCharacters(row.substr(cellStart, i - cellStart)));
            cellStart = after;
            // Resuming after the delimiter stops a delimiter of several characters from matching
            // again inside itself.
            i = after;
        } else {
            ++i;
        }
    }
    cells.push_back(dropEnclosingCharacters(row.substr(cellStart)));
    return cells;
}

std::vector<std::string> StringTableReader::splitTsvRow(std::string_view row) {
    while (!row.empty() && row.back() == '\t') row.remove_suffix(1);
    return TextTools::split(row, "\t");
}

StringTableReader::Damage StringTableReader::readCsv(std::string_view text, std::string_view delimiter,
                                                    StringTable& table) {
    const std::vector<std::string_view> lines = splitRows(text);
    std::vector<std::vector<std::string>> rows;
    for (std::string_view row : lines) rows.push_back(splitCsvRow(row, delimiter));
    return store(lines, rows, table);
}

StringTableReader::Damage StringTableReader::readTsv(std::string_view text, StringTable& table) {
    const std::vector<std::string_view> lines = splitRows(text);
    std::vector<std::vector<std::string>> rows;
    for (std::string_view row : lines) rows.push_back(splitTsvRow(row));
    return store(lines, rows, table);
}

StringTableReader::Damage StringTableReader::store(const std::vector<std::string_view>& lines,
                                                   const std::vector<std::vector<std::string>>& rows,
                                                   StringTable& table) {
    Damage damage;
    if (rows.empty()) return damage;
    const std::vector<std::string>& header = rows.front();
    std::vector<std::size_t> valueColumns;
    for (std::size_t c = 1; c < header.size(); ++c)
        if (header[c] != "comment") valueColumns.push_back(c);
    // A header with no column beyond the key stores nothing and reports no damage; an empty text
    // ends here, since its header is one empty cell.
    if (valueColumns.empty()) return damage;

    const bool single = valueColumns.size() == 1;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        if (row.size() <= valueColumns.back() && !TextTools::trim(std::string(lines[r])).empty()) {
            if (damage.rows++ == 0) damage.firstLine = r + 1;
        }
        for (std::size_t c : valueColumns) {
            // Value columns ascend, so a short row stores the columns it reaches and stops at the
            // first one it lacks.
            if (c >= row.size()) break;
            // With several value columns, key greet under header en is stored as GREET_EN; with
            // one, greet stays as written.
            std::string key = single ? row[0] : TextTools::toUpperAscii(row[0] + "_" + header[c]);
            table[std::move(key)] = row[c];
            // texts counts every stored cell, including cells that replace an earlier entry.
            ++damage.texts;
        }
    }
    return damage;
}

}  // namespace platform::locale
