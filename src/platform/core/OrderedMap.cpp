/*
 * Orders Value keys for OrderedMap's std::map and serves its lookups. compareKeys orders first by
 * kind and then by value within a kind. Numbers, booleans and texts compare by content. Enum
 * values compare by enum name, then constructor index, then arguments. Every other reference
 * compares by address. The map depends on this being a strict weak order, so any change to it
 * reorders stored entries and can break lookups in existing maps.
 */
#include "platform/core/OrderedMap.hpp"

#include <cmath>
#include <functional>

#include "platform/core/EnumInfo.hpp"

namespace platform::core {

namespace {

template <class T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// std::less gives a total order even for pointers into unrelated objects, which the built-in <
// does not guarantee.
int compareReferences(const void* a, const void* b) {
    std::less<const void*> less;
    return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
}

}  // namespace

int OrderedMap::compareKeys(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return threeWay(static_cast<int>(a.kind()), static_cast<int>(b.kind()));
    switch (a.kind()) {
        case Value::Kind::Null: return 0;
        case Value::Kind::Bool: return threeWay(a.asBool(), b.asBool());
        case Value::Kind::Int: return threeWay(a.asInt(), b.asInt());
        case Value::Kind::Float: {
            // NaN orders after every number and equals itself, so the order stays strict and weak.
            const double x = a.asFloat(), y = b.asFloat();
            // Example: NaN against 1.0 gives threeWay(true, false) = 1, so NaN sorts last; two
            // NaNs give 0.
            if (std::isnan(x) || std::isnan(y)) return threeWay(std::isnan(x), std::isnan(y));
            return threeWay(x, y);
        }
        case Value::Kind::Text: {
            const int c = a.asText().compare(b.asText());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Value::Kind::Enum: {
            const EnumValue& x = *a.asEnum();
            const EnumValue& y = *b.asEnum();
            if (x.type != y.type) {
                int byName = threeWay(x.type->name(), y.type->name());
                // Two distinct enum types with the same name fall back to their addresses, so they
                // stay distinct keys.
                return byName != 0 ? byName : compareReferences(x.type, y.type);
            }
            if (x.index != y.index) return threeWay(x.index, y.index);
            for (std::size_t i = 0; i < x.args.size() && i < y.args.size(); ++i) {
                int c = compareKeys(x.args[i], y.args[i]);
                if (c != 0) return c;
            }
            // When the leading arguments are equal, the value with fewer arguments comes first.
            return threeWay(x.args.size(), y.args.size());
        }
        case Value::Kind::Array: return compareReferences(a.asArray().get(), b.asArray().get());
        case Value::Kind::Object: return compareReferences(a.asObject().get(), b.asObject().get());
        case Value::Kind::Bytes: return compareReferences(a.asBytes().get(), b.asBytes().get());
        case Value::Kind::Instance: return compareReferences(a.asInstance().get(), b.asInstance().get());
        case Value::Kind::Function: return compareReferences(a.asFunction().get(), b.asFunction().get());
        case Value::Kind::Class: return compareReferences(a.asClass(), b.asClass());
        case Value::Kind::EnumType: return compareReferences(a.asEnumType(), b.asEnumType());
    }
    return 0;
}

const Value& OrderedMap::get(const Value& key) const {
    auto it = entries_.find(key);
    // Looks up without inserting, unlike the map's operator[]; an absent key gets nullValue().
    return it == entries_.end() ? nullValue() : it->second;
}

std::vector<Value> OrderedMap::keys() const {
    std::vector<Value> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

}  // namespace platform::core
