// Streamed music: the four-buffer ring on one OpenAL source (a loopback device mixes on
// request), the gapless loop, the refill from the frame, the engine-sound wrapper, and the
// failures of damaged or missing files.
#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "game/utils/system/AudioFixture.hpp"
#include "game/utils/system/OAL.hpp"
#include "game/utils/system/SfxWrapper.hpp"
#include "game/utils/system/StreamingAudio.hpp"
#include "platform/core/Error.hpp"

namespace {

using audiotest::AudioTest;
using utils::system::OAL;
using utils::system::SfxWrapper;
using utils::system::StreamDecoder;
using utils::system::StreamInfo;
using utils::system::StreamingAudio;
using platform::engine::EngineSound;

constexpr int BUFFER = StreamingAudio::BUFFER_SIZE;

/// A decoder over a made-up track of `bytes` bytes of stereo 44100 Hz PCM. Each byte holds its
/// own offset (mod 251), so every read shows which part of the track it delivered. It can fail
/// a seek, fail a read at an offset, or report less time than the track has.
class FakeDecoder : public StreamDecoder {
public:
    struct Log {
        std::vector<std::pair<long, long>> reads;   // (offset, bytes)
        std::vector<double> seeks;
        std::vector<std::string> events;
    };

    FakeDecoder(long bytes, std::shared_ptr<Log> log) : bytes_(bytes), log_(std::move(log)) {}

    StreamInfo info() override { return {2, 44100}; }
    double timeTotal() override { return seconds(bytes_); }
    long read(char* dst, int length) override {
        if (failAt >= 0 && at_ >= failAt) return -3;
        const long n = std::min<long>({length, bytes_ - at_, 4096});
        for (long i = 0; i < n; ++i) dst[i] = static_cast<char>((at_ + i) % 251);
        if (n > 0) log_->reads.emplace_back(at_, n);
        at_ += n;
        return n;
    }
    int timeSeek(double s) override {
        log_->seeks.push_back(s);
        log_->events.push_back("seek");
        if (seekResult != 0) return seekResult;
        at_ = static_cast<long>(s * 44100) * 4;
        return 0;
    }
    double timeTell() override { return seconds(at_) - shortfall; }

