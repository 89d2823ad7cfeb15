/*
 * Registers VisualTexture for scripts: the constructor takes the activation sprite and then the
 * done sprite, and both fields stay writable.
 */
#include "game/modules/visuals/VisualTexture.hpp"

PM_REGISTER_CLASS(modules::visuals::VisualTexture, "modules.visuals.VisualTexture", platform::core::Object) {
    using T = modules::visuals::VisualTexture;
    using platform::core::Arguments;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a[0].as<render::ExtSprite>(), a[1].as<render::ExtSprite>());
    });
    c.field("activation", &T::activation);
    c.field("done", &T::done);
}
