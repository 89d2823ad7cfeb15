#include "game/modules/interactive/Gate.hpp"

PM_REGISTER_CLASS(modules::interactive::Gate, "modules.interactive.Gate", modules::Module) {
    using T = modules::interactive::Gate;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("isShown", &T::isShown);
}
