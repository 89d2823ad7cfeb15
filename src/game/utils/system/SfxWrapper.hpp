#pragma once
// An engine sound that drives a music stream: its play, stop and volume reach the stream, so the
// engine's music volume and the music fader work on streamed tracks. The stream always loops,
// whatever the looping flag says, and the pan never reaches it.

#include <memory>

#include "game/utils/system/StreamingAudio.hpp"
#include "platform/engine/EngineSound.hpp"

namespace utils::system {

class SfxWrapper : public platform::engine::EngineSound {
    PM_CLASS(SfxWrapper)
public:
    explicit SfxWrapper(std::shared_ptr<StreamingAudio> stream);

    /// Starts the stream from its beginning at the volume.
    void play(double volume = 1.0, double pan = 0.0, bool loop = false) override;
    bool stop() override;
    double set_volume(double value) override;
    double set_pan(double value) override;
    /// The stream's position, in seconds.
    double get_position() const override;

    std::shared_ptr<StreamingAudio> stream;

private:
    void applyGain(double gain);
};

}  // namespace utils::system
