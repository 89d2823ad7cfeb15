#pragma once
// A map from text to values that lists its entries in the order their keys were first set.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class TextKeyMap : public Object {
public:
    using Entry = std::pair<std::string, Value>;

    bool has(std::string_view key) const { return index_.find(key) != index_.end(); }
    /// The value of the key, or null when absent.
    const Value& get(std::string_view key) const;
    /// Replaces the value of a known key in place; a new key goes last.
    void set(std::string_view key, Value value);
    bool remove(std::string_view key);
    void clear();
    std::size_t size() const { return entries_.size(); }
    std::vector<std::string> keys() const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace platform::core
