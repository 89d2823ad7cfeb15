#include "platform/script/ScriptTree.hpp"

#include <algorithm>

namespace platform::script {

ScriptTree::ScriptTree(ScriptNodePtr root, std::unordered_set<std::string> symbols, std::string_view text)
    : symbols_(std::move(symbols)), root_(std::move(root)) {
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
}

int ScriptTree::lineOf(std::uint32_t offset) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<int>(it - lineStarts_.begin());
}

}  // namespace platform::script
