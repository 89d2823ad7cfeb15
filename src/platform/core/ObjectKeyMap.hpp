#pragma once
// A map keyed by the identity of its keys: arrays, objects, instances, enum values, functions,
// classes and buffers are the same key only when they are the same object. Texts, numbers, booleans
// and null are keys by their exact value (an Int and a Float are never the same key). Entries are
// listed in the order their keys were first set.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class ObjectKeyMap : public Object {
public:
    using Entry = std::pair<Value, Value>;

    bool has(const Value& key) const { return index_.find(key) != index_.end(); }
    /// The value of the key, or null when absent.
    const Value& get(const Value& key) const;
    /// Replaces the value of a known key in place; a new key goes last.
    void set(const Value& key, Value value);
    bool remove(const Value& key);
    void clear();
    std::size_t size() const { return entries_.size(); }
    std::vector<Value> keys() const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    struct IdentityHash {
        std::size_t operator()(const Value& v) const;
    };
    struct IdentityEqual {
        bool operator()(const Value& a, const Value& b) const;
    };

    std::vector<Entry> entries_;
    std::unordered_map<Value, std::size_t, IdentityHash, IdentityEqual> index_;
};

}  // namespace platform::core
