#pragma once
// Enums known by full dotted name. A value names one of the enum's constructors and may carry
// arguments; C++ enums are described by EnumTraits (see PM_ENUM) so they convert to Values.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform::core {

struct EnumConstructor {
    std::string name;
    int arity = 0;
};

class EnumInfo {
public:
    EnumInfo(std::string name, std::vector<EnumConstructor> constructors);

    const std::string& name() const { return name_; }
    const std::vector<EnumConstructor>& constructors() const { return constructors_; }
    /// Index of the constructor, or -1.
    int indexOf(std::string_view constructorName) const;
    /// A value of the enum; Error when the index or the argument count is wrong.
    Value make(int index, std::vector<Value> args = {}) const;
    Value make(std::string_view constructorName, std::vector<Value> args = {}) const;

private:
    std::string name_;
    std::vector<EnumConstructor> constructors_;
    std::vector<Value> plain_;  // shared values of the constructors without arguments
};

struct EnumValue {
    const EnumInfo* type = nullptr;
    int index = 0;
    std::vector<Value> args;

    const std::string& name() const { return type->constructors()[static_cast<std::size_t>(index)].name; }
};

/// Specialised by PM_ENUM for C++ enums whose values are plain constructor indices.
template <class E>
struct EnumTraits {
    static constexpr bool registered = false;
};

}  // namespace platform::core

/// Declares that a C++ enum (values 0, 1, 2, ... in constructor order) is a registered enum.
/// Use at global scope in the enum's header; define it with PM_REGISTER_ENUM in a .cpp file.
#define PM_ENUM(EnumType)                                               \
    template <>                                                         \
    struct platform::core::EnumTraits<EnumType> {                       \
        static constexpr bool registered = true;                        \
        static const ::platform::core::EnumInfo& info();                \
    };
