#pragma once
// A motion along a straight line.

#include "platform/engine/EngineMotion.hpp"

namespace platform::engine {

class EngineLinearMotion : public EngineMotion {
    PM_CLASS(EngineLinearMotion)
public:
    explicit EngineLinearMotion(Listener complete = {}, TweenMode mode = TweenMode::Persist)
        : EngineMotion(0, mode, std::move(complete)) {}

    /// Sets the motion by duration and starts it; the current point moves to the start.
    void setMotion(double fromX, double fromY, double toX, double toY, double duration, EaseFunction ease = nullptr);
    /// Sets the motion by speed (pixels per second) and starts it: the duration is the
    /// distance over the speed. A speed that is not positive completes the motion at once.
    void setMotionSpeed(double fromX, double fromY, double toX, double toY, double speed, EaseFunction ease = nullptr);

    double fromX() const { return fromX_; }
    double fromY() const { return fromY_; }
    double toX() const { return toX_; }
    double toY() const { return toY_; }
    /// Length of the line in pixels.
    double distance() const;

protected:
    void updateValues() override;

private:
    double fromX_ = 0, fromY_ = 0;
    double toX_ = 0, toY_ = 0;
    double moveX_ = 0, moveY_ = 0;
};

}  // namespace platform::engine
