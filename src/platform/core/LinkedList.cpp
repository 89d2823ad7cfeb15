/*
 * Defines taking a value off the front and removing the first value equal to a given one.
 */
#include "platform/core/LinkedList.hpp"

namespace platform::core {

Value LinkedList::pop() {
    if (items_.empty()) return Value();
    Value v = std::move(items_.front());
    items_.pop_front();
    return v;
}

bool LinkedList::remove(const Value& value) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        // Compares with Value's ==; only the first match is erased.
        if (*it == value) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace platform::core
