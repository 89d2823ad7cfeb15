// The sample world's sounds in the built asset folder: every effect the game names, readable,
// and the music list's tracks, long enough for the four-buffer stream and ending where they began.

#include <gtest/gtest.h>

#include <string>

#include "platform/app/SoundDecoder.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "tools/sounds/SampleSounds.hpp"

using platform::core::FileAccess;

namespace {

const std::string kRoot = PM_ASSET_DIR;

TEST(SampleSoundsTest, EveryEffectTheGameNamesIsAReadableSound) {
    // The effect pools, the hero, the level objects, the menus and the script calls.
    const char* names[] = {"click", "click 1", "click 3", "p4/click", "p4/click 1", "p4/click 3", "dialog",
                           "p4/dialog_high", "p4/dialog_low", "p4/dialog_demon", "scroll", "door_open",
                           "achievement", "diary", "gate", "no_item", "rocket_explosion", "p3/ladder_step",
                           "footsteps/g0", "footsteps/r3", "hook_start_1", "hook_stick_rock", "player_warp",
                           "player_explosion", "p3/warp_map", "p3/airship_run", "reset", "got_key", "p4/coin"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string file = kRoot + "/assets/sfx/" + name + ".wav";
        ASSERT_TRUE(FileAccess::exists(file));
        const auto pcm = platform::app::SoundDecoder::decode(FileAccess::readBytes(file), file);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_GT(pcm.frames(), 100u);
    }
}

TEST(SampleSoundsTest, TheMusicListsTracksAreLongStereoLoops) {
    const auto map = platform::formats::RelaxedJson::parse(FileAccess::readText(kRoot + "/assets/map.json"));
    const auto music = map.get("music");
    ASSERT_TRUE(music.isObject());
    int tracks = 0;
    for (const std::string& name : music.asObject()->keys()) {
        SCOPED_TRACE(name);
        const std::string file = kRoot + "/" + music.get(name).toText() + ".ogg";
        ASSERT_TRUE(FileAccess::exists(file));
        const auto pcm = platform::app::SoundDecoder::decode(FileAccess::readBytes(file), file);
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.rate, 44100);
        // More than four full stream buffers of 32768 bytes, and a few seconds at most.
        EXPECT_GT(pcm.samples.size() * 2, 4u * 32768u);
        EXPECT_LT(pcm.seconds(), 10.0);
        // The last and the first samples are near silence, so the loop has no click.
        EXPECT_LT(std::abs(pcm.samples.back()), 2000);
        EXPECT_LT(std::abs(pcm.samples.front()), 2000);
        ++tracks;
    }
    EXPECT_EQ(tracks, 2);
}

}  // namespace
