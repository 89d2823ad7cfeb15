/*
 * Fades a sound's own volume as a tween. fadeTo records the start value and the clamped target,
 * then starts the tween. Each step sets the volume between them by the tween's scale: from 1 to
 * 0.25 at scale 0.5 gives 0.625.
 */
#include "platform/engine/EngineSoundFader.hpp"

#include <algorithm>

PM_REGISTER_CLASS(platform::engine::EngineSoundFader, "platform.engine.EngineSoundFader",
                  ::platform::engine::EngineTween) {
    using T = platform::engine::EngineSoundFader;
    c.field("sound", &T::sound);
}

namespace platform::engine {

EngineSoundFader::EngineSoundFader(std::shared_ptr<EngineSound> sound, Listener complete, TweenMode mode)
    : EngineTween(0, mode, std::move(complete)), sound(std::move(sound)) {}

void EngineSoundFader::fadeTo(double volume, double duration, EaseFunction ease) {
    from_ = sound ? sound->get_volume() : 0.0;
    to_ = std::max(volume, 0.0);
    this->duration = duration;
    this->ease = ease;
    start();
}

void EngineSoundFader::updateValues() {
    if (sound) sound->set_volume(from_ + (to_ - from_) * get_scale());
}

}  // namespace platform::engine
