/*
 * Builds the shared list operations of ListValue from its five virtual ones and adds listItems,
 * which reads arrays and lists alike. It also registers the members for scripts.
 */
#include "platform/core/ListValue.hpp"

#include "platform/core/ClassBuilder.hpp"

namespace platform::core {

std::shared_ptr<ValueArray> listItems(const Value& v) {
    // An array is returned as is, sharing its storage; a ListValue gives a fresh snapshot;
    // anything else gives null.
    if (v.isArray()) return v.asArray();
    if (const auto list = v.as<ListValue>()) return list->copy().asArray();
    return nullptr;
}

int ListValue::push(const Value& v) {
    // Inserting at length appends; the new length is read back afterwards.
    insert(length(), v);
    return length();
}

Value ListValue::pop() {
    const int n = length();
    if (n == 0) return Value();
    // The last item is read before it is removed; an empty list gives null without calling
    // removeAt.
    Value last = get(n - 1);
    removeAt(n - 1);
    return last;
}

bool ListValue::remove(const Value& v) {
    const int i = indexOf(v);
    return i >= 0 && removeAt(i);
}

int ListValue::indexOf(const Value& v) const {
    const int n = length();
    for (int i = 0; i < n; ++i)
        if (get(i) == v) return i;
    return -1;
}

Value ListValue::copy() const {
    std::vector<Value> items;
    const int n = length();
    items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) items.push_back(get(i));
    return Value::array(std::move(items));
}

PM_REGISTER_CLASS(platform::core::ListValue, "platform.core.ListValue", platform::core::Object) {
    using T = ListValue;
    c.property("length", &T::length);
    c.method("get", &T::get);
    c.method("set", [](T& self, const Arguments& a) {
        self.set(a[0].toInt(), a[1]);
        // set returns the stored value, so a script's assignment yields it.
        return a[1];
    });
    c.method("insert", &T::insert);
    c.method("push", &T::push);
    c.method("pop", &T::pop);
    c.method("remove", &T::remove);
    c.method("indexOf", &T::indexOf);
    c.method("contains", &T::contains);
    c.method("copy", &T::copy);
}

}  // namespace platform::core
