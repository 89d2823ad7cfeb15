#pragma once
// The sample world's sounds, synthesised: short effects (16-bit mono WAVE) for every effect name
// the game plays, and the looping music tracks (Ogg Vorbis, stereo, 44100 Hz).

#include <string>
#include <vector>

#include "tools/sounds/SoundFiles.hpp"

namespace tools::sounds {

/// How an effect is made.
enum class Voice {
    Blip,     // a sine tone with a quick decay
    Sweep,    // a tone gliding from one pitch to another
    Noise,    // a decaying noise burst, darker at lower pitch
    Chime,    // three rising tones
    Hum,      // a steady loop (whole periods, so it loops without a click)
};

struct EffectRecipe {
    std::string name;   // effect name: the file is "assets/sfx/" + name + ".wav"
    Voice voice;
    double from;        // Hz (Noise: the smoothing pitch)
    double to;          // Hz (Sweep), else unused
    double seconds;
};

struct MusicRecipe {
    std::string path;   // the asset path, ".ogg" included
    std::vector<int> melody;   // semitones above the root, one note per beat
    double root;        // Hz
    double beatSeconds;
};

class SampleSounds {
public:
    static const std::vector<EffectRecipe>& effects();
    static const std::vector<MusicRecipe>& music();

    static Pcm effect(const EffectRecipe& recipe, int rate = 22050);
    /// A track that loops without a gap: whole beats, each note closing on silence.
    static Pcm track(const MusicRecipe& recipe, int rate = 44100);

    /// Writes every effect and track under the asset folder; the count of files written.
    static int writeAll(const std::string& assetFolder);
};

}  // namespace tools::sounds
