/*
 * Synthesises the sample world's sound assets from two fixed recipe tables: effects() for short
 * effects and music() for tracks. effect() and track() turn one recipe into PCM samples through
 * the shared envelope and sample helpers. writeAll then hands each result to SoundFiles for WAVE
 * or Ogg Vorbis encoding, effects first and music after. The samples are the same on every run,
 * since each effect starts a fresh noise source from the same seed.
 */
#include "tools/sounds/SampleSounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/core/FileAccess.hpp"
#include "tools/OutputFile.hpp"

namespace tools::sounds {

namespace {

constexpr double TAU = 2 * std::numbers::pi;

// Clamps to [-1, 1] and scales by 32000, below the 16-bit limit of 32767: 0.5 becomes 16000, and
// 1.3 is held at 32000.
std::int16_t sample(double v) { return static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32000); }

/// A small deterministic noise source (the same files on every build).
struct Noise {
    std::uint32_t state = 0x12345678u;
    // A 32-bit xorshift step, whose state never reaches zero from a nonzero seed. The result is
    // mapped from 0..4294967295 onto -1..1.
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2 - 1;
    }
};

/// Attack of 3 ms, then the decay shape over the rest.
double envelope(double t, double seconds) {
    // The attack is a quarter of the sound when that is under 3 ms, so 0.008 s gives 0.002 s. The
    // max below keeps a zero-length sound from dividing by zero. Past the end, rest is held at 1
    // and the level is 0.
    const double attack = std::min(0.003, seconds / 4);
    if (t < attack) return t / attack;
    const double rest = (t - attack) / std::max(seconds - attack, 1e-6);
    return std::pow(1 - std::min(rest, 1.0), 2);
}

}  // namespace

