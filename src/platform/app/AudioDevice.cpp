/*
 * Wraps one OpenAL device and context, registered in a file-level pointer so only one is open at a
 * time. Sound files are decoded once into a cached buffer per path, and play lends a source from a
 * shared pool (up to kMaxEffectSources) to an EffectChannel. Channels reach the pool through a
 * weak pointer to Shared. The destructor clears Shared's open flag, so channels that outlive the
 * device stop calling OpenAL. Loopback devices mix only when render is called.
 */
#include "platform/app/AudioDevice.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/app/SoundDecoder.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"

namespace platform::app {

namespace {

// The open device, or null. generation_ grows by one with each device constructed.
AudioDevice* current_ = nullptr;
std::uint64_t generation_ = 0;

}  // namespace

/// What the channels of a device share with it: the free sources, and whether it is still open.
struct AudioDevice::Shared {
    // Cleared by the destructor once the OpenAL names are deleted.
    bool open = true;
    // Sources returned by finished channels, taken from allSources; busySources is the difference
    // in size.
    std::vector<ALuint> freeSources;
    std::vector<ALuint> allSources;
};

namespace {

/// An effect heard on a source of the device. A loop keeps its clip queued twice, so every pass
/// that ends shows as one processed buffer, which is queued again behind the other.
class EffectChannel : public engine::SoundChannel {
public:
    // The weak pointer lets the channel outlive the device; once Shared is gone or closed, every
    // call does nothing.
    EffectChannel(std::weak_ptr<AudioDevice::Shared> shared, ALuint source, ALuint buffer, double seconds, bool loop)
        : shared_(std::move(shared)), source_(source), buffer_(buffer), seconds_(seconds), loop_(loop) {}
    ~EffectChannel() override { release(); }

    void start(double gain, double pan) {
        // Detaches any buffers a previous user left queued on this pooled source.
        alSourcei(source_, AL_BUFFER, 0);
        alSourcef(source_, AL_GAIN, static_cast<float>(gain));
        // A listener-relative position with rolloff 0 gives direction only, with no distance
        // attenuation.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        // Looping is done by requeueing instead of AL_LOOPING, so each finished pass can be
        // counted.
        alSourcei(source_, AL_LOOPING, AL_FALSE);
        setPan(pan);
        const ALuint queue[2] = {buffer_, buffer_};
        alSourceQueueBuffers(source_, loop_ ? 2 : 1, queue);
        alSourcePlay(source_);
    }

    void stop() override { release(); }
    void setGain(double gain) override {
        if (live()) alSourcef(source_, AL_GAIN, static_cast<float>(gain));
    }
    void setPan(double pan) override {
        // Mono sounds are placed on a half circle in front of the listener; OpenAL does not
        // place stereo sounds.
        if (!live()) return;
        const double p = std::clamp(pan, -1.0, 1.0);
        // Example: pan 0 places the sound at (0, 0, -1) straight ahead, pan 1 at (1, 0, 0), and
        // pan -0.6 at (-0.6, 0, -0.8). The clamp keeps the square root's argument non-negative.
        alSource3f(source_, AL_POSITION, static_cast<float>(p), 0.0f, static_cast<float>(-std::sqrt(1.0 - p * p)));
    }
    int takeCompletedPasses() override {
        if (!live()) return 0;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        // A one-shot reports 1 when it stops and gives its source back; later calls return 0
        // because the channel is no longer live.
        if (!loop_) {
            ALint state = 0;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) {
                release();
                return 1;
            }
            return 0;
        }
        // Each processed buffer is one finished pass, queued again so two copies stay in line.
        for (ALint i = 0; i < processed; ++i) {
            ALuint done = 0;
            alSourceUnqueueBuffers(source_, 1, &done);
            alSourceQueueBuffers(source_, 1, &buffer_);
        }
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(source_);   // a late frame let the queue run dry
        return processed;
    }
    bool active() override { return live(); }
    double position() override {
        if (!live()) return 0;
        ALfloat at = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &at);
        // The offset counts through the queued buffers, so the modulo gives the place within the
        // current pass; for a 2 s clip, an offset of 3.5 gives 1.5.
        return seconds_ > 0 ? std::fmod(static_cast<double>(at), seconds_) : 0.0;
    }

private:
    bool live() const {
        const auto shared = shared_.lock();
        return source_ != 0 && shared && shared->open;
    }
    // Gives the source back only while the device is open, because after closing the name is
    // deleted. Zeroing source_ makes repeated releases and later calls no-ops.
    void release() {
        if (!source_) return;
        if (const auto shared = shared_.lock(); shared && shared->open) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            shared->freeSources.push_back(source_);
        }
        source_ = 0;
    }

    std::weak_ptr<AudioDevice::Shared> shared_;
    ALuint source_;
    ALuint buffer_;
    double seconds_;
    bool loop_;
};

}  // namespace

