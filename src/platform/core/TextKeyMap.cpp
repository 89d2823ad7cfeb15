/*
 * Keeps entries_ as a vector of key and value pairs in the order keys were first set, and index_
 * as a map from each key to its slot in that vector. get and set look the key up in index_ without
 * building a string. A removal must shift the slot numbers stored in index_ so the two stay in
 * step.
 */
#include "platform/core/TextKeyMap.hpp"

namespace platform::core {

const Value& TextKeyMap::get(std::string_view key) const {
    auto it = index_.find(key);
    // A missing key gives the shared nullValue() instead of adding an entry.
    return it == index_.end() ? nullValue() : entries_[it->second].second;
}

void TextKeyMap::set(std::string_view key, Value value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        // An existing key takes the new value in its old slot, so setting it again does not move
        // it in the order.
        entries_[it->second].second = std::move(value);
        return;
    }
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
}

bool TextKeyMap::remove(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t removed = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
    // Every slot after the erased one moved down by one; with keys a, b, c in slots 0, 1, 2,
    // removing b turns c's slot from 2 into 1. This walks the whole index, so each removal costs
    // time proportional to the map's size.
    for (auto& [k, i] : index_)
        if (i > removed) --i;
    return true;
}

void TextKeyMap::clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::string> TextKeyMap::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

}  // namespace platform::core
