// Music tracks: the lazy opening of the stream, the 2.5-second cubic fades and their turning
// round (driven by a stepped tweener clock), resume positions, the one-shot loop callback, and
// the handling of a file that cannot be opened.
#include <cmath>

#include "game/utils/SoundUtil.hpp"
#include "game/utils/system/AudioFixture.hpp"
#include "game/utils/system/MusicHandler.hpp"
#include "game/utils/system/OAL.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace {

using utils::SoundUtil;
using utils::system::MusicHandler;
using utils::system::OAL;
using platform::engine::EngineGlobals;

// Each test has a half-second "theme" track on disk and in the music list.
class MusicHandlerTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        putTrack("assets/music/theme.ogg", audiotest::tone(0.5));
        SoundUtil::musicList.set("theme", platform::core::Value("assets/music/theme"));
    }
    /// One tweener step that moves no time: the fader applies its current fraction.
    void settle() {
        EngineGlobals::elapsed = 0;
        EngineGlobals::tweener().updateTweens();
    }
    // The stream's own volume, which the fader sets; it is not the type-filtered volume.
    double volume(const MusicHandler& h) { return h.sfx->get_volume(); }
};

TEST_F(MusicHandlerTest, HandlersAreKeptByNameAndOpenTheirStreamOnTheFirstStart) {
    // Handlers are kept by name, and the path is the list entry plus ".ogg"; nothing is opened
    // until the first play.
    auto handler = MusicHandler::get("theme");
    EXPECT_EQ(MusicHandler::get("theme"), handler);
    EXPECT_EQ(handler->path, "assets/music/theme.ogg");
    EXPECT_FALSE(handler->cached);
    EXPECT_EQ(handler->sfx, nullptr);
    handler->play();
    ASSERT_TRUE(handler->cached);
    EXPECT_EQ(handler->sfx->type, "music");
    // The first play opens the stream and enters the handler into MusicHandler::cache.
    EXPECT_EQ(MusicHandler::cache.size(), 1u);
    const auto* stream = handler->sfx->stream.get();
    handler->stopImmediate();
    handler->play();
    // stopImmediate leaves the stream open, so a later play uses it again without reopening.
    EXPECT_EQ(handler->sfx->stream.get(), stream) << "the open stream is used again";
}

TEST_F(MusicHandlerTest, FadesFollowCubicCurvesOverTwoAndAHalfSeconds) {
    auto h = MusicHandler::get("theme");
    h->play();
    EXPECT_TRUE(h->playing);
    struct Point {
        double after;   // seconds since the previous point
        double level;
    };
    // The fade-in is (t / 2.5)³: 0.5 s gives 0.2³ = 0.008, 1.25 s gives 0.5³, and 2.5 s gives 1.
    for (const Point p : {Point{0.5, std::pow(0.2, 3)}, Point{0.75, std::pow(0.5, 3)}, Point{1.25, 1.0}}) {
        tweenFor(p.after);
        EXPECT_NEAR(volume(*h), p.level, 1e-9);
    }
    h->stop();
    EXPECT_FALSE(h->playing) << "not playing from the start of the fade-out";
    // The fade-out is (1 − t / 2.5)³: 0.5 s gives 0.8³ = 0.512, and 2.0 s gives 0.2³.
    for (const Point p : {Point{0.5, std::pow(0.8, 3)}, Point{1.5, std::pow(0.2, 3)}}) {
        tweenFor(p.after);
        EXPECT_NEAR(volume(*h), p.level, 1e-9);
        EXPECT_TRUE(h->sfx->get_playing()) << "heard until the fade ends";
    }
    tweenFor(0.5);
    EXPECT_NEAR(volume(*h), 0, 1e-12);
    EXPECT_FALSE(h->sfx->get_playing()) << "the stream stops at the end of the fade-out";
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
}

TEST_F(MusicHandlerTest, ARunningFadeTurnsRoundFromTheLevelItReached) {
    auto h = MusicHandler::get("theme");
    h->playImmediate();
    // Play at 40 % of a fade-out begun at full volume: on from 0.6 cubed, full after 1 s more.
    h->stop();
    tweenFor(1.0);
    // One second into the fade-out: (1 − 0.4)³ = 0.216.
    EXPECT_NEAR(volume(*h), 0.216, 1e-9);
    h->play();
    EXPECT_TRUE(h->playing);
    // The turned fade applies its starting fraction, so the level does not jump.
    settle();
    EXPECT_NEAR(volume(*h), 0.216, 1e-9);
    tweenFor(0.95);
    EXPECT_LT(volume(*h), 1.0);
    // 0.95 + 0.05 = 1.0 s, exactly the 40 % of 2.5 s that the fade-in had left.
    tweenFor(0.05);
    EXPECT_NEAR(volume(*h), 1.0, 1e-12);
    EXPECT_TRUE(h->sfx->get_playing());

    // Stop at 30 % of a fade-in: 0.027, then at once 0.027 x 0.3 cubed, silent 0.75 s later.
    h->stopImmediate();
    h->play();
    tweenFor(0.75);
    // 0.75 s of fade-in: 0.3³ = 0.027.
    EXPECT_NEAR(volume(*h), 0.027, 1e-9);
    h->stop();
    settle();
    EXPECT_NEAR(volume(*h), 0.027 * 0.027, 1e-9);
    // The fade-out lasts 0.3 × 2.5 = 0.75 s, so the track is still heard at 0.7 s and ends at 0.75
    // s.
    tweenFor(0.7);
    EXPECT_TRUE(h->sfx->get_playing());
    tweenFor(0.05);
    EXPECT_FALSE(h->sfx->get_playing());
}

