#pragma once
// A map from 32-bit integers to values that lists its entries in the order their keys were first set.

#include <cstdint>

#include "platform/core/InsertionOrderedMap.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

class IntKeyMap : public Object, public InsertionOrderedMap<std::int32_t> {};

}  // namespace platform::core
