// The level-script call "sfx" plays an effect once and runs its function when the effect ends.
#include "game/scenes/GameScene.hpp"
#include "game/utils/Scripter.hpp"
#include "game/utils/system/AudioFixture.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptParser.hpp"

namespace {

using platform::core::Value;

// Runs a Scripter over a fresh EngineScene on top of the audio fixture, so that "sfx" plays
// through a device the fixture opens rather than through a recorder.
class ScripterSoundTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Both singletons are cleared before the host is built, so the host starts with no in-game
        // scene and no shared host left over from an earlier test.
        scenes::GameScene::i = nullptr;
        utils::Scripter::instance = nullptr;
        host = std::make_shared<utils::Scripter>(std::make_shared<platform::engine::EngineScene>());
    }
    void TearDown() override {
        // The host is dropped before the audio fixture shuts down.
        host = nullptr;
        utils::Scripter::instance = nullptr;
        AudioTest::TearDown();
    }
    Value run(const std::string& text) { return host->executeScript(host->parser.parseString(text)); }
    Value global(const std::string& name) const {
        auto it = host->interp->variables.find(name);
        // The text "absent" tells an unset global apart from one that holds null.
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
    // Ten more frames, eleven in all, let the effect end, and by then the function has run exactly
    // once; the ten frames after that show it is not called again.
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(global("ends"), Value(1));
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(global("ends"), Value(1));
}

}  // namespace
