#pragma once
// A map from 32-bit integers to values that lists its entries in the order their keys were first set.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class IntKeyMap : public Object {
public:
    using Entry = std::pair<std::int32_t, Value>;

    bool has(std::int32_t key) const { return index_.find(key) != index_.end(); }
    /// The value of the key, or null when absent.
    const Value& get(std::int32_t key) const;
    /// Replaces the value of a known key in place; a new key goes last.
    void set(std::int32_t key, Value value);
    bool remove(std::int32_t key);
    void clear();
    std::size_t size() const { return entries_.size(); }
    std::vector<std::int32_t> keys() const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::int32_t, std::size_t> index_;
};

}  // namespace platform::core
