/*
 * Plays sounds through one shared audio output, or silently without one, and keeps process-wide
 * state: the output, each type's volume and pan, and the list of playing sounds. play combines the
 * type's levels with the sound's own, opens a channel and lists the sound. stop unlists it, and so
 * does update when it finds the channel ended. update runs once per frame, takes each channel's
 * finished passes and calls the completion callback. Changing a type's level reapplies each
 * playing sound's own level.
 */
#include "platform/engine/EngineSound.hpp"

#include <algorithm>
#include <map>

using platform::core::Arguments;
using platform::core::Value;

PM_REGISTER_CLASS(platform::engine::EngineSound, "platform.engine.EngineSound", ::platform::core::Object) {
    using T = platform::engine::EngineSound;
    // The script constructor takes path and type, each empty when omitted. The script play
    // defaults are volume 1, pan 0 and no loop.
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0, ""), a.get<std::string>(1, ""));
    });
    c.readonlyField("path", &T::path);
    c.field("type", &T::type);
    c.field("id", &T::id);
    c.property("volume", &T::get_volume, &T::set_volume);
    c.property("pan", &T::get_pan, &T::set_pan);
    c.property("playing", &T::get_playing);
    c.property("position", &T::get_position);
    c.method("play", [](T& self, const Arguments& a) -> Value {
        self.play(a.get<double>(0, 1.0), a.get<double>(1, 0.0), a.get<bool>(2, false));
        return {};
    });
    c.method("loop", [](T& self, const Arguments& a) -> Value {
        self.loop(a.get<double>(0, 1.0), a.get<double>(1, 0.0));
        return {};
    });
    c.method("stop", [](T& self, const Arguments&) -> Value { return Value(self.stop()); });
}

namespace platform::engine {

namespace {

struct TypeLevels {
    double volume = 1.0;
    double pan = 0.0;
};

struct SoundState {
    SoundOutput* output = nullptr;
    std::map<std::string, TypeLevels, std::less<>> types;
    std::vector<std::shared_ptr<EngineSound>> playing;
};

SoundState& soundState() {
    static SoundState s;
    return s;
}

double clampPan(double pan) { return std::clamp(pan, -1.0, 1.0); }

}  // namespace

int SilentChannel::takeCompletedPasses() {
    // A silent channel that does not loop reports its one pass exactly once; a looping or stopped
    // one reports none.
    if (endless_ || passTaken_ || stopped_) return 0;
    passTaken_ = true;
    return 1;
}

EngineSound::EngineSound(std::string path, std::string type) : path(std::move(path)), type(std::move(type)) {}

EngineSound::~EngineSound() {
    if (channel_) channel_->stop();
}

void EngineSound::play(double volume, double pan, bool loop) {
    // A restart first closes the old channel and unlists the sound, and only then opens the new
    // channel.
    if (channel_) stop();
    pan_ = clampPan(pan);
    volume_ = std::max(volume, 0.0);
    // The type pan is added to the sound's own pan and then clamped: type 0.5 and own 0.8 give 1.
    // Volumes multiply: 0.5 x 0.6 gives 0.3.
    filteredPan_ = clampPan(getPan(type) + pan_);
    filteredVolume_ = std::max(getVolume(type) * volume_, 0.0);
    looping = loop;
    std::shared_ptr<SoundChannel> heard;
    if (SoundOutput* out = output()) heard = out->play(path, filteredVolume_, filteredPan_, loop);
    // When there is no output, or the output returns no channel, a silent channel stands in so the
    // sound still counts as playing.
    channel_ = heard ? std::move(heard) : std::make_shared<SilentChannel>(loop);
    addPlaying(*this);
}

bool EngineSound::stop() {
    if (!channel_) return false;
    // The member is cleared before the channel is stopped, so get_playing is already false during
    // the stop call.
    const std::shared_ptr<SoundChannel> heard = std::move(channel_);
    channel_ = nullptr;
    heard->stop();
    removePlaying(*this);
    return true;
}

double EngineSound::set_volume(double value) {
    volume_ = std::max(value, 0.0);
    // A sound that is not playing only stores its own volume; its filtered volume is left as it
    // was.
    if (channel_) {
        filteredVolume_ = std::max(getVolume(type) * volume_, 0.0);
        channel_->setGain(filteredVolume_);
    }
    return volume_;
}

double EngineSound::set_pan(double value) {
    pan_ = clampPan(value);
    if (channel_) {
        filteredPan_ = clampPan(getPan(type) + pan_);
        channel_->setPan(filteredPan_);
    }
    return pan_;
}

double EngineSound::get_position() const { return channel_ ? channel_->position() : 0.0; }

void EngineSound::setVolume(const std::string& type, double volume) {
    soundState().types[type].volume = volume;
    // Each playing sound of the type takes its own volume again, now scaled by the new level.
    for (const auto& sound : playingSounds())
        if (sound->type == type) sound->set_volume(sound->get_volume());
}

double EngineSound::getVolume(const std::string& type) {
    const auto found = soundState().types.find(type);
    return found == soundState().types.end() ? 1.0 : found->second.volume;
}

void EngineSound::setPan(const std::string& type, double pan) {
    soundState().types[type].pan = clampPan(pan);
    for (const auto& sound : playingSounds())
        if (sound->type == type) sound->set_pan(sound->get_pan());
}

double EngineSound::getPan(const std::string& type) {
    const auto found = soundState().types.find(type);
    return found == soundState().types.end() ? 0.0 : found->second.pan;
}

void EngineSound::addPlaying(EngineSound& sound) {
    auto& list = soundState().playing;
    // A sound that is already listed is not added again, so restarts keep a single entry.
    const bool listed = std::any_of(list.begin(), list.end(), [&](const auto& s) { return s.get() == &sound; });
    if (listed) return;
    // A sound kept only by a plain object (never the case in the game) is not listed.
    if (auto held = std::static_pointer_cast<EngineSound>(sound.weak_from_this().lock())) list.push_back(held);
}

void EngineSound::removePlaying(EngineSound& sound) {
    auto& list = soundState().playing;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == &sound; }), list.end());
}

// Returns a copy, so callers may start or stop sounds while walking it.
std::vector<std::shared_ptr<EngineSound>> EngineSound::playingSounds() { return soundState().playing; }

void EngineSound::update() {
    // Callbacks may start or stop sounds: the walk is over the list as it was.
    for (const auto& sound : playingSounds()) {
        const std::shared_ptr<SoundChannel> heard = sound->channel_;
        if (!heard) continue;
        const int passes = heard->takeCompletedPasses();
        const bool ended = !heard->active();
        // An ended channel is dropped and the sound unlisted before the callback runs. A callback
        // may therefore call play again and be listed anew.
        if (ended) {
            sound->channel_ = nullptr;
            removePlaying(*sound);
        }
        if (!sound->complete) continue;
        // A sound that ended without looping gets one callback even when no pass was counted.
        // Otherwise there is one call per pass taken, and none when passes is 0.
        if (ended && !sound->looping) {
            sound->complete(*sound);
        } else {
            for (int i = 0; i < passes; ++i) sound->complete(*sound);
        }
    }
}

void EngineSound::setOutput(SoundOutput* output) { soundState().output = output; }

SoundOutput* EngineSound::output() { return soundState().output; }

void EngineSound::reset() {
    for (const auto& sound : playingSounds()) sound->stop();
    // Sounds are stopped first so their channels close; then the output, type levels and list go
    // back to their defaults.
    soundState() = SoundState{};
}

}  // namespace platform::engine
