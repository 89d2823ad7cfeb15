/*
 * Implements the alpha fade and its script binding. tween stores the start and the change, then
 * starts the engine tween. Each update applies alpha = move × eased progress + from and then
 * raises ExtEvent::UPDATE. reverse turns a running fade around without a jump in alpha.
 */
#include "game/scenes/motions/AlphaTween.hpp"

#include "game/scenes/motions/ExtEvent.hpp"

using platform::engine::EaseFunction;
using platform::engine::TweenMode;

PM_REGISTER_CLASS(scenes::motions::AlphaTween, "scenes.motions.AlphaTween", platform::engine::EngineTween) {
    using T = scenes::motions::AlphaTween;
    c.constructor([](const platform::core::Arguments& a) {
        // From scripts, the mode defaults to Persist when it is not given.
        return std::make_shared<T>(T::listenerOf(a[0]), a.get<TweenMode>(1, TweenMode::Persist));
    });
    c.field("target", &T::target);
    c.field("from", &T::from);
    c.field("move", &T::move);
    c.field("autoVisible", &T::autoVisible);
    c.method("tween", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.tween(a[0].as<render::SizedGraphic>(), a.get<double>(1), a.get<double>(2), a.get<double>(3));
        return {};
    });
    c.method("reverse", &T::reverse);
}

namespace scenes::motions {

AlphaTween::AlphaTween(Listener complete, TweenMode mode) : EngineTween(0, mode, std::move(complete), nullptr) {}

void AlphaTween::tween(std::shared_ptr<render::SizedGraphic> target, double from, double to, double duration,
                       EaseFunction ease) {
    this->duration = duration;
    this->from = from;
    this->ease = ease;
    this->target = std::move(target);
    // move is the signed difference, so a fade from 1 to 0 stores move = -1, and the alpha falls
    // from 1 to 0.
    move = to - from;
    start();
}

void AlphaTween::reverse() {
    // For example, a linear 0-to-1 fade at progress 0.3 (alpha 0.3) becomes a 1-to-0 fade at
    // progress 0.7, whose alpha is 1 - 0.7 = 0.3, so the alpha continues from where it was.
    const double progress = get_percent();
    tween(target, from + move, from, duration, ease);
    set_percent(1 - progress);
}

void AlphaTween::update() {
    // The base step runs first, so get_scale already holds this frame's progress.
    EngineTween::update();
    if (target) {
        target->alpha = move * get_scale() + from;
        if (autoVisible) target->visible = target->alpha != 0;
    }
    dispatchEvent(ExtEvent::UPDATE);
}

}  // namespace scenes::motions
