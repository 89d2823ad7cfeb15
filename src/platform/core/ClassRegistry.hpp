#pragma once
// Classes and enums by full dotted name ("modules.base.GridModule").

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class ClassRegistry {
public:
    /// Registration happens during static initialisation; a second class of the same name aborts.
    static void registerClass(const ClassInfo& info);
    static void registerEnum(const EnumInfo& info);

    static const ClassInfo* findClass(std::string_view name);
    static const EnumInfo* findEnum(std::string_view name);
    /// The registered class of a C++ type, or nullptr.
    static const ClassInfo* classOf(std::type_index type);

    /// Creates the class with positional arguments; missing optional arguments take the
    /// constructor's defaults. Error "Class not found <name>" for an unknown name, and an
    /// Error naming the class when it cannot be created.
    static std::shared_ptr<Object> create(std::string_view name, std::span<const Value> args = {});
    /// Creates the class without running its constructor.
    static std::shared_ptr<Object> createEmpty(std::string_view name);

    static std::vector<std::string> classNames();
    static std::vector<std::string> enumNames();
};

}  // namespace platform::core
