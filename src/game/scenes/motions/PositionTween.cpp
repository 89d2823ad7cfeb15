#include "game/scenes/motions/PositionTween.hpp"

#include "game/scenes/motions/ExtEvent.hpp"
#include "platform/engine/EngineGlobals.hpp"

using platform::engine::TweenMode;

PM_REGISTER_CLASS(scenes::motions::PositionTween, "scenes.motions.PositionTween", platform::engine::EngineLinearMotion) {
    using T = scenes::motions::PositionTween;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(T::listenerOf(a[0]), a.get<TweenMode>(1, TweenMode::Persist));
    });
    c.field("target", &T::target);
    c.field("delay", &T::delay);
    // The easing is the engine's own; by name a motion runs without one.
    c.method("setMotion", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.setMotion(a.get<double>(0), a.get<double>(1), a.get<double>(2), a.get<double>(3), a.get<double>(4));
        return {};
    });
}

namespace scenes::motions {

PositionTween::PositionTween(Listener complete, TweenMode mode) : EngineLinearMotion(std::move(complete), mode) {}

void PositionTween::start() {
    EngineLinearMotion::start();
    if (target) {
        target->x = fromX();
        target->y = fromY();
    }
}

void PositionTween::update() {
    if (delay > 0) {
        // The step that a motion of no duration runs inside `start` takes no frame time.
        if (!inStartStep()) delay -= platform::engine::EngineGlobals::elapsed;
        if (delay > 0) return;
    }
    EngineLinearMotion::update();
    if (target) {
        target->x = x;
        target->y = y;
    }
    dispatchEvent(ExtEvent::UPDATE);
}

}  // namespace scenes::motions
