/*
 * Supplies the root class and the default trace text of objects.
 */
#include "platform/core/Object.hpp"

#include <typeindex>

#include "platform/core/ClassInfo.hpp"

namespace platform::core {

const ClassInfo& Object::staticClass() {
    static const ClassInfo root("", nullptr, std::type_index(typeid(Object)));
    return root;
}

std::string Object::toText() const {
    const std::string& name = classInfo().name();
    // Empty for the unnamed root class.
    return name.empty() ? "Object" : name;
}

}  // namespace platform::core
