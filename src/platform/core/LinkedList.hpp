#pragma once
// A list of values with cheap insertion and removal at both ends; a kind of its own, distinct
// from arrays.

#include <cstddef>
#include <list>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class LinkedList : public Object {
public:
    /// Appends at the end.
    void add(Value value) { items_.push_back(std::move(value)); }
    /// Inserts at the front.
    void push(Value value) { items_.push_front(std::move(value)); }
    /// Takes the first value off the list; null when the list is empty.
    Value pop();
    /// The first or last value; null when the list is empty.
    const Value& first() const { return items_.empty() ? nullValue() : items_.front(); }
    const Value& last() const { return items_.empty() ? nullValue() : items_.back(); }
    /// Removes the first value equal to the given one; false when there is none.
    bool remove(const Value& value);
    void clear() { items_.clear(); }
    bool isEmpty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::list<Value>& items() const { return items_; }

private:
    std::list<Value> items_;
};

}  // namespace platform::core
