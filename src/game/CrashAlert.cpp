#include "game/CrashAlert.hpp"

#include <string_view>
#include <vector>

#include "game/Main.hpp"
#include "platform/core/Utf8Text.hpp"

using platform::core::Utf8Text;

namespace {

/// Characters (code points) of a text, counting every byte that starts one.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if (!Utf8Text::isContinuationByte(c)) ++n;
    return n;
}

/// The byte offset after the first `count` characters (the whole text when it is shorter).
std::size_t offsetAfter(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if (!Utf8Text::isContinuationByte(text[i]) && seen++ == count) break;
    }
    return i;
}

/// Breaks one line without line breaks into lines of at most `columns` characters.
void wrapLine(std::string_view line, std::size_t columns, std::vector<std::string>& out) {
    if (characters(line) <= columns) {
        out.emplace_back(line);
        return;
    }
    std::string current;
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        std::string_view word = line.substr(pos, end - pos);
        pos = end + 1;
        while (!word.empty()) {
            const std::size_t wordLength = characters(word);
            if (length + (length > 0 ? 1 : 0) + wordLength <= columns) {
                if (length > 0) {
                    current += ' ';
                    ++length;
                }
                current += word;
                length += wordLength;
                break;
            }
            if (length > 0) {  // the word starts the next line
                out.push_back(std::move(current));
                current.clear();
                length = 0;
                continue;
            }
            // A word longer than a line: cut after its last "/" that fits, or at the column.
            std::size_t cut = offsetAfter(word, columns);
            const std::size_t slash = word.substr(0, cut).rfind('/');
            if (slash != std::string_view::npos && slash > 0) cut = slash + 1;
            out.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
    }
    out.push_back(std::move(current));
}

}  // namespace

std::string CrashAlert::text(const std::string& error) {
    std::string line = error.substr(0, error.find_first_of("\r\n"));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (line.size() > ERROR_LENGTH) {
        line.resize(ERROR_LENGTH);
        // Never end inside a UTF-8 sequence.
        while (!line.empty() && Utf8Text::isContinuationByte(line.back())) line.pop_back();
        if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
        line += "...";
    }
    if (line.empty()) return Main::CRASH_ALERT_MESSAGE;
    return std::string(Main::CRASH_ALERT_MESSAGE) + "\n\n" + line;
}

std::string CrashAlert::wrap(const std::string& text, std::size_t columns) {
    if (columns == 0) columns = 1;
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find('\n', pos);
        wrapLine(std::string_view(text).substr(pos, end == std::string::npos ? std::string::npos : end - pos), columns,
                 lines);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

std::size_t CrashAlert::columnsFor(int width) {
    const int columns = (width - FRAME_WIDTH) / CHARACTER_WIDTH;
    return columns < static_cast<int>(MIN_COLUMNS) ? MIN_COLUMNS : static_cast<std::size_t>(columns);
}
