// Sound files on arbitrary bytes, decoded as the game decodes them. The first byte chooses: even,
// a sound effect ("assets/sfx/" + name + ".wav" or ".ogg"), decoded whole by the effect decoder;
// odd, a music track, opened from its file and streamed in the buffers of a music stream, with a
// seek back to a resume position as the music player makes it. A core::Error naming the file is
// the expected answer from the effect decoder, a failed open or a negative read result from the
// music decoder; any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "FuzzScratch.hpp"
#include "game/utils/system/StreamDecoder.hpp"
#include "platform/app/SoundDecoder.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"

namespace {

constexpr const char* EFFECT = "assets/sfx/step.wav";

const std::string& musicFile() {
    static const fuzzing::FuzzScratch scratch("pm_fuzz_music_", ".ogg");
    static const std::string path = scratch.path().string();
    return path;
}

/// Streams the file as a music stream does: buffers of 16 KiB until the end of the data, at most
/// a bounded number (a long track is read in part), then a seek and a few buffers more.
void streamMusic(const std::string& bytes) {
    platform::core::FileAccess::writeText(musicFile(), bytes);
    int result = 0;
    auto decoder = utils::system::VorbisFileDecoder::open(musicFile(), result);
    if (!decoder) return;
    const utils::system::StreamInfo info = decoder->info();
    if (info.channels <= 0 || info.rate <= 0) return;
    const double total = decoder->timeTotal();
    std::vector<char> buffer(16384);
    for (int n = 0; n < 64; ++n) {
        const long got = decoder->read(buffer.data(), static_cast<int>(buffer.size()));
        if (got <= 0) break;
        if (got > static_cast<long>(buffer.size())) std::abort();
    }
    if (total > 0 && decoder->timeSeek(total / 2) == 0) {
        (void)decoder->timeTell();
        for (int n = 0; n < 4; ++n)
            if (decoder->read(buffer.data(), static_cast<int>(buffer.size())) <= 0) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        try {
            const platform::app::PcmSound sound = platform::app::SoundDecoder::decode(rest, EFFECT);
            if (sound.channels < 1 || sound.channels > 2 || sound.samples.size() % static_cast<std::size_t>(sound.channels) != 0)
                std::abort();
        } catch (const platform::core::Error& e) {
            if (e.text().find(EFFECT) == std::string::npos) {  // every error names the file
                std::fprintf(stderr, "%s\n", e.what());
                std::abort();
            }
        }
    } else {
        streamMusic(std::string(reinterpret_cast<const char*>(rest.data()), rest.size()));
    }
    return 0;
}
