#pragma once
// Finds the classes and enums that serialised text names by their full dotted names.

#include <string_view>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/EnumInfo.hpp"

namespace platform::formats {

class ClassResolver {
public:
    virtual ~ClassResolver() = default;
    /// The class of that name, or nullptr.
    virtual const core::ClassInfo* resolveClass(std::string_view name) const = 0;
    /// The enum of that name, or nullptr.
    virtual const core::EnumInfo* resolveEnum(std::string_view name) const = 0;

    /// The resolver that looks names up in ClassRegistry.
    static const ClassResolver& registry();
};

}  // namespace platform::formats
