#include "platform/engine/EngineSound.hpp"

PM_REGISTER_CLASS(platform::engine::EngineSound, "platform.engine.EngineSound", ::platform::core::Object) {
    using T = platform::engine::EngineSound;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0, ""), a.get<std::string>(1, ""));
    });
    c.readonlyField("path", &T::path);
    c.field("type", &T::type);
}
