#pragma once
// Writers of sound files: RIFF WAVE (16-bit PCM) and Ogg Vorbis (libvorbisenc, variable bit
// rate), from interleaved 16-bit samples.

#include <cstdint>
#include <vector>

namespace tools::sounds {

struct Pcm {
    int channels = 1;
    int rate = 44100;
    std::vector<std::int16_t> samples;   // interleaved
};

class SoundFiles {
public:
    static std::vector<std::uint8_t> wave(const Pcm& pcm);
    /// quality from -0.1 to 1 (libvorbisenc's VBR scale); core::Error when the encoder refuses.
    static std::vector<std::uint8_t> vorbis(const Pcm& pcm, float quality = 0.3f);
};

}  // namespace tools::sounds
