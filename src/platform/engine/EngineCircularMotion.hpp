#pragma once
// A motion once around a circle. Angles are in radians, measured on the screen (y down), so a
// growing angle turns clockwise; angle 0 is the point right of the centre.

#include "platform/engine/EngineMotion.hpp"

namespace platform::engine {

class EngineCircularMotion : public EngineMotion {
    PM_CLASS(EngineCircularMotion)
public:
    explicit EngineCircularMotion(Listener complete = {}, TweenMode mode = TweenMode::Persist)
        : EngineMotion(0, mode, std::move(complete)) {}

    /// Sets the circle and the duration of one turn, and starts the motion.
    void setMotion(double centerX, double centerY, double radius, double startAngle, bool clockwise, double duration,
                   EaseFunction ease = nullptr);
    /// As setMotion, with the duration of one turn = circumference / speed (pixels per
    /// second). A speed that is not positive completes the turn at once.
    void setMotionSpeed(double centerX, double centerY, double radius, double startAngle, bool clockwise,
                        double speed, EaseFunction ease = nullptr);

    /// The current angle in radians.
    double angle() const { return angle_; }
    double circumference() const;

protected:
    void updateValues() override;

private:
    void place();

    double centerX_ = 0, centerY_ = 0, radius_ = 0;
    double startAngle_ = 0;
    double turn_ = 0;  // +2 pi clockwise, -2 pi anticlockwise
    double angle_ = 0;
};

}  // namespace platform::engine
