// Engine sounds: type volumes reaching playing sounds, completion after every pass, the silent
// fallback, and the volume fader.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/EngineSoundFader.hpp"
#include "platform/engine/EngineTweener.hpp"

namespace {

using platform::engine::Easing;
using platform::engine::EngineGlobals;
using platform::engine::EngineSound;
using platform::engine::EngineSoundFader;
using platform::engine::SoundChannel;
using platform::engine::SoundOutput;

/// A channel the test drives: passes are added by hand, the end is set by hand.
struct FakeChannel : SoundChannel {
    // Each field holds the last value EngineSound sent; gain starts at -1 so a channel whose gain
    // was never set stands out.
    bool loop = false;
    int passes = 0;
    bool ended = false;
    double gain = -1;
    double pan = 0;
    bool stopped = false;
    void stop() override { stopped = true; }
    void setGain(double g) override { gain = g; }
    void setPan(double p) override { pan = p; }
    // Draining: the passes the test set are returned once and reset to 0, so an update that
    // follows without new passes reports none.
    int takeCompletedPasses() override {
        const int n = passes;
        passes = 0;
        return n;
    }
    // A channel counts as active until either the sound stops it or the test marks its end.
    bool active() override { return !stopped && !ended; }
    double position() override { return 0.25; }
};

// Records every path asked for; "silent.wav" yields no channel, modelling a sound the output
// cannot play.
struct FakeOutput : SoundOutput {
    std::vector<std::shared_ptr<FakeChannel>> channels;
    std::vector<std::string> started;
    std::shared_ptr<SoundChannel> play(const std::string& path, double gain, double pan, bool loop) override {
        started.push_back(path);
        // Even a refused path is recorded in started before returning nullptr.
        if (path == "silent.wav") return nullptr;
        auto c = std::make_shared<FakeChannel>();
        c->loop = loop;
        c->gain = gain;
        c->pan = pan;
        channels.push_back(c);
        return c;
    }
};

class EngineSoundTest : public ::testing::Test {
protected:
    // EngineSound keeps its output and playing sounds in static state, so SetUp points it at this
    // fixture's output and TearDown clears sounds, global tweens and elapsed time so nothing leaks
    // into the next test.
    void SetUp() override { EngineSound::setOutput(&output); }
    void TearDown() override {
        EngineSound::reset();
        EngineGlobals::tweener().clearTweens();
        EngineGlobals::elapsed = 0;
    }
    FakeOutput output;
};

TEST_F(EngineSoundTest, TheTypeVolumeScalesEveryPlayingSoundOfThatTypeAtOnce) {
    auto music = std::make_shared<EngineSound>("m.ogg", "music");
    auto effect = std::make_shared<EngineSound>("e.wav", "sfx");
    EngineSound::setVolume("sfx", 0.5);
    // Channel gain is sound volume times type volume: 0.8 * 0.5 = 0.4; the pan of 2.0 reaches the
    // channel as 1.0.
    effect->play(0.8, 2.0);
    music->play(0.6);
    ASSERT_EQ(output.channels.size(), 2u);
    EXPECT_DOUBLE_EQ(output.channels[0]->gain, 0.4);
    EXPECT_DOUBLE_EQ(output.channels[0]->pan, 1.0) << "pan kept within -1..1";
    // Changing a type volume re-applies gain to channels already playing, while the sound's own
    // volume stays 0.8.
    EngineSound::setVolume("sfx", 0);
    EXPECT_DOUBLE_EQ(output.channels[0]->gain, 0.0);
    EXPECT_DOUBLE_EQ(effect->get_volume(), 0.8);
    EXPECT_DOUBLE_EQ(output.channels[1]->gain, 0.6) << "another type is untouched";
    EngineSound::setVolume("sfx", 1);
    EXPECT_DOUBLE_EQ(output.channels[0]->gain, 0.8);
    // A negative volume is stored as 0.
    effect->set_volume(-3);
    EXPECT_DOUBLE_EQ(effect->get_volume(), 0.0);
}

TEST_F(EngineSoundTest, CompletionComesAfterEveryPassOfALoopAndOnceAtTheEndOfAPlay) {
    auto sound = std::make_shared<EngineSound>("e.wav", "sfx");
    int completions = 0;
    sound->complete = EngineSound::Listener([&](EngineSound& s) {
        EXPECT_EQ(&s, sound.get());
        ++completions;
    });
    // Three passes reported in one update give three completions, and a looping sound keeps
    // playing.
    sound->loop();
    output.channels[0]->passes = 3;
    EngineSound::update();
    EXPECT_EQ(completions, 3);
    EXPECT_TRUE(sound->get_playing());

    // play creates a second channel; the looping one is stopped.
    sound->play();   // restarts: the loop's channel is stopped
    EXPECT_TRUE(output.channels[0]->stopped);
    // No passes were reported on the new channel, so the count stays at 3.
    EngineSound::update();
    EXPECT_EQ(completions, 3);
    // One pass plus the channel's end gives exactly one completion, after which the sound leaves
    // playingSounds.
    output.channels[1]->passes = 1;
    output.channels[1]->ended = true;
    EngineSound::update();
    EXPECT_EQ(completions, 4);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_TRUE(EngineSound::playingSounds().empty());

    // Stopping is no completion.
    sound->play();
    // stop returns true only when something was playing; the second call finds nothing and returns
    // false.
    EXPECT_TRUE(sound->stop());
    EXPECT_FALSE(sound->stop());
    EngineSound::update();
    EXPECT_EQ(completions, 4);
}

TEST_F(EngineSoundTest, ASoundThatCannotBeHeardEndsAtTheNextUpdateUnlessItLoops) {
    auto once = std::make_shared<EngineSound>("silent.wav", "sfx");
    auto loop = std::make_shared<EngineSound>("silent.wav", "sfx");
    int completions = 0;
    once->complete = EngineSound::Listener([&](EngineSound&) { ++completions; });
    once->play();
    loop->loop();
    // Without a channel the sound still reads as playing until the next update ends it, which also
    // fires completion.
    EXPECT_TRUE(once->get_playing());
    EngineSound::update();
    EXPECT_FALSE(once->get_playing());
    EXPECT_EQ(completions, 1);
    // A looping sound without a channel is never ended by updates.
    for (int i = 0; i < 3; ++i) EngineSound::update();
    EXPECT_TRUE(loop->get_playing());

    // With no output set there is nothing to play on, and the sound ends at the next update like
    // the silent one.
    EngineSound::setOutput(nullptr);
    auto quiet = std::make_shared<EngineSound>("e.wav", "sfx");
    quiet->play();
    EngineSound::update();
    EXPECT_FALSE(quiet->get_playing());
}

TEST_F(EngineSoundTest, TheFaderStartsFromTheCurrentVolumeAndFollowsItsCurve) {
    auto sound = std::make_shared<EngineSound>("m.ogg", "music");
    sound->play(0.5);
    int done = 0;
    auto fader = std::make_shared<EngineSoundFader>(
        sound, platform::engine::EngineTween::Listener([&](platform::engine::EngineTween&) { ++done; }));
    EngineGlobals::tweener().addTween(fader);
    // The fade runs from the current 0.5 towards 0 over 2 seconds; after 1 second t = 0.5,
    // cubeOut(0.5) = 0.875, and 0.5 + (0 - 0.5) * 0.875 = 0.0625, which equals 0.5 * 0.5^3.
    fader->fadeTo(-1, 2.0, &Easing::cubeOut);   // a negative target is 0
    EngineGlobals::elapsed = 1.0;
    EngineGlobals::tweener().updateTweens();
    EXPECT_NEAR(sound->get_volume(), 0.5 * std::pow(0.5, 3), 1e-12);
    // A second step of 1.0 reaches the full duration: volume 0, the listener runs once and the
    // fader goes inactive.
    EngineGlobals::tweener().updateTweens();
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fader->active);

    // With no sound the tween still runs but sets no volume, so it stays 0.
    fader->sound = nullptr;   // a fader without its sound moves nothing
    fader->fadeTo(1, 1.0);
    EngineGlobals::tweener().updateTweens();
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.0);
}

}  // namespace
