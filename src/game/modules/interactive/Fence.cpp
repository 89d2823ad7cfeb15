#include "game/modules/interactive/Fence.hpp"

PM_REGISTER_CLASS(modules::interactive::Fence, "modules.interactive.Fence", modules::Module) {
    using T = modules::interactive::Fence;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("opened", &T::opened);
}
