#pragma once
// A map keyed by the identity of its keys: arrays, objects, instances, enum values, functions,
// classes and buffers are the same key only when they are the same object. Texts, numbers, booleans
// and null are keys by their exact value (an Int and a Float are never the same key). Entries are
// listed in the order their keys were first set.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/InsertionOrderedMap.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

struct ObjectKeyHash {
    std::size_t operator()(const Value& v) const;
};
struct ObjectKeyEqual {
    bool operator()(const Value& a, const Value& b) const;
};

class ObjectKeyMap : public Object, public InsertionOrderedMap<Value, ObjectKeyHash, ObjectKeyEqual> {};

}  // namespace platform::core
