// The sound front end: effect pools (order, cap, replay timeout, random choice with an injected
// source and clock), cached effects, mutes, ambient volumes, and the choice of the music track.
#include <deque>

#include "game/Util.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/utils/system/AudioFixture.hpp"
#include "game/utils/system/MusicHandler.hpp"
#include "tools/sounds/SoundFiles.hpp"

namespace {

using platform::engine::EngineSound;
using utils::SfxCache;
using utils::SoundUtil;
using utils::system::MusicHandler;

// Each test starts with seven silent 0.05-second wave effects under assets/sfx, and with the
// fixture clock at 100.0 that every timeout here is measured against.
class SoundUtilTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Names keep their spaces, so the variant "click 1" reads the file "assets/sfx/click
        // 1.wav"; only these seven names have files.
        for (const char* name : {"click", "click 1", "click 3", "dialog", "a", "b", "c"})
            put(std::string("assets/sfx/") + name + ".wav", tools::sounds::SoundFiles::wave(audiotest::tone(0.05, 1)));
    }
    // at() throws std::out_of_range for a name that was never registered.
    SfxCache& pool(const std::string& name) { return *SoundUtil::sfxCache.at(name); }
    /// Index of the sound among the pool's variants (the first one it equals).
    int indexOf(SfxCache& p, const std::shared_ptr<EngineSound>& s) {
        // Pointers are compared, not paths, so the two "click 1" variants get different indices; a
        // sound in no variant gives -1.
        for (std::size_t i = 0; i < p.variants.size(); ++i)
            if (p.variants[i] == s) return static_cast<int>(i);
        return -1;
    }
    // The playing list is read front to back, oldest first, as the tests below rely on.
    std::vector<int> playingIndices(SfxCache& p) {
        std::vector<int> out;
        for (const auto& s : p.playing) out.push_back(indexOf(p, s));
        return out;
    }
    // As the tests read the arguments: mode 1 (in turn), at most 4 at once, prioritized, and a
    // replay timeout of 0.03 s; "click 1" is listed twice on purpose.
    void registerClick() { SoundUtil::registerSfx("click", {"click", "click 1", "click 3", "click 1"}, 1, 4, true, 0.03); }
};

TEST_F(SoundUtilTest, RegisteringMakesOneSoundPerVariantMarkedWithThePool) {
    registerClick();
    SfxCache& click = pool("click");
    ASSERT_EQ(click.variants.size(), 4u);
    EXPECT_EQ(click.variants[0]->path, "assets/sfx/click.wav");
    EXPECT_EQ(click.variants[1]->path, "assets/sfx/click 1.wav");
    EXPECT_NE(click.variants[1], click.variants[3]) << "two sounds of the same file";
    for (const auto& s : click.variants) {
        EXPECT_EQ(s->id, "click");
        EXPECT_EQ(s->type, "sfx");
    }
    // A second registration is ignored; a limit below 1 counts as 1.
    SoundUtil::registerSfx("click", {"a"}, 0, 1);
    EXPECT_EQ(pool("click").variants.size(), 4u);
    // A new name with a limit of 0 is stored with a limit of 1.
    SoundUtil::registerSfx("zero", {"a"}, 0, 0);
    EXPECT_EQ(pool("zero").limitAtOnce, 1);
}

