/*
 * Builds values and copy of any IntMapValue from its keys and get, and registers its members for
 * scripts under platform.core.IntMapValue.
 */
#include "platform/core/IntMapValue.hpp"

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/IntKeyMap.hpp"

namespace platform::core {

std::vector<Value> IntMapValue::values() const {
    std::vector<Value> out;
    for (const std::int32_t key : keys()) out.push_back(get(key));
    return out;
}

Value IntMapValue::copy() const {
    auto map = std::make_shared<IntKeyMap>();
    // Keys come in ascending order, so the IntKeyMap lists them in that order; later changes to
    // the source do not reach it.
    for (const std::int32_t key : keys()) map->set(key, get(key));
    return Value(std::move(map));
}

PM_REGISTER_CLASS(platform::core::IntMapValue, "platform.core.IntMapValue", platform::core::Object) {
    using T = IntMapValue;
    c.property("length", &T::length);
    c.method("get", [](T& self, const Arguments& a) { return self.get(a[0].toInt()); });
    c.method("exists", [](T& self, const Arguments& a) { return Value(self.exists(a[0].toInt())); });
    c.method("set", [](T& self, const Arguments& a) {
        self.set(a[0].toInt(), a[1]);
        // set returns the value it stored, so a script's assignment yields that value.
        return a[1];
    });
    c.method("remove", [](T& self, const Arguments& a) { return Value(self.remove(a[0].toInt())); });
    c.method("keys", [](T& self, const Arguments&) {
        std::vector<Value> keys;
        for (const std::int32_t key : self.keys()) keys.push_back(Value(key));
        return Value::array(std::move(keys));
    });
    c.method("copy", &T::copy);
}

}  // namespace platform::core
