#pragma once
// A list member read by name: the list itself, not a copy. Writes through it change the
// owner's list; reads see the owner's changes. Scripts index it like an array and loop over it.
//
// Members by name: length, push (v), pop (), insert (i, v), remove (v), indexOf (v),
// contains (v), get (i), set (i, v), copy () (a plain array of the items).

#include <string>

#include "platform/core/ClassMacro.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class ListValue : public Object {
    PM_CLASS(ListValue)
public:
    explicit ListValue(std::string name) : name_(std::move(name)) {}

    virtual int length() const = 0;
    /// Item i; null past either end.
    virtual Value get(int i) const = 0;
    /// Sets item i; an index past the end grows the list with default items. Error below 0.
    virtual void set(int i, const Value& v) = 0;
    /// Inserts before item i (clamped to 0..length).
    virtual void insert(int i, const Value& v) = 0;
    /// Takes item i off; false past either end.
    virtual bool removeAt(int i) = 0;

    int push(const Value& v);
    Value pop();
    /// Takes the first item equal to v off; true when there was one.
    bool remove(const Value& v);
    int indexOf(const Value& v) const;
    bool contains(const Value& v) const { return indexOf(v) >= 0; }
    /// A plain array holding the items as they are now.
    Value copy() const;

    const std::string& name() const { return name_; }
    std::string toText() const override { return copy().toText(); }

private:
    std::string name_;
};

}  // namespace platform::core
