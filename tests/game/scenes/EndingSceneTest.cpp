// The end-of-demo screen: the backdrop colour at once, and the text fading in over one second
// each time the scene is entered.
#include <gtest/gtest.h>

#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/EndingScene.hpp"

namespace {

class EndingSceneTest : public cutscenetest::CutsceneFixture {};

TEST_F(EndingSceneTest, TheTextFadesInAgainEachTimeTheSceneIsEntered) {
    const auto ending = scenes::EndingScene::create();
    EXPECT_EQ(scenes::EndingScene::i, ending);
    EXPECT_EQ(ending->text->textRaw, "THANKS\nFOR PLAYING.\nEND OF DEMO.\nYOU FAILED.");
    ending->updateLists();
    ASSERT_EQ(ending->getAll().size(), 1u);
    EXPECT_EQ(ending->getAll().front()->get_y(), 30);
    for (int visit = 0; visit < 2; ++visit) {
        main->set_scene(ending);
        frame();
        EXPECT_EQ(Scenes::global->bgColor, 0xFF1C374Eu);
        EXPECT_NEAR(ending->text->alpha, 1.0 / 60, 1e-9) << "visit " << visit;
        run(0.5);
        EXPECT_NEAR(ending->text->alpha, 0.5 + 1.0 / 60, 1e-6);
        run(1.0);
        EXPECT_EQ(ending->text->alpha, 1.0);
        main->set_scene(std::make_shared<platform::engine::EngineScene>());
        frame();
    }
    scenes::EndingScene::i.reset();
}

}  // namespace
