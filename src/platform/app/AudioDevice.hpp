#pragma once
// The audio output of the program: an OpenAL device with its context, made current for the
// whole program. Sound effects are decoded whole on their first play (SoundDecoder), kept in
// one OpenAL buffer per file, and heard on sources taken from the device's pool while they
// play. Music streams use the same context directly.
//
// Where no device opens (a machine without sound), the program runs silent: openDefault says
// so in one trace line and gives null. A loopback device renders only when asked, so tests and
// benchmarks can mix a known number of frames. Main thread only; one device at a time.

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SoundOutput.hpp"

namespace platform::app {

class AudioDevice : public engine::SoundOutput {
public:
    /// The system's default output; null, with one trace line, when none opens.
    static std::unique_ptr<AudioDevice> openDefault();
    /// A device that mixes only in render (stereo 16-bit at the rate); null when the OpenAL
    /// library offers no loopback device.
    static std::unique_ptr<AudioDevice> openLoopback(int rate = 44100);

    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The device open now, or null.
    static AudioDevice* current();
    /// Counts the devices opened so far: OpenAL names made for one device mean nothing to the
    /// next, so their owners compare this number before they release them.
    static std::uint64_t generation();

    bool loopback() const { return loopback_; }
    int rate() const { return rate_; }
    /// Mixes the frames (loopback devices only) and gives the stereo samples.
    std::vector<std::int16_t> render(int frames);

    std::shared_ptr<engine::SoundChannel> play(const std::string& path, double gain, double pan, bool loop) override;

    /// The bytes of the sounds handed to the device so far (their samples live in OpenAL's buffers).
    std::size_t clipBytes() const;

    /// Sources that effects may use at once.
    static constexpr std::size_t kMaxEffectSources = 64;
    /// Sources in use by effects now.
    std::size_t busySources() const;

    struct Shared;

private:
    AudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, int rate);

    struct Clip {
        ALuint buffer = 0;   // 0: the file cannot be heard
        double seconds = 0;
    };
    const Clip& clip(const std::string& path);

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    int rate_;
    std::map<std::string, Clip, std::less<>> clips_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform::app
