#pragma once
// A parsed level script: its expression tree and where its lines start, so that errors raised
// while it runs can name a line. Shared by the interpreter and the functions the script makes.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/script/ScriptNode.hpp"

namespace platform::script {

class ScriptTree {
public:
    /// symbols: the names the nodes' symbol fields point to.
    ScriptTree(ScriptNodePtr root, std::unordered_set<std::string> symbols, std::string_view text);

    const ScriptNode& root() const { return *root_; }
    /// 1-based line of a character offset of the script text.
    int lineOf(std::uint32_t offset) const;

private:
    std::unordered_set<std::string> symbols_;  // before root_: nodes point into it
    ScriptNodePtr root_;
    std::vector<std::uint32_t> lineStarts_;
};

}  // namespace platform::script
