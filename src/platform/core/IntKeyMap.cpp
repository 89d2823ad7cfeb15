/*
 * Defines lookup, update and removal for IntKeyMap. It keeps an entry list in first-set order and
 * a hash index from each key to its position in that list.
 */
#include "platform/core/IntKeyMap.hpp"

namespace platform::core {

const Value& IntKeyMap::get(std::int32_t key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullValue() : entries_[it->second].second;
}

void IntKeyMap::set(std::int32_t key, Value value) {
    // emplace records the position a new entry will take; when the key is already there, nothing
    // is inserted and it points at the existing entry.
    auto [it, added] = index_.emplace(key, entries_.size());
    if (!added) {
        entries_[it->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

bool IntKeyMap::remove(std::int32_t key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t removed = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
    // Entries after the removed one moved down by one, so their positions drop too: keys 5, 7, 9
    // at 0, 1, 2 leave 9 at 1 after 7 goes.
    for (auto& [k, i] : index_)
        if (i > removed) --i;
    return true;
}

void IntKeyMap::clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::int32_t> IntKeyMap::keys() const {
    std::vector<std::int32_t> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

}  // namespace platform::core