    int seekResult = 0;
    long failAt = -1;
    double shortfall = 0;   // reported time falls short of the real position by this much

private:
    static double seconds(long b) { return static_cast<double>(b / 4) / 44100.0; }
    long bytes_;
    long at_ = 0;
    std::shared_ptr<Log> log_;
};

class StreamingAudioTest : public AudioTest {
protected:
    std::shared_ptr<StreamingAudio> fakeStream(long bytes, FakeDecoder** decoder = nullptr) {
        auto d = std::make_unique<FakeDecoder>(bytes, log);
        if (decoder) *decoder = d.get();
        return std::make_shared<StreamingAudio>(std::move(d), "fake.ogg");
    }
    ALint queued(const StreamingAudio& s) {
        ALint n = 0;
        alGetSourcei(s.source, AL_BUFFERS_QUEUED, &n);
        return n;
    }
    std::shared_ptr<FakeDecoder::Log> log = std::make_shared<FakeDecoder::Log>();
};

/// The decoded data is one continuous run of the track, again and again: every read starts
/// where the last one ended, or at the beginning right after the end.
void expectContinuous(const FakeDecoder::Log& log, long trackBytes) {
    long expected = 0;
    for (const auto& [offset, n] : log.reads) {
        if (expected == trackBytes) expected = 0;
        ASSERT_EQ(offset, expected) << "a read skipped or repeated part of the track";
        expected = offset + n;
    }
}

TEST_F(StreamingAudioTest, APlayQueuesFourFullBuffersAndTheFrameRefillsThemInOrderAcrossTheLoop) {
    openDevice();
    const long track = 5 * BUFFER + 1000;
    auto stream = fakeStream(track);
    int loops = 0;
    stream->onLoop = [&] {
        ++loops;
        log->events.push_back("loop");
    };
    ASSERT_TRUE(stream->play());
    EXPECT_EQ(queued(*stream), 4);
    EXPECT_EQ(stream->bytesQueued, 4u * BUFFER);
    log->events.clear();

    for (int f = 0; f < 180; ++f) {
        frame();
        ASSERT_TRUE(stream->get_playing()) << "the source ran dry in frame " << f;
    }
    // Three seconds of playing, never more than four buffers ahead of the speaker.
    const std::uint64_t played = 180u * 735u * 4u;
    EXPECT_GE(stream->bytesQueued, played);
    EXPECT_LE(stream->bytesQueued, played + 4u * BUFFER + 2u * 735u * 4u);
    expectContinuous(*log, track);
    EXPECT_EQ(loops, static_cast<int>((stream->bytesQueued - 1) / static_cast<std::uint64_t>(track)));
    ASSERT_GE(loops, 2);
    // Each pass ends with the callback, then the rewind, then the next decode.
    for (std::size_t i = 0; i < log->events.size(); ++i)
        if (log->events[i] == "loop") {
            EXPECT_EQ(log->events.at(i + 1), "seek");
        }
}

TEST_F(StreamingAudioTest, ARealTrackLoopsWithoutAGapThroughOpenAL) {
    openDevice();
    const auto pcm = audiotest::tone(0.5);
    putTrack("assets/music/loop.ogg", pcm);
    auto stream = OAL::createStream("assets/music/loop.ogg");
    int loops = 0;
    stream->onLoop = [&] { ++loops; };
    ASSERT_TRUE(stream->play());
    std::vector<std::int16_t> heard;
    for (int f = 0; f < 120; ++f) {
        const auto mixed = device->render(735);
        heard.insert(heard.end(), mixed.begin(), mixed.end());
        utils::SoundUtil::update();
    }
    // Two seconds of a half-second track: the decoder went round four times or five, as far
    // as it runs ahead; the whole time the mix never fell silent (a gap would show as zeros).
    const std::uint64_t trackBytes = pcm.samples.size() * 2;
    EXPECT_EQ(loops, static_cast<int>((stream->bytesQueued - 1) / trackBytes));
    EXPECT_GE(loops, 4);
    const auto quietest = std::min_element(heard.begin() + 2000, heard.end(),
                                           [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*quietest), 500) << "silence at sample " << (quietest - heard.begin());
}

TEST_F(StreamingAudioTest, MonoAndStereoFilesUseTheirFormatAtTheFilesRate) {
    openDevice();
    struct Case {
        int channels;
        int rate;
    };
    for (const Case c : {Case{1, 22050}, Case{2, 44100}}) {
        SCOPED_TRACE(c.channels);
        const std::string path = "assets/music/t" + std::to_string(c.channels) + ".ogg";
        putTrack(path, audiotest::tone(3.0, c.channels, c.rate));   // enough for four full buffers
        auto stream = OAL::createStream(path);
        EXPECT_EQ(stream->mono, c.channels == 1);
        ASSERT_TRUE(stream->play());
        for (ALuint b : *stream->buffers) {
            ALint channels = 0, frequency = 0, bits = 0;
            alGetBufferi(b, AL_CHANNELS, &channels);
            alGetBufferi(b, AL_FREQUENCY, &frequency);
            alGetBufferi(b, AL_BITS, &bits);
            EXPECT_EQ(channels, c.channels);
            EXPECT_EQ(frequency, c.rate);
            EXPECT_EQ(bits, 16);
        }
        stream->destroy();
    }
}

TEST_F(StreamingAudioTest, SetPositionReleasesTheSourceAndPlaysOnFromThereWithoutRewinding) {
    openDevice();
    FakeDecoder* decoder = nullptr;
    auto stream = fakeStream(44100 * 4 * 40, &decoder);   // 40 seconds
    ASSERT_TRUE(stream->play());
    log->reads.clear();
    log->seeks.clear();
    stream->set_position(30);
    EXPECT_EQ(log->seeks, std::vector<double>{30.0}) << "no rewind to the beginning";
    ASSERT_FALSE(log->reads.empty());
    EXPECT_EQ(log->reads.front().first, 30L * 44100 * 4);
    EXPECT_TRUE(stream->get_playing());
    EXPECT_TRUE(stream->shouldPlay);
    EXPECT_NEAR(stream->get_position(), 30 + 4.0 * BUFFER / (44100 * 4), 1e-6);
}

TEST_F(StreamingAudioTest, ATrackShorterThanFourBuffersStillPlaysAndLoops) {
    openDevice();
    const long track = 2 * BUFFER - 100;
    auto stream = fakeStream(track);
    int loops = 0;
    stream->onLoop = [&] { ++loops; };
    ASSERT_TRUE(stream->play());
    EXPECT_EQ(queued(*stream), 2);
    for (int f = 0; f < 60; ++f) {
        frame();
        ASSERT_TRUE(stream->get_playing()) << "frame " << f;
    }
    EXPECT_GE(loops, 2);
    expectContinuous(*log, track);
}

TEST_F(StreamingAudioTest, AStreamThatFallsShortOfItsLengthStartsOverOnceItRanDry) {
    // The decoder reaches the end of its data but reports less time than the track's length:
    // the buffer that got nothing is not queued again with stale sound, and once the source
    // has played what it had, the frame starts the stream again from the beginning.
    openDevice();
    FakeDecoder* decoder = nullptr;
    auto stream = fakeStream(6 * BUFFER, &decoder);
    decoder->shortfall = 0.5;
    ASSERT_TRUE(stream->play());
    log->seeks.clear();
    for (int f = 0; f < 120 && log->seeks.empty(); ++f) frame();
    ASSERT_EQ(log->seeks, std::vector<double>{0.0});
    EXPECT_TRUE(stream->get_playing());
    EXPECT_EQ(queued(*stream), 4);
}

TEST_F(StreamingAudioTest, ADecodingErrorStopsThatStreamWithATraceAndTheFrameGoesOn) {
    openDevice();
    FakeDecoder* decoder = nullptr;
    auto broken = fakeStream(10 * BUFFER, &decoder);
    auto healthy = fakeStream(10 * BUFFER);
    ASSERT_TRUE(broken->play());
    ASSERT_TRUE(healthy->play());
    decoder->failAt = 0;
    for (int f = 0; f < 30; ++f) ASSERT_NO_THROW(frame());
    EXPECT_FALSE(broken->shouldPlay);
    EXPECT_FALSE(broken->buffers.has_value());
    EXPECT_EQ(countTraces("Music stream \"fake.ogg\" stopped: Ogg decoding failed with code -3"), 1);
    EXPECT_TRUE(healthy->get_playing());
    // The error itself comes out of the decode step with the decoder's code.
    try {
        broken->play();
        ADD_FAILURE();
    } catch (const utils::system::StreamDecodeError& e) {
        EXPECT_EQ(e.code, -3);
    }
}

/// The file cut in the middle of its first page of sound: the headers are whole, so it opens,
/// but it holds no sound to seek in.
std::vector<std::uint8_t> cutInFirstSoundPage(std::vector<std::uint8_t> ogg) {
    for (std::size_t at = 0; at + 27 <= ogg.size(); ++at) {
        if (std::memcmp(ogg.data() + at, "OggS", 4) != 0) continue;
        std::uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = (granule << 8) | ogg[at + 6 + static_cast<std::size_t>(i)];
        if (granule != 0) {
            ogg.resize(at + 40);
            return ogg;
        }
    }
    ADD_FAILURE() << "no page of sound";
    return ogg;
}

TEST_F(StreamingAudioTest, FailuresOfOpeningAndRewindingGiveTheirErrorTexts) {
    openDevice();
    const std::size_t before = OAL::activeSounds.size();
    put("assets/music/damaged.ogg", std::vector<std::uint8_t>(5000, 0x4F));
    putTrack("assets/music/surround.ogg", audiotest::tone(0.5, 3));
    const std::pair<std::string, std::string> refused[] = {
        {"assets/music/none.ogg", "Failed to open stream at path \"assets/music/none.ogg\""},
        {"assets/music/damaged.ogg", "Failed to open stream at path \"assets/music/damaged.ogg\""},
        // Three channels would be queued as stereo and heard as noise.
        {"assets/music/surround.ogg",
         "Music stream at path \"assets/music/surround.ogg\" has 3 channels; only mono and stereo tracks can be "
         "played"},
    };
    for (const auto& [path, text] : refused) {
        try {
            const auto stream = OAL::createStream(path);
            ADD_FAILURE() << path << " opened with " << stream->info.channels << " channels";
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text(), text);
        }
    }
    EXPECT_EQ(OAL::activeSounds.size(), before) << "nothing is registered";

