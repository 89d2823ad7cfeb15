#pragma once
// A map that lists its entries in the order their keys were first set: the storage shared by
// TextKeyMap, IntKeyMap and ObjectKeyMap. Lookup goes through a hash index into the entry list.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform::core {

template <class Key, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class InsertionOrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    template <class K>
    bool has(const K& key) const {
        return index_.find(key) != index_.end();
    }
    /// The value of the key, or null when absent.
    template <class K>
    const Value& get(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullValue() : entries_[it->second].second;
    }
    /// Replaces the value of a known key in place; a new key goes last.
    template <class K>
    void set(const K& key, Value value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(Key(key), entries_.size());
        entries_.emplace_back(Key(key), std::move(value));
    }
    template <class K>
    bool remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t removed = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
        for (auto& [k, i] : index_)
            if (i > removed) --i;
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    std::vector<Key> keys() const {
        std::vector<Key> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<Key, std::size_t, Hash, Equal> index_;
};

}  // namespace platform::core
