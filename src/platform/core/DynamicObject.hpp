#pragma once
// An anonymous object: named fields kept in the order they were first set.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform::core {

class DynamicObject {
public:
    using Field = std::pair<std::string, Value>;

    bool has(std::string_view name) const { return find(name) != npos; }
    /// The field's value, or null when absent.
    const Value& get(std::string_view name) const;
    /// Pointer to the field's value, or nullptr when absent.
    Value* find_value(std::string_view name);
    void set(std::string_view name, Value value);
    bool remove(std::string_view name);
    std::size_t size() const { return fields_.size(); }
    const std::vector<Field>& fields() const { return fields_; }
    std::vector<std::string> keys() const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kIndexThreshold = 12;  // build a hash index above this many fields
    std::size_t find(std::string_view name) const;
    void rebuildIndex();

    std::vector<Field> fields_;
    std::unordered_map<std::string_view, std::size_t> index_;  // keys view into fields_
};

}  // namespace platform::core
