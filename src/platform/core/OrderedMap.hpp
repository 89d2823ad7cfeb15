#pragma once
// A map whose entries are listed in the order of their keys. Keys of one kind compare by value:
// numbers numerically, texts byte by byte, enum values by enum name, then constructor index, then
// arguments. Keys of different kinds order by kind; arrays, objects and other references order by
// identity.

#include <cstddef>
#include <map>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class OrderedMap : public Object {
public:
    /// Negative, zero or positive as a orders before, with or after b.
    static int compareKeys(const Value& a, const Value& b);

    struct KeyOrder {
        bool operator()(const Value& a, const Value& b) const { return compareKeys(a, b) < 0; }
    };
    using Entries = std::map<Value, Value, KeyOrder>;

    bool has(const Value& key) const { return entries_.find(key) != entries_.end(); }
    /// The value of the key, or null when absent.
    const Value& get(const Value& key) const;
    void set(const Value& key, Value value) { entries_.insert_or_assign(key, std::move(value)); }
    bool remove(const Value& key) { return entries_.erase(key) > 0; }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    std::vector<Value> keys() const;
    const Entries& entries() const { return entries_; }

private:
    Entries entries_;
};

}  // namespace platform::core
