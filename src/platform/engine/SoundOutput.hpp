#pragma once
// The audio output behind the engine's sounds: it starts a sound file on a channel of its own.
// The application layer gives the real output (OpenAL); without one every sound is silent.
// Main thread only.

#include <memory>
#include <string>

namespace platform::engine {

/// One sound being heard. A channel that does not loop ends after its one pass; a looping one
/// goes on until it is stopped.
class SoundChannel {
public:
    virtual ~SoundChannel() = default;
    /// Stops the sound for good; the channel ends.
    virtual void stop() = 0;
    virtual void setGain(double gain) = 0;
    /// -1 (left) to 1 (right).
    virtual void setPan(double pan) = 0;
    /// Passes played to their end since the previous call.
    virtual int takeCompletedPasses() = 0;
    /// Whether the sound is still heard (a looping sound until it is stopped).
    virtual bool active() = 0;
    /// Seconds into the current pass.
    virtual double position() = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    /// Starts the sound file (an asset path) from its beginning; null when it cannot be heard
    /// (the output says why in the trace, once per file).
    virtual std::shared_ptr<SoundChannel> play(const std::string& path, double gain, double pan, bool loop) = 0;
};

}  // namespace platform::engine
