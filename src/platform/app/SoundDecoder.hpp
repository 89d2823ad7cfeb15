#pragma once
// Decodes a whole sound file into 16-bit PCM: RIFF WAVE (PCM, 8 or 16 bits, mono or stereo) and
// Ogg Vorbis. Used for sound effects, which are short and played from memory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::app {

struct PcmSound {
    int channels = 1;
    int rate = 44100;
    /// Interleaved signed 16-bit samples.
    std::vector<std::int16_t> samples;

    /// Frames (one sample per channel).
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

class SoundDecoder {
public:
    /// The file's sound, by its content (a "RIFF" header or an "OggS" page); core::Error naming
    /// `name` and what is wrong when the bytes are no sound this decoder reads.
    static PcmSound decode(std::span<const std::uint8_t> bytes, const std::string& name);
    static PcmSound decodeWave(std::span<const std::uint8_t> bytes, const std::string& name);
    static PcmSound decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& name);
};

}  // namespace platform::app