TEST_F(SoundUtilTest, TheClickPoolGivesItsVariantsInTurnStartingWithTheSecond) {
    registerClick();
    std::vector<int> chosen;
    for (int i = 0; i < 6; ++i) {
        // Each step of 0.05 s passes the 0.03 s timeout, and frame() lets the silent click end, so
        // no play is refused and none is stopped.
        now += 0.05;
        SoundUtil::playSfx("click");
        chosen.push_back(indexOf(pool("click"), pool("click").playing.back()));
        frame();   // the (silent) click ends
    }
    // The turn moves on before it chooses: 1, 2, 3, then it wraps to 0 and goes round again.
    EXPECT_EQ(chosen, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    EXPECT_TRUE(pool("click").playing.empty());
}

TEST_F(SoundUtilTest, AFullPrioritizedPoolStopsItsOldestAndStillPlays) {
    registerClick();
    // No frame() runs here, so all four stay playing and the pool reaches its limit of 4.
    for (int i = 0; i < 4; ++i) {
        now += 0.05;
        SoundUtil::playSfx("click");
    }
    SfxCache& click = pool("click");
    EXPECT_EQ(playingIndices(click), (std::vector<int>{1, 2, 3, 0}));
    const auto oldest = click.playing.front();
    now += 0.05;
    // The pool is full and prioritized, so the oldest (variant 1) is stopped and dropped; the turn
    // then lands on variant 1 again, and the same object restarts at the back.
    SoundUtil::playSfx("click");
    EXPECT_EQ(playingIndices(click), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_TRUE(oldest->get_playing()) << "variant 1 was stopped, then chosen again";

    // Within the replay timeout the oldest is stopped too, and the next variant still plays.
    now += 0.01;
    // Trace: playing is {2, 3, 0, 1}. Full, so 2 goes; 0.01 s is within the 0.03 s timeout, so 3
    // goes too; the turn then gives 2, which leaves {0, 1, 2}.
    SoundUtil::playSfx("click");
    EXPECT_EQ(playingIndices(click), (std::vector<int>{0, 1, 2}))
        << "full: the oldest goes; then within the timeout: the next oldest goes";
    // The timer is armed again from this play's time, even though the play came within the
    // timeout.
    EXPECT_DOUBLE_EQ(click.disableTimer, now + 0.03);
}

TEST_F(SoundUtilTest, APoolWithoutPriorityRefusesWhileFullOrWithinItsTimeout) {
    // Random mode with one variant, a limit of 1, no priority and no timeout.
    SoundUtil::registerSfx("dialog", {"dialog"}, 0, 1, false, 0);
    SoundUtil::playSfx("dialog");
    SfxCache& dialog = pool("dialog");
    ASSERT_EQ(dialog.playing.size(), 1u);
    const auto voice = dialog.playing.front();
    // Full and not prioritized: the call is refused and the playing voice is left alone.
    SoundUtil::playSfx("dialog");
    EXPECT_EQ(dialog.playing.size(), 1u);
    SoundUtil::stopSfx("dialog");
    EXPECT_TRUE(dialog.playing.empty());
    EXPECT_FALSE(voice->get_playing());

    // In turn, limit 4, no priority, timeout 0.5 s; the first play at 100.0 arms the timer at
    // 100.5.
    SoundUtil::registerSfx("slow", {"a", "b"}, 1, 4, false, 0.5);
    SfxCache& slow = pool("slow");
    SoundUtil::playSfx("slow");
    EXPECT_EQ(slow.playing.size(), 1u);
    now += 0.2;
    // At 100.2 the timer has not passed yet; the pool is not full, so only the timeout refuses.
    SoundUtil::playSfx("slow");
    EXPECT_EQ(slow.playing.size(), 1u);
    EXPECT_DOUBLE_EQ(slow.disableTimer, 100.5) << "a refusal does not move the timer";
    now += 0.31;
    // At 100.51 the timer has passed, and the second variant joins the first.
    SoundUtil::playSfx("slow");
    EXPECT_EQ(slow.playing.size(), 2u);
}

TEST_F(SoundUtilTest, AnUnknownModeChoosesNothingButStillArmsTheTimeout) {
    // Mode 7 is neither random (0) nor in turn (1).
    SoundUtil::registerSfx("odd", {"a"}, 7, 1, false, 1.0);
    SoundUtil::playSfx("odd");
    EXPECT_TRUE(pool("odd").playing.empty());
    EXPECT_DOUBLE_EQ(pool("odd").disableTimer, now + 1.0);
}

TEST_F(SoundUtilTest, RandomChoiceRedrawsAPlayingVariantAndGivesNoneWhenAllPlay) {
    // Trace with three variants: 0.5 gives index 1; 0.5 again hits the playing "b" and is redrawn
    // as 0.1, giving 0; 0.9 gives 2; the 0.2 is never drawn.
    std::deque<double> draws = {0.5, 0.5, 0.1, 0.9, 0.2};
    // The lambda captures draws by reference and so consumes it; the fixture's TearDown puts the
    // normal source back.
    platform::core::RandomSource::setSource([&] {
        const double d = draws.front();
        draws.pop_front();
        return d;
    });
    SoundUtil::registerSfx("r", {"a", "b", "c"}, 0, 4);
    SfxCache& r = pool("r");
    SoundUtil::playSfx("r");
    SoundUtil::playSfx("r");   // 0.5 again: "b" plays, redrawn to 0.1
    SoundUtil::playSfx("r");   // 0.9
    EXPECT_EQ(playingIndices(r), (std::vector<int>{1, 0, 2}));
    // The limit of 4 is not reached, yet with every variant busy nothing is added.
    SoundUtil::playSfx("r");   // every variant plays: none, and no draw at all
    EXPECT_EQ(r.playing.size(), 3u);
    EXPECT_EQ(draws.size(), 1u);
}

TEST_F(SoundUtilTest, LoopedVariantsStayInThePoolUntilStopped) {
    SoundUtil::registerSfx("hum", {"a"}, 0, 1);
    SoundUtil::loopSfx("hum");
    // A silent effect that is not looped would have ended at the first frame; the looped one stays
    // in playing.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(pool("hum").playing.size(), 1u);
    EXPECT_TRUE(pool("hum").playing.front()->looping);
    SoundUtil::stopSfx("hum");
    EXPECT_TRUE(pool("hum").playing.empty());
}

TEST_F(SoundUtilTest, NamesThatAreNoPoolUseTheOneCachedSound) {
    // "a" has no pool, so the single cached sound for that name plays, and later cachedSfx calls
    // give the same object.
    SoundUtil::playSfx("a");
    const auto cached = SoundUtil::cachedSfx("a");
    EXPECT_EQ(SoundUtil::cachedSfx("a"), cached);
    EXPECT_TRUE(cached->get_playing());
    EXPECT_EQ(cached->path, "assets/sfx/a.wav");
    // A name without a file is still given a sound, with the .ogg path; "a" has a .wav file and
    // keeps it.
    EXPECT_EQ(SoundUtil::cachedSfx("missing")->path, "assets/sfx/missing.ogg");
    SoundUtil::loopSfx("b");
    SoundUtil::stopSfx("b");
    // sfxCache2 holds the cached sounds; loop and stop on a name without a pool add no entry for
    // it.
    EXPECT_FALSE(SoundUtil::sfxCache2.contains("b")) << "loop and stop act on pools only";
}

TEST_F(SoundUtilTest, MissingOrDamagedEffectFilesAreSilentWithOneTraceEach) {
    openDevice();
    // A wave header with no content: the file exists, but it cannot be decoded.
    put("assets/sfx/broken.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'});
    // Three rounds of both failing names, to show that the trace does not repeat on later plays.
    for (int i = 0; i < 3; ++i) {
        SoundUtil::playSfx("broken");
        SoundUtil::playSfx("nowhere");
        frame();
    }
    EXPECT_EQ(countTraces("Sound not played: "), 2);
    EXPECT_EQ(countTraces("broken.wav"), 1);
    EXPECT_EQ(countTraces("nowhere.ogg"), 1);
    EXPECT_FALSE(SoundUtil::cachedSfx("broken")->get_playing()) << "a silent effect ends at the next frame";
}

TEST_F(SoundUtilTest, MutesSwitchTheTypeVolumesOfPlayingSounds) {
    // Type volumes: music 0.7 and effects 0.4; each mute call toggles its flag.
    SoundUtil::music = 0.7;
    SoundUtil::sfx = 0.4;
    SoundUtil::muteMusic();
    EXPECT_TRUE(SoundUtil::musicMuted);
    EXPECT_EQ(EngineSound::getVolume("music"), 0.0);
    SoundUtil::muteMusic();
    EXPECT_FALSE(SoundUtil::musicMuted);
    EXPECT_EQ(EngineSound::getVolume("music"), 0.7);

    const auto effect = SoundUtil::cachedSfx("a");
    // The effect's own volume is 0.5; muting sets only the type volume to 0 and leaves the own
    // volume as it was.
    effect->loop(0.5);
    SoundUtil::muteSfx();
    EXPECT_EQ(effect->filteredVolume(), 0.0);
    EXPECT_EQ(effect->get_volume(), 0.5);
    SoundUtil::muteSfx();
    // Unmuted, the filtered volume is own × type: 0.5 × 0.4 = 0.2.
    EXPECT_DOUBLE_EQ(effect->filteredVolume(), 0.2);
}

TEST_F(SoundUtilTest, AmbientVolumeFallsLinearlyFromOneCellToItsRange) {
    struct Case {
        double distance, range, volume;
    };
    // Cells are 16 pixels. Beyond the range gives 0 even inside one cell (12 of 10); up to one
    // cell gives 1 (16 of 16); in between, (range − d)/(range − 16), e.g. 48 of 80: 32/64 = 0.5.
    for (const Case c : {Case{10, 80, 1}, Case{16, 80, 1}, Case{48, 80, 0.5}, Case{80, 80, 0}, Case{81, 80, 0},
                         Case{16, 16, 1}, Case{12, 10, 0}, Case{5, 10, 1}}) {
        SCOPED_TRACE(std::to_string(c.distance) + " of " + std::to_string(c.range));
        EXPECT_DOUBLE_EQ(SoundUtil::ambientVolume(c.distance, c.range), c.volume);
    }
}

TEST_F(SoundUtilTest, TheHeroIsHeardFromTheMiddleOfItsCell) {
    // A loop at cell (3, 2) with a range of 5 cells: centre (56, 40), 80 pixels.
    const utils::Ambient ambient(56, 40, 80, nullptr);
    struct Case {
        double heroX, heroY, volume;
    };
    // The hero's point is moved 8 pixels on each axis before measuring: (48, 32) becomes (56, 40),
    // distance 0; (96, 32) gives 48, so 0.5; (128, 32) gives 80, so 0; (−33, 32) gives 81, so 0.
    for (const Case c : {Case{48, 32, 1}, Case{48 + 48, 32, 0.5}, Case{48, 32 - 48, 0.5}, Case{48 + 80, 32, 0},
                         Case{48 - 81, 32, 0}}) {
        SCOPED_TRACE(std::to_string(c.heroX) + ", " + std::to_string(c.heroY));
        EXPECT_DOUBLE_EQ(SoundUtil::ambientVolumeFor(ambient, c.heroX, c.heroY), c.volume);
    }
}

TEST_F(SoundUtilTest, AmbientLoopsRunFromTheirCellUntilCleared) {
    const auto hum = Util::sfx("a");
    // Range 5 cells and cell (3, 2): the centre is 3 × 16 + 8 = 56, 2 × 16 + 8 = 40, and the range
    // is 5 × 16 = 80 pixels.
    SoundUtil::addAmbient(hum, 5, 3, 2);
    ASSERT_EQ(SoundUtil::ambients.size(), 1u);
    EXPECT_EQ(SoundUtil::ambients[0]->x, 56);
    EXPECT_EQ(SoundUtil::ambients[0]->y, 40);
    EXPECT_EQ(SoundUtil::ambients[0]->range, 80);
    EXPECT_TRUE(hum->looping);
    // The ambient loop survives frames; only clearAmbients stops it and empties the list.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(hum->get_playing());
    SoundUtil::clearAmbients();
    EXPECT_FALSE(hum->get_playing());
    EXPECT_TRUE(SoundUtil::ambients.empty());
}

// ---------------------------------------------------------------------------------------------
// Music by name

class SoundUtilMusicTest : public SoundUtilTest {
protected:
    void SetUp() override {
        SoundUtilTest::SetUp();
        // Two one-second Vorbis tracks, the cave one mono at 300 Hz; "lost" gets a list entry but
        // no file, and list paths carry no extension.
        putTrack("assets/music/sky.ogg", audiotest::tone(1.0));
        putTrack("assets/music/cave.ogg", audiotest::tone(1.0, 2, 44100, 300));
        SoundUtil::musicList.set("sky", platform::core::Value("assets/music/sky"));
        SoundUtil::musicList.set("cave", platform::core::Value("assets/music/cave"));
        SoundUtil::musicList.set("lost", platform::core::Value("assets/music/lost"));
    }
};

TEST_F(SoundUtilMusicTest, SwitchingTracksFadesTheOldOutAndTheNewIn) {
    SoundUtil::playMusic("sky");
    EXPECT_EQ(SoundUtil::activeMusic, std::optional<std::string>("sky"));
    EXPECT_EQ(countTraces("Playing music: sky"), 1);
    const auto sky = SoundUtil::activeMusicHandler;
    // 2.5 s completes sky's fade-in.
    tweenFor(2.5);
    SoundUtil::playMusic("sky");
    // Asking for the active track, or for a name not in the list, keeps the handler and traces
    // nothing.
    SoundUtil::playMusic("nothing such");
    EXPECT_EQ(SoundUtil::activeMusicHandler, sky);
    EXPECT_EQ(countTraces("Playing music:"), 1);

    SoundUtil::playMusic("cave");
    const auto cave = SoundUtil::activeMusicHandler;
    EXPECT_FALSE(sky->playing);
    EXPECT_TRUE(cave->playing);
    // Halfway through both 2.5-second cubic fades: the fade-in is at 0.5³ = 0.125, and the
    // fade-out at (1 − 0.5)³ = 0.125.
    tweenFor(1.25);
    EXPECT_NEAR(sky->sfx->get_volume(), 0.125, 1e-9);
    EXPECT_NEAR(cave->sfx->get_volume(), 0.125, 1e-9);

    // "off" clears the active name and handler at once, but the old track is still heard until its
    // fade-out ends.
    SoundUtil::playMusic("off");
    EXPECT_FALSE(SoundUtil::activeMusic.has_value());
    EXPECT_EQ(SoundUtil::activeMusicHandler, nullptr);
    EXPECT_TRUE(cave->sfx->get_playing()) << "fading out";
    tweenFor(2.5);
    EXPECT_FALSE(cave->sfx->get_playing());
}

TEST_F(SoundUtilMusicTest, ImmediateRestartsTheTrackAtFullVolumeAndStopMusicStopsAtOnce) {
    openDevice();
    SoundUtil::playMusic("sky", true);
    const auto sky = SoundUtil::activeMusicHandler;
    // Thirty frames of 735 mixed frames each, half a second of play.
    for (int f = 0; f < 30; ++f) frame();
    SoundUtil::playMusic("sky", true);
    EXPECT_EQ(sky->position, 0);
    EXPECT_DOUBLE_EQ(sky->sfx->get_volume(), 1.0);
    // The restart decodes from 0, and the decoder runs four 8192-frame buffers ahead: 4 × 8192 /
    // 44100 ≈ 0.743 s.
    EXPECT_NEAR(sky->sfx->get_position(), 4.0 * 8192 / 44100, 1e-3) << "decoded from the beginning";
    SoundUtil::stopMusic();
    EXPECT_FALSE(sky->sfx->get_playing());
    EXPECT_FALSE(SoundUtil::activeMusic.has_value());
}

TEST_F(SoundUtilMusicTest, ATrackThatCannotBeOpenedIsTracedAndTriedAgainLater) {
    SoundUtil::playMusic("sky");
    tweenFor(2.5);
    // The open error is caught inside playMusic and traced with the player's message instead of
    // escaping.
    ASSERT_NO_THROW(SoundUtil::playMusic("lost"));
    EXPECT_EQ(countTraces("Music \"lost\" not played: Failed to open stream at path \"assets/music/lost.ogg\""), 1);
    // The failed track still counts as active.
    EXPECT_EQ(SoundUtil::activeMusic, std::optional<std::string>("lost"));
    putTrack("assets/music/lost.ogg", audiotest::tone(1.0));
    // The same name is asked for again, yet it is not ignored as at the repeat of sky: the file
    // now exists and the track plays.
    SoundUtil::playMusic("lost");
    EXPECT_TRUE(SoundUtil::activeMusicHandler->playing);
}

TEST_F(SoundUtilMusicTest, PlayOncePutsTheReturnOnTheTracksNextLoop) {
    SoundUtil::playMusic("sky");
    SoundUtil::playOnce("cave");
    ASSERT_EQ(SoundUtil::activeMusic, std::optional<std::string>("cave"));
    // playOnce switches straight to full volume and arms a one-shot loop callback.
    EXPECT_TRUE(static_cast<bool>(SoundUtil::activeMusicHandler->onLoop));
    EXPECT_DOUBLE_EQ(SoundUtil::activeMusicHandler->sfx->get_volume(), 1.0);
    // Without a room to go back to, the loop leaves the track as it is.
    SoundUtil::activeMusicHandler->onStreamLoop();
    EXPECT_EQ(SoundUtil::activeMusic, std::optional<std::string>("cave"));
    EXPECT_FALSE(static_cast<bool>(SoundUtil::activeMusicHandler->onLoop));

    SoundUtil::stopMusic();
    // After stopMusic, "off" leaves no handler.
    SoundUtil::playOnce("off");
    EXPECT_EQ(SoundUtil::activeMusicHandler, nullptr);
}

}  // namespace
