// The OpenAL output (a loopback device mixes on request) and the decoder of effect files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/app/AudioDevice.hpp"
#include "platform/app/SoundDecoder.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineSound.hpp"
#include "tools/sounds/SoundFiles.hpp"

namespace {

namespace fs = std::filesystem;
using platform::app::AudioDevice;
using platform::app::SoundDecoder;
using platform::engine::EngineSound;
using tools::sounds::Pcm;
using tools::sounds::SoundFiles;

// Builds interleaved samples that count up from 1000, frames times channels of them, so any
// dropped, repeated or reordered sample shows in a comparison; for example ramp(2, 2, r) gives
// 1000, 1001, 1002, 1003.
Pcm ramp(int frames, int channels, int rate) {
    Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    for (int i = 0; i < frames * channels; ++i) pcm.samples.push_back(static_cast<std::int16_t>(1000 + i));
    return pcm;
}

TEST(SoundDecoderTest, WaveAndVorbisFilesDecodeToTheirSamples) {
    const Pcm mono = ramp(1000, 1, 22050);
    const auto wave = SoundFiles::wave(mono);
    // A round trip through the test's own WAVE writer: channels, rate and every 16-bit sample must
    // come back unchanged.
    const auto decoded = SoundDecoder::decode(wave, "mono.wav");
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.rate, 22050);
    EXPECT_EQ(decoded.samples, mono.samples);

    // 8-bit samples are unsigned around 128.
    auto eight = wave;
    // Keeps the canonical 44-byte WAVE header plus four data bytes, so the size and sample-width
    // fields can be rewritten in place.
    eight.resize(44 + 4);
    eight[34] = 8;                                   // bits per sample
    eight[40] = 4, eight[41] = eight[42] = eight[43] = 0;   // data size
    eight[44] = 128, eight[45] = 255, eight[46] = 0, eight[47] = 192;
    // Each 8-bit byte maps to (byte - 128) * 256: 128 gives 0, 255 gives 127 * 256 = 32512, 0
    // gives -128 * 256 = -32768 and 192 gives 64 * 256 = 16384.
    EXPECT_EQ(SoundDecoder::decode(eight, "eight.wav").samples, (std::vector<std::int16_t>{0, 32512, -32768, 16384}));

    const Pcm stereo = ramp(20000, 2, 44100);
    // Vorbis is lossy, so only the stream's shape (channels, rate and frame count) is compared,
    // not the samples.
    const auto ogg = SoundDecoder::decode(SoundFiles::vorbis(stereo), "stereo.ogg");
    EXPECT_EQ(ogg.channels, 2);
    EXPECT_EQ(ogg.rate, 44100);
    EXPECT_EQ(ogg.frames(), 20000u) << "the decoder gives back every frame";
}

// Each damaged input must raise an Error whose text holds both the name given to decode and the
// listed fault.
TEST(SoundDecoderTest, DamagedFilesGiveAnErrorNamingTheFileAndTheFault) {
    const auto good = SoundFiles::wave(ramp(100, 1, 22050));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Copies the good file and overwrites one byte; offset 20 is the WAVE audio format field, 22
    // the channel count and 34 the bits per sample.
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    // 100 mono 16-bit frames need 200 data bytes after the 44-byte header, so cutting to 60 bytes
    // leaves the data chunk claiming more than the file holds.
    auto cut = good;
    cut.resize(60);
    const std::vector<Case> cases = {
        {"empty", {}, "is neither a WAVE nor an Ogg Vorbis file"},
        {"not PCM", with(20, 3), "is not plain PCM (format 3)"},
        {"24-bit", with(34, 24), "24-bit samples"},
        {"six channels", with(22, 6), "has 6 channels"},
        {"cut short", cut, "runs past its end"},
        {"broken ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 1, 2, 3}, "is no readable Ogg Vorbis stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Every case is named "x.wav", even the one starting with the Ogg capture pattern, so
            // the decoder must pick the format from the bytes, not from the name.
            SoundDecoder::decode(c.bytes, "x.wav");
            // Reached only when decode returned normally, which no damaged case may do.
            ADD_FAILURE();
        } catch (const platform::core::Error& e) {
            EXPECT_NE(e.text().find("x.wav"), std::string::npos) << e.text();
            EXPECT_NE(e.text().find(c.message), std::string::npos) << e.text();
        }
    }
}

class AudioDeviceTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, asset lookups rooted there, trace messages
    // collected into traces, and a 44100 Hz loopback device that EngineSound plays through.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pm_audio_dev_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root + "/assets/sfx");
        platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root));
        platform::core::TraceLog::setOutput(
            [this](const platform::core::Value& m, const platform::core::TracePosition*) { traces.push_back(m.toText()); });
        device = AudioDevice::openLoopback(44100);
        ASSERT_NE(device, nullptr);
        EngineSound::setOutput(device.get());
    }
    void TearDown() override {
        // Sounds are detached from the device before the device is destroyed, the reverse of the
        // order SetUp attached them.
        EngineSound::reset();
        device.reset();
        platform::core::TraceLog::setOutput({});
        platform::display::AssetAccess::setInstance(nullptr);
        fs::remove_all(root);
    }
    /// Loudest sample of the next frames mixed (the output is dithered: silence reads a few units).
    int loudest(int frames) {
        // Mixes the requested frames on demand and takes the largest absolute sample, so one
        // number tells sound from dithered silence (under 16).
        const auto mixed = device->render(frames);
        int peak = 0;
        for (auto s : mixed) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }
    std::string root;
    std::unique_ptr<AudioDevice> device;
    std::vector<std::string> traces;
};

TEST_F(AudioDeviceTest, AnEffectIsHeardForItsLengthThenEndsWithItsCompletion) {
    // 4410 frames at 44100 Hz is 0.1 s.
    Pcm blip = ramp(4410, 1, 44100);   // 0.1 s, every sample loud
    std::fill(blip.samples.begin(), blip.samples.end(), 12000);
    platform::core::FileAccess::writeBytes(root + "/assets/sfx/blip.wav", SoundFiles::wave(blip));
    auto sound = std::make_shared<EngineSound>("assets/sfx/blip.wav", "sfx");
    int completions = 0;
    sound->complete = EngineSound::Listener([&](EngineSound&) { ++completions; });
    EXPECT_EQ(AudioDevice::current(), device.get());
    EXPECT_LT(loudest(441), 16);
    sound->play();
    // 2205 frames (0.05 s) lands inside the blip, whose samples are all 12000.
    EXPECT_GT(loudest(2205), 3000);
    // update() is what notices a finished source, so it is called after each stretch of mixing
    // before the state is checked.
    EngineSound::update();
    EXPECT_TRUE(sound->get_playing());
    EXPECT_EQ(device->busySources(), 1u);
    // 4410 more frames brings the total to 6615, past the blip's 4410, so the next update sees it
    // finished.
    loudest(4410);
    EngineSound::update();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(device->busySources(), 0u) << "the source went back to the pool";
    EXPECT_LT(loudest(441), 16);

    // A loop reports each pass and keeps sounding.
    sound->loop();
    // Ten steps of 2205 frames mix 22050 frames, that is 0.5 s or five passes of 0.1 s; where the
    // pass boundaries fall against the updates gives four or five more completions.
    for (int i = 0; i < 10; ++i) {
        loudest(2205);
        EngineSound::update();
    }
    EXPECT_GE(completions, 1 + 4);
    EXPECT_LE(completions, 1 + 5);
    EXPECT_TRUE(sound->get_playing());
    EXPECT_GT(loudest(441), 3000);
    sound->set_volume(0);
    loudest(4410);   // the mixer eases gain changes in
    EXPECT_LT(loudest(441), 16) << "gain 0 is silent";
    sound->stop();
    EXPECT_EQ(device->busySources(), 0u);
}

TEST_F(AudioDeviceTest, AFileThatCannotBeHeardIsTracedOnceAndStaysSilent) {
    auto missing = std::make_shared<EngineSound>("assets/sfx/none.ogg", "sfx");
    // Three plays of a missing file must give a single trace and never take a source from the
    // pool.
    for (int i = 0; i < 3; ++i) {
        missing->play();
        EngineSound::update();
    }
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("Sound not played: "), std::string::npos);
    EXPECT_NE(traces[0].find("assets/sfx/none.ogg"), std::string::npos);
    EXPECT_EQ(device->busySources(), 0u);
}

TEST_F(AudioDeviceTest, OnlyOneDeviceIsOpenAtATime) {
    // A second open while one device is open must throw.
    EXPECT_THROW(AudioDevice::openLoopback(), platform::core::Error);
    const auto generation = AudioDevice::generation();
    device.reset();
    EXPECT_EQ(AudioDevice::current(), nullptr);
    device = AudioDevice::openLoopback();
    // Opening again after the old device is gone raises the generation counter by exactly one.
    EXPECT_EQ(AudioDevice::generation(), generation + 1);
}

}  // namespace
