/*
 * Keeps the character offsets where a script's lines start and maps an offset back to its 1-based
 * line.
 */
#include "platform/script/ScriptTree.hpp"

#include <algorithm>

#include "platform/core/Utf8Text.hpp"

namespace platform::script {

ScriptTree::ScriptTree(ScriptNodePtr root, std::unordered_set<std::string> symbols, std::string_view text)
    : symbols_(std::move(symbols)), root_(std::move(root)) {
    // Offsets count characters: the continuation bytes of UTF-8 sequences are not counted.
    lineStarts_.push_back(0);
    std::uint32_t characters = 0;
    for (const char c : text) {
        if (core::Utf8Text::isContinuationByte(c)) continue;
        ++characters;
        if (c == '\n') lineStarts_.push_back(characters);
    }
}

int ScriptTree::lineOf(std::uint32_t offset) const {
    // Counts the line starts at or below the offset, which gives the 1-based line: with starts 0
    // and 3 ("ab\ncd"), offset 3 gives 2.
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<int>(it - lineStarts_.begin());
}

}  // namespace platform::script
