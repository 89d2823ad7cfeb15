#pragma once
// A small sound world for the audio tests: an asset folder in a temporary directory holding
// synthesised effects and Ogg Vorbis tracks, a loopback audio device that mixes only when the
// test renders, a captured trace, and a clean audio state before and after each test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/utils/SoundUtil.hpp"
#include "game/utils/system/MusicHandler.hpp"
#include "game/utils/system/OAL.hpp"
#include "platform/app/AudioDevice.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/core/TimeStamp.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/EngineTweener.hpp"
#include "tools/sounds/SoundFiles.hpp"

namespace audiotest {

namespace fs = std::filesystem;

/// A stereo (or mono) tone of whole frames; every sample is non-zero so that gaps show.
inline tools::sounds::Pcm tone(double seconds, int channels = 2, int rate = 44100, double hz = 441) {
    tools::sounds::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = 0.5 + 0.25 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(static_cast<std::int16_t>(v * 16000));
    }
    return pcm;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pm_audio_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root));
        platform::core::TraceLog::setOutput(
            [this](const platform::core::Value& m, const platform::core::TracePosition*) { traces.push_back(m.toText()); });
        platform::engine::EngineGlobals::elapsed = 0;
        platform::core::TimeStamp::setClock([this] { return now; });
    }

    void TearDown() override {
        utils::SoundUtil::reset();
        utils::system::MusicHandler::reset();
        platform::engine::EngineSound::reset();
        platform::engine::EngineGlobals::tweener().clearTweens();
        platform::engine::EngineGlobals::elapsed = 0;
        device.reset();
        platform::core::TimeStamp::resetClock();
        platform::core::RandomSource::resetSource();
        platform::core::TraceLog::setOutput({});
        platform::display::AssetAccess::setInstance(nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    /// Opens the loopback device and makes it the engine's sound output.
    void openDevice() {
        device = platform::app::AudioDevice::openLoopback(44100);
        ASSERT_NE(device, nullptr) << "OpenAL offers no loopback device";
        platform::engine::EngineSound::setOutput(device.get());
    }

    /// Writes bytes under the asset folder; gives the asset path.
    std::string put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        const fs::path file = fs::path(root) / path;
        fs::create_directories(file.parent_path());
        platform::core::FileAccess::writeBytes(file.string(), bytes);
        return path;
    }
    std::string putTrack(const std::string& path, const tools::sounds::Pcm& pcm) {
        return put(path, tools::sounds::SoundFiles::vorbis(pcm));
    }
    std::string file(const std::string& path) const { return (fs::path(root) / path).string(); }

    /// One game frame of the audio: the device mixes 1/60 s, then the frame's audio update.
    void frame(int frames = 735) {
        if (device) device->render(frames);
        utils::SoundUtil::update();
    }
    /// Advances the global tweener by seconds in equal steps of at most dt; the last step goes a
    /// nanosecond further, so that a tween due at exactly that time has ended despite rounding.
    void tweenFor(double seconds, double dt = 0.05) {
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / dt - 1e-9)));
        for (int i = 0; i < steps; ++i) {
            platform::engine::EngineGlobals::elapsed = seconds / steps + (i + 1 == steps ? 1e-9 : 0);
            platform::engine::EngineGlobals::tweener().updateTweens();
        }
    }

    int countTraces(const std::string& part) const {
        int n = 0;
        for (const auto& t : traces) n += t.find(part) != std::string::npos;
        return n;
    }

    std::string root;
    std::unique_ptr<platform::app::AudioDevice> device;
    std::vector<std::string> traces;
    double now = 100.0;
};

}  // namespace audiotest
