#pragma once
// A map with text keys that keeps only a 32-bit key per text: every access turns the text into
// its CRC-32 (hashCode) first, and the text itself is not stored. Two texts with the same key
// are one entry, and a text never stored is found when its key equals a stored one.

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/Crc32.hpp"

namespace utils {

template <class V>
class StringHashMap {
public:
    /// The standard CRC-32 of the text's UTF-8 bytes as a signed 32-bit integer ("" gives 0).
    static std::int32_t hashCode(std::string_view text) { return platform::core::Crc32::of(text); }

    /// Stores the value under the text's key, replacing what the key held.
    void set(std::string_view text, V value) { entries_[hashCode(text)] = std::move(value); }
    /// The value under the text's key, or a default value.
    V get(std::string_view text) const {
        auto it = entries_.find(hashCode(text));
        return it == entries_.end() ? V{} : it->second;
    }
    bool exists(std::string_view text) const { return entries_.count(hashCode(text)) != 0; }
    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::int32_t, V> entries_;
};

}  // namespace utils
