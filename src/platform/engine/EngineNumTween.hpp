#pragma once
// A tween of one number.

#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineNumTween : public EngineTween {
    PM_CLASS(EngineNumTween)
public:
    explicit EngineNumTween(Listener complete = {}, TweenMode mode = TweenMode::Persist)
        : EngineTween(0, mode, std::move(complete)) {}

    /// Sets the range and duration and starts the tween; `value` starts at fromValue.
    void tween(double fromValue, double toValue, double duration, EaseFunction ease = nullptr);

    double value = 0;

protected:
    void updateValues() override;

private:
    double from_ = 0;
    double to_ = 0;
};

}  // namespace platform::engine