AudioDevice::AudioDevice(ALCdevice* device, ALCcontext* context, bool loopback, int rate)
    : device_(device), context_(context), loopback_(loopback), rate_(rate), shared_(std::make_shared<Shared>()) {
    // Registers this device as current and starts a new generation, so names from an earlier
    // device are not released against it.
    current_ = this;
    ++generation_;
}

std::unique_ptr<AudioDevice> AudioDevice::openDefault() {
    // A second device while one is open is an error, not a null result.
    if (current_) throw core::Error("An audio device is open already");
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        PM_TRACE("No audio device could be opened: the game runs without sound");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On failure the context and device are released in reverse order before returning null.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        PM_TRACE("The audio device gave no context: the game runs without sound");
        return nullptr;
    }
    // 44100 stays if the device does not report its frequency.
    ALCint rate = 44100;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<AudioDevice>(new AudioDevice(device, context, false, rate));
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int rate) {
    if (current_) throw core::Error("An audio device is open already");
    // The extension is queried with a null device because the loopback device does not exist yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) return nullptr;
    // Stereo, 16-bit samples at the requested rate; the list ends with 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, rate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(device, context, true, rate));
}

// Sources are stopped and deleted and clip buffers freed while the context is still current. Then
// Shared is marked closed and the context is unset before it is destroyed.
AudioDevice::~AudioDevice() {
    for (ALuint s : shared_->allSources) alSourceStop(s);
    if (!shared_->allSources.empty())
        alDeleteSources(static_cast<ALsizei>(shared_->allSources.size()), shared_->allSources.data());
    for (const auto& [path, c] : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    shared_->open = false;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    // The global is cleared only when it still points at this device.
    if (current_ == this) current_ = nullptr;
}

AudioDevice* AudioDevice::current() { return current_; }

std::uint64_t AudioDevice::generation() { return generation_; }

std::vector<std::int16_t> AudioDevice::render(int frames) {
    if (!loopback_) throw core::Error("Only a loopback audio device renders on request");
    // Two interleaved samples per frame; zero or negative frames give an empty vector without
    // mixing.
    std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    if (frames > 0) alcRenderSamplesSOFT(device_, out.data(), frames);
    return out;
}

std::size_t AudioDevice::clipBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, c] : clips_) {
        ALint size = 0;
        // Clips that failed to load have buffer 0 and add nothing.
        if (c.buffer) alGetBufferi(c.buffer, AL_SIZE, &size);
        bytes += static_cast<std::size_t>(std::max(size, 0));
    }
    return bytes;
}

std::size_t AudioDevice::busySources() const { return shared_->allSources.size() - shared_->freeSources.size(); }

const AudioDevice::Clip& AudioDevice::clip(const std::string& path) {
    // Failures are cached too (buffer 0), so a bad file is loaded and decoded only once.
    if (const auto found = clips_.find(path); found != clips_.end()) return found->second;
    Clip made;
    try {
        const std::vector<std::uint8_t> bytes = display::AssetAccess::instance().getBytes(path);
        PcmSound pcm = SoundDecoder::decode(bytes, path);
        pcm.samples.resize(pcm.frames() * static_cast<std::size_t>(pcm.channels));
        if (pcm.samples.empty()) throw core::Error("Sound file " + path + " holds no sound");
        // Clears any earlier error so the check below reflects only these two calls.
        alGetError();
        alGenBuffers(1, &made.buffer);
        // One channel is buffered as mono 16-bit, any other count as stereo 16-bit.
        alBufferData(made.buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            if (made.buffer) alDeleteBuffers(1, &made.buffer);
            made.buffer = 0;
            throw core::Error("The audio device refused the sound of " + path);
        }
        made.seconds = pcm.seconds();
    } catch (const std::exception& e) {
        // Said once: the file stays silent for the rest of the run.
        PM_TRACE(std::string("Sound not played: ") + e.what());
        // Resets to an empty Clip so the failure is stored as buffer 0.
        made = Clip{};
    }
    // std::map nodes do not move, so the returned reference stays valid while the device lives.
    return clips_.emplace(path, made).first->second;
}

// Returns null when the clip cannot be heard, when no source is free and the pool has reached
// kMaxEffectSources, or when OpenAL cannot make a source.
std::shared_ptr<engine::SoundChannel> AudioDevice::play(const std::string& path, double gain, double pan, bool loop) {
    const Clip& c = clip(path);
    if (!c.buffer) return nullptr;
    ALuint source = 0;
    // Freed sources are reused before new ones are made.
    if (!shared_->freeSources.empty()) {
        source = shared_->freeSources.back();
        shared_->freeSources.pop_back();
    } else if (shared_->allSources.size() < kMaxEffectSources) {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        shared_->allSources.push_back(source);
    } else {
        return nullptr;   // every source is busy: this sound is not heard
    }
    auto channel = std::make_shared<EffectChannel>(shared_, source, c.buffer, c.seconds, loop);
    channel->start(gain, pan);
    return channel;
}

}  // namespace platform::app
