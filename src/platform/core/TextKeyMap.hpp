#pragma once
// A map from text to values that lists its entries in the order their keys were first set.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/InsertionOrderedMap.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class TextKeyMap : public Object, public InsertionOrderedMap<std::string, TextKeyHash, std::equal_to<>> {};

}  // namespace platform::core
