/*
 * Registers ObjectInitData for scripts: a constructor taking a module and an argument list, plus
 * read access to both.
 */
#include "game/ObjectInitData.hpp"

PM_REGISTER_CLASS(ObjectInitData, "ObjectInitData", platform::core::Object) {
    using T = ObjectInitData;
    c.constructor([](const platform::core::Arguments& a) {
        const platform::core::Value& module = a[0];
        // A first argument that is not a class gives a null module instead of an error.
        return std::make_shared<T>(module.isClass() ? module.asClass() : nullptr,
                                   a.get<std::vector<platform::core::Value>>(1));
    });
    c.property("module", &T::get_module);
    c.list("args", &T::args);
}
