/*
 * Registers the animation step class for scripts.
 */
#include "game/render/ProgramAnimationState.hpp"

PM_REGISTER_CLASS(render::ProgramAnimationState, "render.ProgramAnimationState", ::platform::core::Object) {
    using T = render::ProgramAnimationState;
    c.constructor([](const platform::core::Arguments& a) {
        // Missing x, y or delay arguments default to 0.
        return std::make_shared<T>(a.get<double>(0, 0), a.get<double>(1, 0), a.get<double>(2, 0));
    });
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("delay", &T::delay);
}