TEST_F(MusicHandlerTest, PlayImmediateCancelsAFadeOutAndPlaysAtFullVolume) {
    auto h = MusicHandler::get("theme");
    h->play();
    tweenFor(2.5);
    h->stop();
    tweenFor(1.0);
    h->playImmediate();
    // The fader is switched off and its tween removed, so later tweener steps leave the volume at
    // 1.
    EXPECT_FALSE(h->fader->active);
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
    EXPECT_DOUBLE_EQ(volume(*h), 1.0);
    tweenFor(2.0);
    EXPECT_DOUBLE_EQ(volume(*h), 1.0);
    EXPECT_TRUE(h->sfx->get_playing());
}

TEST_F(MusicHandlerTest, AStoppedTrackResumesWhereItStopped) {
    openDevice();
    putTrack("assets/music/long.ogg", audiotest::tone(6.0));
    SoundUtil::musicList.set("long", platform::core::Value("assets/music/long"));
    auto h = MusicHandler::get("long");
    h->playImmediate();
    // Ninety frames of 1/60 s each, about 1.5 s of play.
    for (int f = 0; f < 90; ++f) frame();
    const double there = h->sfx->get_position();
    ASSERT_GT(there, 1.0);
    h->stop();
    EXPECT_DOUBLE_EQ(h->position, there) << "the place where the fade-out began";
    tweenFor(2.5);
    ASSERT_FALSE(h->sfx->get_playing());
    h->play();
    // The decoder starts at the recorded place and runs four buffers ahead of the speaker.
    EXPECT_NEAR(h->sfx->get_position(), there + 4.0 * 8192 / 44100, 1e-3);

    h->stopImmediate();
    // stopImmediate records the decoder's place, which already runs four buffers past the restart
    // point.
    EXPECT_NEAR(h->position, there + 4.0 * 8192 / 44100, 1e-3);
    h->playImmediate();
    EXPECT_NEAR(h->sfx->get_position(), h->position + 4.0 * 8192 / 44100, 1e-3);
}

TEST_F(MusicHandlerTest, TheLoopCallbackRunsOnceAtTheNextEndAndTheTrackGoesOn) {
    openDevice();
    auto h = MusicHandler::get("theme");
    h->playImmediate();
    int calls = 0;
    h->onLoop = [&] { ++calls; };
    int passes = 0;
    const auto previous = h->sfx->stream->onLoop;
    // The stream's callback is wrapped to count passes while still calling the handler's own
    // callback.
    h->sfx->stream->onLoop = [&, previous] {
        ++passes;
        previous();
    };
    // 150 frames are 2.5 s, several ends of the half-second track.
    for (int f = 0; f < 150; ++f) frame();
    EXPECT_GE(passes, 3);
    // The handler's callback runs at the first end only and clears itself; the later passes find
    // it empty.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(static_cast<bool>(h->onLoop));
    EXPECT_TRUE(h->sfx->stream->get_playing());
}

TEST_F(MusicHandlerTest, AFileThatCannotBeOpenedLeavesTheHandlerClosedAndIsTriedAgain) {
    SoundUtil::musicList.set("later", platform::core::Value("assets/music/later"));
    auto h = MusicHandler::get("later");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // Both ways of starting throw the same Error while the file is missing.
            attempt == 0 ? h->play() : h->playImmediate();
            ADD_FAILURE();
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text(), "Failed to open stream at path \"assets/music/later.ogg\"");
        }
        EXPECT_FALSE(h->cached);
        EXPECT_FALSE(h->playing);
        // A failed open leaves no cache entry, and nothing of it is remembered, so the later play
        // opens the file once it exists.
        EXPECT_TRUE(MusicHandler::cache.empty());
    }
    putTrack("assets/music/later.ogg", audiotest::tone(0.5));
    h->play();
    EXPECT_TRUE(h->cached);
    EXPECT_TRUE(h->playing);
}

TEST_F(MusicHandlerTest, DisposeClosesTheStreamAndTheNextStartOpensItAgain) {
    auto h = MusicHandler::get("theme");
    h->play();
    const auto* first = h->sfx->stream.get();
    // dispose closes the stream and drops sfx and fader, its tween and its entry in
    // OAL::activeSounds, but the handler stays kept by name.
    h->dispose();
    EXPECT_FALSE(h->cached);
    EXPECT_FALSE(h->playing);
    EXPECT_EQ(h->sfx, nullptr);
    EXPECT_EQ(h->fader, nullptr);
    EXPECT_TRUE(OAL::activeSounds.empty());
    EXPECT_FALSE(EngineGlobals::tweener().hasTween());
    EXPECT_EQ(MusicHandler::get("theme"), h);
    // The same handler reopens the stream on its next start.
    h->play();
    EXPECT_TRUE(h->cached);
    EXPECT_EQ(OAL::activeSounds.size(), 1u);
    (void)first;
}

TEST_F(MusicHandlerTest, TheCacheOfOpenStreamsClosesTheOldestAtItsCap) {
    auto oldest = MusicHandler::get("theme");
    oldest->play();
    // Fillers that were never opened bring the cache up to CACHE_LIMIT, with the opened handler at
    // the front.
    for (std::size_t i = 1; i < MusicHandler::CACHE_LIMIT; ++i)
        MusicHandler::cache.push_back(std::make_shared<MusicHandler>("filler", "filler"));
    // At the cap, the front handler is dropped and its stream closed, which leaves one free place.
    MusicHandler::ensureFreeCache();
    EXPECT_EQ(MusicHandler::cache.size(), MusicHandler::CACHE_LIMIT - 1);
    EXPECT_FALSE(oldest->cached);
    EXPECT_TRUE(OAL::activeSounds.empty());
    // The fillers are removed here by hand; they were never played.
    MusicHandler::cache.clear();
}

}  // namespace
