/*
 * Interpolates one number between two values as the tween runs, writing the result to value.
 */
#include "platform/engine/EngineNumTween.hpp"

PM_REGISTER_CLASS(platform::engine::EngineNumTween, "platform.engine.EngineNumTween", platform::engine::EngineTween) {
    using T = platform::engine::EngineNumTween;
    c.field("value", &T::value);
}

namespace platform::engine {

void EngineNumTween::tween(double fromValue, double toValue, double duration, EaseFunction ease) {
    from_ = fromValue;
    to_ = toValue;
    value = fromValue;
    this->duration = duration;
    this->ease = ease;
    start();
}

void EngineNumTween::updateValues() {
    const double t = get_scale();
    // A scale of exactly 1 gives to_ with no rounding; from 10 to 20, a scale of 0.3 gives 13.
    value = t == 1 ? to_ : from_ + (to_ - from_) * t;
}

}  // namespace platform::engine