const std::vector<EffectRecipe>& SampleSounds::effects() {
    // Built once on the first call, so the returned reference stays valid. A name holding "/"
    // lands in a subfolder of "assets/sfx/".
    static const std::vector<EffectRecipe> list = {
        // Focus and menus.
        {"click", Voice::Blip, 1800, 0, 0.04},
        {"click 1", Voice::Blip, 2000, 0, 0.04},
        {"click 3", Voice::Blip, 2200, 0, 0.04},
        {"p4/click", Voice::Blip, 1200, 0, 0.05},
        {"p4/click 1", Voice::Blip, 1350, 0, 0.05},
        {"p4/click 3", Voice::Blip, 1500, 0, 0.05},
        {"scroll", Voice::Sweep, 500, 900, 0.12},
        {"achievement", Voice::Chime, 660, 0, 0.6},
        {"diary", Voice::Chime, 440, 0, 0.5},
        // Speech chatter.
        {"dialog", Voice::Blip, 520, 0, 0.05},
        {"dialog_high", Voice::Blip, 880, 0, 0.05},
        {"dialog_low", Voice::Blip, 260, 0, 0.06},
        {"dialog_demon", Voice::Sweep, 180, 90, 0.08},
        {"p4/dialog_high", Voice::Blip, 880, 0, 0.05},
        {"p4/dialog_low", Voice::Blip, 260, 0, 0.06},
        {"p4/dialog_demon", Voice::Sweep, 180, 90, 0.08},
        // Level objects.
        {"gate", Voice::Noise, 300, 0, 0.35},
        {"door_open", Voice::Sweep, 200, 420, 0.3},
        {"chest_open", Voice::Chime, 520, 0, 0.4},
        {"fence_open", Voice::Sweep, 300, 600, 0.25},
        {"got_item", Voice::Chime, 780, 0, 0.4},
        {"got_key", Voice::Chime, 990, 0, 0.35},
        {"no_item", Voice::Sweep, 300, 150, 0.2},
        {"remove_weapon", Voice::Sweep, 700, 350, 0.2},
        {"hook_target", Voice::Blip, 1400, 0, 0.08},
        {"gravity_reverse", Voice::Sweep, 200, 800, 0.4},
        {"iron_fall", Voice::Noise, 120, 0, 0.3},
        {"wood_box_explosion", Voice::Noise, 900, 0, 0.4},
        {"reset", Voice::Sweep, 900, 200, 0.35},
        {"p4/coin", Voice::Chime, 1320, 0, 0.25},
        {"p4/coin_star", Voice::Chime, 1760, 0, 0.35},
        {"p4/crystall", Voice::Chime, 2090, 0, 0.35},
        {"p4/bought_item", Voice::Chime, 880, 0, 0.4},
        {"p3/lamp", Voice::Blip, 600, 0, 0.2},
        {"p3/warp_map", Voice::Sweep, 400, 1600, 0.5},
        {"p3/airship_start", Voice::Sweep, 60, 140, 0.8},
        {"p3/airship_run", Voice::Hum, 70, 0, 1.0},
        // The hero.
        {"footsteps/g0", Voice::Noise, 2500, 0, 0.06},
        {"footsteps/g1", Voice::Noise, 2700, 0, 0.06},
        {"footsteps/g2", Voice::Noise, 2300, 0, 0.06},
        {"footsteps/g3", Voice::Noise, 2900, 0, 0.06},
        {"footsteps/r0", Voice::Noise, 700, 0, 0.05},
        {"footsteps/r1", Voice::Noise, 800, 0, 0.05},
        {"footsteps/r2", Voice::Noise, 650, 0, 0.05},
        {"footsteps/r3", Voice::Noise, 750, 0, 0.05},
        {"p3/ladder_step", Voice::Blip, 350, 0, 0.06},
        {"hook_start_1", Voice::Sweep, 900, 1300, 0.1},
        {"hook_start_2", Voice::Sweep, 950, 1400, 0.1},
        {"hook_stick_ground", Voice::Noise, 400, 0, 0.1},
        {"hook_stick_ice", Voice::Blip, 2400, 0, 0.12},
        {"hook_stick_iron", Voice::Blip, 1700, 0, 0.15},
        {"hook_stick_rock", Voice::Noise, 600, 0, 0.1},
        {"hook_stick_wood", Voice::Blip, 450, 0, 0.1},
        {"rocket_start", Voice::Sweep, 200, 900, 0.25},
        {"rocket_explosion", Voice::Noise, 200, 0, 0.6},
        {"player_explosion", Voice::Noise, 350, 0, 0.7},
        {"player_warp", Voice::Sweep, 300, 1500, 0.45},
    };
    return list;
}

const std::vector<MusicRecipe>& SampleSounds::music() {
    // Eight beats each: a bright sky tune in major, a darker cave tune in minor.
    static const std::vector<MusicRecipe> list = {
        {"assets/music/sky.ogg", {0, 4, 7, 12, 7, 4, 5, 9}, 261.63, 0.5},
        {"assets/music/cave.ogg", {0, 3, 7, 3, 10, 7, 3, 2}, 146.83, 0.6},
    };
    return list;
}

