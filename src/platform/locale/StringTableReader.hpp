#pragma once
// Reads the string tables of a locale folder: CSV tables (cells in double quotes, a chosen
// delimiter) and tab-separated tables.
//
// Rows: the text is cut at every "\r\n" when it holds one anywhere, otherwise at every "\n".
// The first row is the header, every further row a data row.
// CSV cells: one delimiter at the very end of a row is dropped; the row is split at every
// delimiter followed by an even number of '"' up to the end of the row (one outside quotes);
// then every cell loses its first and its last character, the enclosing quotes, whatever they
// are. Quotes inside a cell stay as written.
// Tab-separated cells: all tabs at the end of a row are dropped, the row is split at every tab,
// cells are used unchanged.
// Columns: the first holds the key; columns headed "comment" are skipped. With one other column
// a row stores key (as written) -> cell; with more, (key + "_" + header) upper-cased (ASCII)
// -> cell for each. A later row replaces an earlier entry of the same stored key. A row with
// fewer cells than the header stores nothing for the columns it lacks.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::locale {

using StringTable = std::unordered_map<std::string, std::string>;

class StringTableReader {
public:
    static std::vector<std::string_view> splitRows(std::string_view text);
    static std::vector<std::string> splitCsvRow(std::string_view row, std::string_view delimiter);
    static std::vector<std::string> splitTsvRow(std::string_view row);

    /// Rows that are not empty yet lack cells of the header's columns (a table cut short or
    /// edited by hand): how many, and the line of the first (1-based; 0 when there is none);
    /// and how many texts the table gave (none from a file cut to its first line, say).
    struct Damage {
        std::size_t rows = 0;
        std::size_t firstLine = 0;
        std::size_t texts = 0;
    };

    /// Adds the entries of a CSV table to `table`; an empty delimiter reads as ",".
    static Damage readCsv(std::string_view text, std::string_view delimiter, StringTable& table);
    /// Adds the entries of a tab-separated table to `table`.
    static Damage readTsv(std::string_view text, StringTable& table);

private:
    static Damage store(const std::vector<std::string_view>& lines, const std::vector<std::vector<std::string>>& rows,
                        StringTable& table);
};

}  // namespace platform::locale
