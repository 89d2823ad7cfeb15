#pragma once
// A tween of a sound's own volume. fadeTo starts from the volume the sound has at the call and
// moves it to the target (a negative target counts as 0) along the easing; the completion
// callback runs at the end. The fader is added to a tweener like any tween; `sound` may be
// dropped, after which the fader moves nothing.

#include <memory>

#include "platform/engine/EngineSound.hpp"
#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineSoundFader : public EngineTween {
    PM_CLASS(EngineSoundFader)
public:
    explicit EngineSoundFader(std::shared_ptr<EngineSound> sound = nullptr, Listener complete = {},
                              TweenMode mode = TweenMode::Persist);

    /// Starts the fade from the sound's current volume.
    void fadeTo(double volume, double duration, EaseFunction ease = nullptr);

    std::shared_ptr<EngineSound> sound;

protected:
    void updateValues() override;

private:
    double from_ = 0;
    double to_ = 0;
};

}  // namespace platform::engine
