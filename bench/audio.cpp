// Music streaming: one game frame of a playing track (the loopback device mixes 1/60 s, then the
// frame's refill decodes into the buffers it finished), and the decode of one 32768-byte buffer.
// The track is a synthesised 4-second stereo tune at 44100 Hz, written to a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "game/utils/system/OAL.hpp"
#include "game/utils/system/StreamingAudio.hpp"
#include "platform/app/AudioDevice.hpp"
#include "platform/core/FileAccess.hpp"
#include "tools/sounds/SampleSounds.hpp"

namespace fs = std::filesystem;

namespace {

/// The sample world's sky tune, written once.
const std::string& trackFile() {
    static const std::string path = [] {
        std::string folder = (fs::temp_directory_path() / "pm_bench_audio_XXXXXX").string();
        if (!::mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
        const auto& recipe = tools::sounds::SampleSounds::music().front();
        const std::string file = folder + "/track.ogg";
        platform::core::FileAccess::writeBytes(
            file, tools::sounds::SoundFiles::vorbis(tools::sounds::SampleSounds::track(recipe)));
        return file;
    }();
    return path;
}

void BM_StreamFrame(benchmark::State& state) {
    auto device = platform::app::AudioDevice::openLoopback(44100);
    if (!device) {
        state.SkipWithError("no loopback audio device");
        return;
    }
    auto stream = utils::system::OAL::createStream(trackFile());
    stream->play();
    const std::uint64_t before = stream->bytesQueued;
    for (auto _ : state) {
        device->render(735);
        utils::system::OAL::update();
    }
    state.counters["decoded_bytes_per_frame"] =
        static_cast<double>(stream->bytesQueued - before) / static_cast<double>(state.iterations());
    stream->destroy();
}
BENCHMARK(BM_StreamFrame);

void BM_RefillOnly(benchmark::State& state) {
    // The refill alone: decode one buffer of the track and hand it to OpenAL.
    auto device = platform::app::AudioDevice::openLoopback(44100);
    if (!device) {
        state.SkipWithError("no loopback audio device");
        return;
    }
    auto stream = utils::system::OAL::createStream(trackFile());
    stream->createALContext();
    const ALuint buffer = (*stream->buffers)[0];
    for (auto _ : state) {
        if (!stream->stream(buffer)) stream->audio->timeSeek(0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(stream->bytesQueued));
    stream->destroy();
}
BENCHMARK(BM_RefillOnly);

}  // namespace
