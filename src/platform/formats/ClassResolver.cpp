/*
 * Backs ClassResolver::registry() with one private resolver that passes each class and enum lookup
 * straight to ClassRegistry.
 */
#include "platform/formats/ClassResolver.hpp"

#include "platform/core/ClassRegistry.hpp"

namespace platform::formats {

namespace {

class RegistryResolver final : public ClassResolver {
public:
    const core::ClassInfo* resolveClass(std::string_view name) const override {
        return core::ClassRegistry::findClass(name);
    }
    const core::EnumInfo* resolveEnum(std::string_view name) const override {
        return core::ClassRegistry::findEnum(name);
    }
};

}  // namespace

const ClassResolver& ClassResolver::registry() {
    // A function-local static, built once on first call, so every caller shares it.
    static const RegistryResolver resolver;
    return resolver;
}

}  // namespace platform::formats