Pcm SampleSounds::effect(const EffectRecipe& r, int rate) {
    Pcm pcm;
    pcm.channels = 1;
    pcm.rate = rate;
    // Truncated: 0.04 s at 22050 Hz gives 882 samples.
    const auto count = static_cast<std::size_t>(r.seconds * rate);
    pcm.samples.resize(count);
    Noise noise;
    double phase = 0;
    double smooth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = static_cast<double>(i) / static_cast<double>(count);
        double v = 0;
        switch (r.voice) {
            case Voice::Blip:
                v = std::sin(TAU * r.from * t) * envelope(t, r.seconds);
                break;
            case Voice::Sweep: {
                // The phase is summed step by step, so the pitch glides without jumps: "scroll"
                // plays 700 Hz half-way from 500 to 900.
                phase += TAU * (r.from + (r.to - r.from) * progress) / rate;
                v = std::sin(phase) * envelope(t, r.seconds) * 0.8;
                break;
            }
            case Voice::Noise: {
                // A one-pole low-pass: the lower the pitch, the darker the burst.
                const double k = std::min(1.0, TAU * r.from / rate);
                smooth += k * (noise.next() - smooth);
                // Smoothing lowers the level, so the gain 1/sqrt(k) makes up for it, capped at 3.
                // For 2500 Hz, k is about 0.712 and the gain about 1.19. For 300 Hz, k is about
                // 0.085 and the gain is held at 3.
                v = smooth * envelope(t, r.seconds) * std::min(3.0, 1 / std::sqrt(k));
                break;
            }
            case Voice::Chime: {
                // The three thirds play the root, four semitones up and seven up: "achievement" at
                // 660 Hz moves to about 831.5 Hz for its middle third.
                const int step = std::min(2, static_cast<int>(progress * 3));
                const double f = r.from * std::pow(2.0, (step == 0 ? 0 : step == 1 ? 4 : 7) / 12.0);
                // Time since this third began, so each tone gets its own attack and decay over a
                // third of the length.
                const double local = t - step * r.seconds / 3;
                v = std::sin(TAU * f * t) * envelope(local, r.seconds / 3) * 0.7;
                break;
            }
            case Voice::Hum: {
                // Whole periods of both partials fit the loop, so it repeats without a click.
                const double f = std::round(r.from * r.seconds) / r.seconds;
                v = (std::sin(TAU * f * t) * 0.5 + std::sin(TAU * 2 * f * t) * 0.2) * 0.8;
                break;
            }
        }
        pcm.samples[i] = sample(v);
    }
    return pcm;
}

Pcm SampleSounds::track(const MusicRecipe& r, int rate) {
    Pcm pcm;
    pcm.channels = 2;
    pcm.rate = rate;
    // Whole frames per beat: 0.5 s at 44100 Hz gives 22050, so the sky tune has 8 × 22050 = 176400
    // frames and twice as many interleaved samples.
    const auto beat = static_cast<std::size_t>(r.beatSeconds * rate);
    const std::size_t frames = beat * r.melody.size();
    pcm.samples.resize(frames * 2);
    // Recomputed from the whole frame count, so each note's envelope reaches zero exactly at the
    // end of its beat.
    const double beatSeconds = static_cast<double>(beat) / rate;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t n = i / beat;
        const double local = static_cast<double>(i % beat) / rate;
        const double f = r.root * std::pow(2.0, r.melody[n] / 12.0);
        // Each note rises quickly and dies out before the next; the bass holds the root.
        const double note = std::sin(TAU * f * local) * envelope(local, beatSeconds) * 0.45;
        const double bassF = r.root / 2;
        // Half a sine window over the beat makes the bass start and end at zero. With the note at
        // most 0.45, the left channel peaks near 0.36 + 0.18 = 0.54.
        const double bass = std::sin(TAU * bassF * local) * 0.18 * std::sin(std::numbers::pi * local / beatSeconds);
        const double left = note * 0.8 + bass;
        const double right = note * 0.6 + bass + std::sin(TAU * f * 2 * local) * envelope(local, beatSeconds) * 0.08;
        pcm.samples[2 * i] = sample(left);
        pcm.samples[2 * i + 1] = sample(right);
    }
    return pcm;
}

int SampleSounds::writeAll(const std::string& assetFolder) {
    int written = 0;
    auto write = [&](const std::string& path, const auto& make) {
        const std::string file = assetFolder + "/" + path;
        // Creates the file's folder first: "assets/sfx/p4/click.wav" needs the folder
        // "assets/sfx/p4" under the asset folder.
        platform::core::FileAccess::createDirectory(file.substr(0, file.find_last_of('/')));
        OutputFile::writeMade(file, make);
        // Counted only after writeMade returns; an exception from it leaves writeAll without
        // counting that file.
        ++written;
    };
    for (const EffectRecipe& r : effects())
        write("assets/sfx/" + r.name + ".wav", [&] { return SoundFiles::wave(effect(r)); });
    for (const MusicRecipe& r : music()) write(r.path, [&] { return SoundFiles::vorbis(track(r)); });
    return written;
}

}  // namespace tools::sounds
