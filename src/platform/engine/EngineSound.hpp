#pragma once
// A sound of the game: a sound file by asset path with its sound type ("music" or "sfx"). Each
// sound type has a volume and a pan of its own; what is heard is the type's volume times the
// sound's own volume, and a change of a type's volume reaches the sounds of that type that are
// playing at once.
//
// A sound plays while its channel is set: from `play` or `loop` until it ends without looping
// or is stopped. The completion callback receives the sound after each pass, also after each
// pass of a looping sound; the passes are noticed by `EngineSound::update`, once per frame.
// Without an audio output, or for a file that cannot be heard, a sound is silent: it ends at
// the next update unless it loops.
//
// Subclasses (a streamed music track) replace play, stop, set_volume and set_pan. Main thread
// only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Callback.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/SoundOutput.hpp"

namespace platform::engine {

class EngineSound : public core::Object {
    PM_CLASS(EngineSound)
public:
    using Listener = core::Callback<EngineSound&>;

    explicit EngineSound(std::string path = "", std::string type = "");
    ~EngineSound() override;

    /// Starts the sound from its beginning (restarting it when it plays). Volume below 0 counts
    /// as 0; pan is kept within -1..1.
    virtual void play(double volume = 1.0, double pan = 0.0, bool loop = false);
    /// play with looping on.
    void loop(double volume = 1.0, double pan = 0.0) { play(volume, pan, true); }
    /// Stops the sound; false when it was not playing. No completion callback.
    virtual bool stop();

    double get_volume() const { return volume_; }
    /// The sound's own volume (0 when negative); the result is the volume kept.
    virtual double set_volume(double value);
    double get_pan() const { return pan_; }
    virtual double set_pan(double value);
    bool get_playing() const { return channel_ != nullptr; }
    /// Seconds into the current pass (0 when not playing).
    virtual double get_position() const;
    /// The type-scaled volume and pan that reach the output.
    double filteredVolume() const { return filteredVolume_; }
    double filteredPan() const { return filteredPan_; }

    /// The asset path of the sound file.
    std::string path;
    /// The sound type whose volume applies: "music" or "sfx".
    std::string type;
    /// A free text the owner may use to name the sound.
    std::string id;
    /// Runs after each pass, with the sound.
    Listener complete;
    /// Whether the last start asked for a loop.
    bool looping = false;

    // The sound types.
    /// Sets the volume of a sound type and applies it at once to its playing sounds.
    static void setVolume(const std::string& type, double volume);
    static double getVolume(const std::string& type);
    static void setPan(const std::string& type, double pan);
    static double getPan(const std::string& type);

    // The playing sounds.
    static void addPlaying(EngineSound& sound);
    static void removePlaying(EngineSound& sound);
    static std::vector<std::shared_ptr<EngineSound>> playingSounds();
    /// Notices the passes that ended since the last call: completion callbacks, and the end of
    /// sounds that do not loop. Once per frame.
    static void update();

    /// The audio output (not owned); null: every sound is silent.
    static void setOutput(SoundOutput* output);
    static SoundOutput* output();
    /// Back to the start of the program: no output, type volumes 1, no playing sound.
    static void reset();

protected:
    /// The channel the sound is heard on; set while it plays.
    const std::shared_ptr<SoundChannel>& channel() const { return channel_; }
    void setChannel(std::shared_ptr<SoundChannel> channel) { channel_ = std::move(channel); }
    void setOwnVolume(double value) { volume_ = value; }
    void setOwnPan(double value) { pan_ = value; }
    void setFiltered(double volume, double pan) {
        filteredVolume_ = volume;
        filteredPan_ = pan;
    }

private:
    double volume_ = 1.0;
    double pan_ = 0.0;
    double filteredVolume_ = 0.0;
    double filteredPan_ = 0.0;
    std::shared_ptr<SoundChannel> channel_;
};

/// A channel without an output: nothing is heard. One that does not loop ends at once (its one
/// pass counts as played); one that loops lasts until it is stopped.
class SilentChannel : public SoundChannel {
public:
    explicit SilentChannel(bool endless) : endless_(endless) {}
    void stop() override { stopped_ = true; }
    void setGain(double) override {}
    void setPan(double) override {}
    int takeCompletedPasses() override;
    bool active() override { return !stopped_ && (endless_ || !passTaken_); }
    double position() override { return 0; }

private:
    bool endless_;
    bool stopped_ = false;
    bool passTaken_ = false;
};

}  // namespace platform::engine
