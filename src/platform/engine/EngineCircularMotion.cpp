/*
 * Moves a point once around a circle as a tween. setMotion stores the circle and a full signed
 * turn, places the point at the start angle and starts the tween. Each update sets the angle to
 * the start angle plus the turn times the eased progress, then recomputes x and y.
 */
#include "platform/engine/EngineCircularMotion.hpp"

#include <cmath>
#include <numbers>

PM_REGISTER_CLASS(platform::engine::EngineCircularMotion, "platform.engine.EngineCircularMotion",
                  platform::engine::EngineMotion) {
    using T = platform::engine::EngineCircularMotion;
    c.method("angle", &T::angle);
}

namespace platform::engine {

void EngineCircularMotion::setMotion(double centerX, double centerY, double radius, double startAngle,
                                     bool clockwise, double duration, EaseFunction ease) {
    centerX_ = centerX;
    centerY_ = centerY;
    radius_ = radius;
    startAngle_ = startAngle;
    // The sign picks the direction: with y down, a positive turn goes clockwise.
    turn_ = (clockwise ? 2 : -2) * std::numbers::pi;
    angle_ = startAngle;
    place();
    this->duration = duration;
    this->ease = ease;
    start();
}

void EngineCircularMotion::setMotionSpeed(double centerX, double centerY, double radius, double startAngle,
                                          bool clockwise, double speed, EaseFunction ease) {
    const double length = 2 * std::numbers::pi * std::abs(radius);
    // Duration is circumference divided by speed: radius 10 and speed 31.4 give 62.83 / 31.4,
    // about 2 seconds. A speed of 0 or below gives duration 0.
    setMotion(centerX, centerY, radius, startAngle, clockwise, speed > 0 ? length / speed : 0, ease);
}

double EngineCircularMotion::circumference() const { return 2 * std::numbers::pi * std::abs(radius_); }

void EngineCircularMotion::updateValues() {
    angle_ = startAngle_ + turn_ * get_scale();
    place();
}

void EngineCircularMotion::place() {
    x = centerX_ + std::cos(angle_) * radius_;
    y = centerY_ + std::sin(angle_) * radius_;
}

}  // namespace platform::engine
