#pragma once
// A map member keyed by 32-bit integers read by name: the map itself, not a copy. Writes through
// it change the owner's map; reads see the owner's changes. Scripts loop over its values in key
// order.
//
// Members by name: length, get (key), set (key, v), exists (key), remove (key), keys () (an
// array of the keys in order), copy () (an IntKeyMap holding the entries as they are now).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ClassMacro.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class IntMapValue : public Object {
    PM_CLASS(IntMapValue)
public:
    explicit IntMapValue(std::string name) : name_(std::move(name)) {}

    virtual int length() const = 0;
    /// The keys in ascending order.
    virtual std::vector<std::int32_t> keys() const = 0;
    /// The value of the key; null when absent.
    virtual Value get(std::int32_t key) const = 0;
    virtual bool exists(std::int32_t key) const = 0;
    /// Sets the value of the key, adding the key when absent.
    virtual void set(std::int32_t key, const Value& v) = 0;
    /// Takes the key off; false when it was absent.
    virtual bool remove(std::int32_t key) = 0;

    /// The values in key order, as they are now.
    std::vector<Value> values() const;
    /// An IntKeyMap holding the entries as they are now.
    Value copy() const;

    const std::string& name() const { return name_; }
    std::string toText() const override { return copy().toText(); }

private:
    std::string name_;
};

}  // namespace platform::core
