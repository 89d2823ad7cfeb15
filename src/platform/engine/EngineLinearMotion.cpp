/*
 * Moves a point along a straight line. The offset from start to end is stored once, so each step
 * is one multiply and one add per coordinate.
 */
#include "platform/engine/EngineLinearMotion.hpp"

#include <cmath>

PM_REGISTER_CLASS(platform::engine::EngineLinearMotion, "platform.engine.EngineLinearMotion",
                  platform::engine::EngineMotion) {
    using T = platform::engine::EngineLinearMotion;
    c.method("distance", &T::distance);
}

namespace platform::engine {

void EngineLinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double duration,
                                   EaseFunction ease) {
    fromX_ = fromX;
    fromY_ = fromY;
    toX_ = toX;
    toY_ = toY;
    moveX_ = toX - fromX;
    moveY_ = toY - fromY;
    x = fromX;
    y = fromY;
    this->duration = duration;
    this->ease = ease;
    start();
}

void EngineLinearMotion::setMotionSpeed(double fromX, double fromY, double toX, double toY, double speed,
                                        EaseFunction ease) {
    const double length = std::hypot(toX - fromX, toY - fromY);
    // For example, from (0,0) to (30,40) at speed 100, the length is 50 and the duration is 0.5
    // seconds.
    const double duration = speed > 0 ? length / speed : 0;
    setMotion(fromX, fromY, toX, toY, duration, ease);
}

double EngineLinearMotion::distance() const { return std::hypot(moveX_, moveY_); }

void EngineLinearMotion::updateValues() {
    const double t = get_scale();
    if (t == 1) {
        // Exactly on the end point, whatever the rounding of from + (to - from).
        x = toX_;
        y = toY_;
        return;
    }
    // With the line above, a scale of 0.25 gives (7.5, 10).
    x = fromX_ + moveX_ * t;
    y = fromY_ + moveY_ * t;
}

}  // namespace platform::engine
