#include "platform/script/ScriptTree.hpp"

#include <algorithm>

namespace platform::script {

ScriptTree::ScriptTree(ScriptNodePtr root, std::unordered_set<std::string> symbols, std::string_view text)
    : symbols_(std::move(symbols)), root_(std::move(root)) {
    // Offsets count characters: the continuation bytes of UTF-8 sequences are not counted.
    lineStarts_.push_back(0);
    std::uint32_t characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        ++characters;
        if (c == '\n') lineStarts_.push_back(characters);
    }
}

int ScriptTree::lineOf(std::uint32_t offset) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<int>(it - lineStarts_.begin());
}

}  // namespace platform::script
