/*
 * Registers SfxWrapper and routes the engine's sound calls to its stream. play stores the
 * requested volume and pan, multiplies the volume by the engine's volume for the sound's type, and
 * starts the stream from the beginning with that gain. It then marks the sound as playing on a
 * silent channel. stop and set_volume undo or adjust the same state.
 */
#include "game/utils/system/SfxWrapper.hpp"

#include <algorithm>

#include "platform/engine/EngineSound.hpp"

using platform::engine::EngineSound;
using platform::engine::SilentChannel;

PM_REGISTER_CLASS(utils::system::SfxWrapper, "utils.system.SfxWrapper", ::platform::engine::EngineSound) {
    using T = utils::system::SfxWrapper;
    c.readonlyField("stream", &T::stream);
}

namespace utils::system {

SfxWrapper::SfxWrapper(std::shared_ptr<StreamingAudio> stream) : stream(std::move(stream)) {}

void SfxWrapper::applyGain(double gain) {
    // _vol keeps the gain so that createALContext applies it to a source made later; without
    // buffers there is no source to set yet.
    stream->_vol = gain;
    if (stream->buffers) alSourcef(stream->source, AL_GAIN, static_cast<float>(gain));
}

void SfxWrapper::play(double volume, double pan, bool loop) {
    if (channel()) stop();
    setOwnPan(std::clamp(pan, -1.0, 1.0));
    setOwnVolume(std::max(volume, 0.0));
    const double filteredPan = std::clamp(getPan(type) + get_pan(), -1.0, 1.0);
    const double filteredVolume = std::max(getVolume(type) * get_volume(), 0.0);
    setFiltered(filteredVolume, filteredPan);
    // The stream is rewound and started whatever loop says; loop only sets the engine's looping
    // flag below.
    stream->play(true);
    applyGain(filteredVolume);
    // A channel without a source: the engine counts the sound as playing while the stream runs.
    setChannel(std::make_shared<SilentChannel>(true));
    addPlaying(*this);
    looping = loop;
}

bool SfxWrapper::stop() {
    if (!channel()) return false;
    setChannel(nullptr);
    removePlaying(*this);
    stream->stop();
    return true;
}

double SfxWrapper::set_volume(double value) {
    setOwnVolume(std::max(value, 0.0));
    if (!channel()) return get_volume();
    const double f = std::max(getVolume(type) * get_volume(), 0.0);
    // An unchanged filtered volume skips the OpenAL call.
    if (f == filteredVolume()) return get_volume();
    setFiltered(f, filteredPan());
    applyGain(f);
    return get_volume();
}

double SfxWrapper::set_pan(double value) { return value; }

double SfxWrapper::get_position() const { return stream->get_position(); }

}  // namespace utils::system
