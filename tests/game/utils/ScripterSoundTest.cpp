// The level-script call "sfx" plays an effect once and runs its function when the effect ends.
#include "game/scenes/GameScene.hpp"
#include "game/utils/Scripter.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/utils/system/AudioFixture.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptParser.hpp"

namespace {

using platform::core::Value;

class ScripterSoundTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        scenes::GameScene::i = nullptr;
        utils::Scripter::instance = nullptr;
        host = std::make_shared<utils::Scripter>(std::make_shared<platform::engine::EngineScene>());
    }
    void TearDown() override {
        host = nullptr;
        utils::Scripter::instance = nullptr;
        AudioTest::TearDown();
    }
    Value run(const std::string& text) { return host->executeScript(host->parser.parseString(text)); }
    Value global(const std::string& name) const {
        auto it = host->interp->variables.find(name);
        return it == host->interp->variables.end() ? Value("absent") : it->second;
    }
    std::shared_ptr<utils::Scripter> host;
};

TEST_F(ScripterSoundTest, TheEffectsFunctionRunsOnceWhenItHasPlayed) {
    openDevice();
    put("assets/sfx/blip.wav", tools::sounds::SoundFiles::wave(audiotest::tone(0.05, 1)));
    run("ends = 0; sfx('blip', function() { ends = ends + 1; })");
    EXPECT_EQ(global("ends"), Value(0));
    frame();
    EXPECT_EQ(global("ends"), Value(0)) << "still playing after 1/60 s";
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(global("ends"), Value(1));
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(global("ends"), Value(1));
}

TEST_F(ScripterSoundTest, AmbientLoopsStartAtTheirCellAndMuteForgetsThemAll) {
    openDevice();
    put("assets/sfx/engine.wav", tools::sounds::SoundFiles::wave(audiotest::tone(0.2, 1)));
    run("loop('engine', 3, 2, 5); loop('engine', 1, 0, 0)");
    ASSERT_EQ(utils::SoundUtil::ambients.size(), 2u);
    const auto& first = *utils::SoundUtil::ambients[0];
    EXPECT_EQ(first.x, 2 * 16 + 8);  // the middle of cell (2, 5)
    EXPECT_EQ(first.y, 5 * 16 + 8);
    EXPECT_NE(utils::SoundUtil::ambients[0]->sfx, utils::SoundUtil::ambients[1]->sfx) << "a new sound each";
    run("mute()");
    EXPECT_TRUE(utils::SoundUtil::ambients.empty());
}

TEST_F(ScripterSoundTest, PlayMusicSwitchesTracksOrPlaysOnePass) {
    openDevice();
    putTrack("assets/music/sky.ogg", audiotest::tone(1.0));
    putTrack("assets/music/cave.ogg", audiotest::tone(1.0, 2, 44100, 300));
    utils::SoundUtil::musicList.set("sky", Value("assets/music/sky"));
    utils::SoundUtil::musicList.set("cave", Value("assets/music/cave"));
    run("playMusic('sky', true)");
    EXPECT_EQ(utils::SoundUtil::activeMusic, std::optional<std::string>("sky"));
    ASSERT_NE(utils::SoundUtil::activeMusicHandler, nullptr);
    EXPECT_FALSE(static_cast<bool>(utils::SoundUtil::activeMusicHandler->onLoop));
    run("playMusic('cave', false, true)");
    EXPECT_EQ(utils::SoundUtil::activeMusic, std::optional<std::string>("cave"));
    EXPECT_TRUE(static_cast<bool>(utils::SoundUtil::activeMusicHandler->onLoop)) << "one pass, then back";
    utils::SoundUtil::stopMusic();
}

}  // namespace