    put("assets/music/cut.ogg", cutInFirstSoundPage(tools::sounds::SoundFiles::vorbis(audiotest::tone(1.0))));
    auto cut = OAL::createStream("assets/music/cut.ogg");
    FakeDecoder* decoder = nullptr;
    auto failing = fakeStream(10 * BUFFER, &decoder);
    decoder->seekResult = -1;
    for (const auto& stream : {cut, failing}) {
        try {
            stream->play(true);
            ADD_FAILURE() << stream->id;
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text(), "Ogg seeking failed! (stream at path \"" + stream->id + "\")");
        }
    }
}

TEST_F(StreamingAudioTest, WithoutAnAudioDeviceAStreamKeepsItsPlaceAndPlaysNothing) {
    auto stream = fakeStream(10 * BUFFER);
    EXPECT_FALSE(stream->play());
    EXPECT_TRUE(stream->shouldPlay);
    EXPECT_FALSE(stream->get_playing());
    for (int f = 0; f < 5; ++f) ASSERT_NO_THROW(frame());
    EXPECT_TRUE(log->reads.empty());
    EXPECT_EQ(stream->get_position(), 0);
}

TEST_F(StreamingAudioTest, DestroyClosesTheDecoderAndLeavesTheRegistry) {
    openDevice();
    auto stream = fakeStream(10 * BUFFER);
    ASSERT_TRUE(stream->play());
    ASSERT_NE(std::find(OAL::activeSounds.begin(), OAL::activeSounds.end(), stream.get()), OAL::activeSounds.end());
    stream->onLoop = [] {};
    stream->destroy();
    EXPECT_EQ(std::find(OAL::activeSounds.begin(), OAL::activeSounds.end(), stream.get()), OAL::activeSounds.end());
    EXPECT_EQ(stream->audio, nullptr);
    EXPECT_FALSE(stream->buffers.has_value());
    EXPECT_FALSE(stream->dataBuffers.has_value());
    EXPECT_FALSE(static_cast<bool>(stream->onLoop));
    EXPECT_FALSE(stream->play());
}

