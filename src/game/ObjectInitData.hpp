#pragma once
// One entry of the object registry: the component class to create for a kind of map object and
// the constructor arguments to pass it.

#include <memory>
#include <vector>

#include "platform/core/ClassBuilder.hpp"

class ObjectInitData : public platform::core::Object {
    PM_CLASS(ObjectInitData)
public:
    ObjectInitData(const platform::core::ClassInfo* module = nullptr, std::vector<platform::core::Value> args = {})
        : module(module), args(std::move(args)) {}

    /// The component class; null when the configuration names none.
    const platform::core::ClassInfo* module = nullptr;
    /// The constructor arguments, in order.
    std::vector<platform::core::Value> args;

    /// The class as a value (null when there is none).
    platform::core::Value get_module() const { return module ? platform::core::Value(module) : platform::core::Value(); }
};