// ---------------------------------------------------------------------------------------------
// The engine sound over a stream

class SfxWrapperTest : public StreamingAudioTest {
protected:
    float gain(const StreamingAudio& s) {
        ALfloat g = -1;
        alGetSourcef(s.source, AL_GAIN, &g);
        return g;
    }
};

TEST_F(SfxWrapperTest, TheMusicVolumeScalesTheGainAndAMutedTypeKeepsTheOwnVolume) {
    openDevice();
    auto sound = std::make_shared<SfxWrapper>(fakeStream(40 * BUFFER));
    sound->type = "music";
    EngineSound::setVolume("music", 0.5);
    sound->play(0.8, 0, true);
    EXPECT_TRUE(sound->get_playing());
    EXPECT_FLOAT_EQ(gain(*sound->stream), 0.4f);

    EngineSound::setVolume("music", 0);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.8);
    EXPECT_FLOAT_EQ(gain(*sound->stream), 0.0f);
    sound->set_volume(0.6);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.6);
    EXPECT_FLOAT_EQ(gain(*sound->stream), 0.0f);

    EngineSound::setVolume("music", 1);
    EXPECT_FLOAT_EQ(gain(*sound->stream), 0.6f);
    EXPECT_DOUBLE_EQ(sound->stream->_vol, 0.6);

    // The pan changes nothing that is heard.
    ALfloat before[3], after[3];
    alGetSourcefv(sound->stream->source, AL_POSITION, before);
    EXPECT_EQ(sound->set_pan(-1), -1);
    alGetSourcefv(sound->stream->source, AL_POSITION, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_FLOAT_EQ(gain(*sound->stream), 0.6f);
}

TEST_F(SfxWrapperTest, PlayingTwiceRestartsTheStreamFromItsBeginningAndStopReleasesIt) {
    openDevice();
    auto sound = std::make_shared<SfxWrapper>(fakeStream(40 * BUFFER));
    sound->play();
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_GT(sound->get_position(), 1.0);
    log->reads.clear();
    sound->play();
    ASSERT_FALSE(log->reads.empty());
    EXPECT_EQ(log->reads.front().first, 0);
    EXPECT_NEAR(sound->get_position(), 4.0 * BUFFER / (44100 * 4), 1e-6);
    EXPECT_EQ(EngineSound::playingSounds().size(), 1u);

    EXPECT_TRUE(sound->stop());
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->stream->shouldPlay);
    EXPECT_FALSE(sound->stream->buffers.has_value());
    EXPECT_TRUE(EngineSound::playingSounds().empty());
    EXPECT_FALSE(sound->stop());
}

}  // namespace

namespace {

TEST_F(StreamingAudioTest, TheSystemsOutputDeviceIsRefilledFromTheFrameInRealTime) {
    // The default device (OpenAL Soft's "null" output under ALSOFT_DRIVERS=null) mixes on its own
    // thread at the speed of sound: frames of 1/60 s keep the queue fed.
    device = platform::app::AudioDevice::openDefault();
    if (!device) GTEST_SKIP() << "no audio output device here (ALSOFT_DRIVERS=null provides one)";
    putTrack("assets/music/sky.ogg", audiotest::tone(1.0));
    auto stream = OAL::createStream("assets/music/sky.ogg");
    int loops = 0;
    stream->onLoop = [&] { ++loops; };
    ASSERT_TRUE(stream->play());
    // Frames until the device has played the track round once: however busy the machine, the
    // refills keep up (the limit only guards against a hang).
    const auto start = std::chrono::steady_clock::now();
    while (loops < 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        utils::SoundUtil::update();
        ASSERT_TRUE(stream->get_playing());
    }
    // Round the loop: the four first buffers and the refills behind them.
    EXPECT_GE(loops, 1);
    EXPECT_GT(stream->bytesQueued, 4u * BUFFER + 32768u);
    stream->destroy();
}

}  // namespace
