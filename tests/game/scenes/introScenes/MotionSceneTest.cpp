// Motion scenes inside the player: the description's timeline from its offset (steps waiting,
// under way, already over), instant steps, the end of the timeline (fast or faded), the skip
// button, a second showing, and descriptions that cannot be played.
#include <gtest/gtest.h>

#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/introScenes/MotionScene.hpp"
#include "platform/core/Error.hpp"

namespace {

using scenes::introScenes::CutsceneMode;
using scenes::introScenes::MotionScene;

// Fixture for motion scenes: each test writes a JSON description to assets/intro/scene.json and
// loads a two-command script that plays it, so a test sees the scene part, the pictures it built
// and the page that follows.
class MotionSceneTest : public cutscenetest::CutsceneFixture {
protected:
    // The base setup runs first; then only the pictures a and b exist, so any other asset name in
    // a description has no picture to find.
    void SetUp() override {
        CutsceneFixture::SetUp();
        picture("assets/intro/a.png", 10, 10);
        picture("assets/intro/b.png", 10, 10);
    }
    /// A player whose script is "@SCENE: scene.json // #AFTER" with the description given.
    std::shared_ptr<MotionScene> scene(const std::string& description, const std::string& before = "") {
        // The description must be stored before load, because the scene file is read while the
        // script is read; that is why a bad description fails inside load itself.
        assets->put("assets/intro/scene.json", description);
        load(before + "@SCENE: scene.json // #AFTER", "assets/intro/script.txt");
        // Counting from the end keeps the index right when `before` adds commands: the scene is
        // the entry just ahead of the #AFTER page.
        return std::dynamic_pointer_cast<MotionScene>(player->script[player->script.size() - 2]->part);
    }
    std::shared_ptr<render::SizedGraphic> image(const std::shared_ptr<MotionScene>& s, int part) {
        // Reads back the graphic each part placed under "image" in the description; parts are
        // numbered from 0 in the order the description lists them.
        return s->desc.get("parts")[static_cast<std::size_t>(part)].get("image").as<render::SizedGraphic>();
    }
};

// Offset 3 starts the clock at 3 s: each step's end counts seconds from its start, so a's step
// runs 2 to 6 and is a quarter done, while b's first step (0 to 2) is already over.
TEST_F(MotionSceneTest, TheTimelineRunsFromItsOffset) {
    const auto s = scene(R"({offset: 3, length: 6, fast: true, parts: [
        {asset: "assets/intro/a", init: {x: 0, y: 5}, motion: [
            {start: 2, end: 4, x: 100},
            {start: 5, end: 0, y: 50}]},
        {asset: "assets/intro/b", init: {x: 10}, motion: [
            {start: 0, end: 2, x: 50, finish: {alpha: 0}},
            {start: 0, end: 6, y: 60}]}]})");
    ASSERT_NE(s, nullptr);
    play();
    ASSERT_EQ(player->program, s);
    const auto a = image(s, 0);
    const auto b = image(s, 1);
    // That step's finish (alpha 0) is applied along with its end value.
    EXPECT_EQ(b->x, 50) << "a step over before the offset is applied at once";
    EXPECT_EQ(b->alpha, 0);
    EXPECT_EQ(a->y, 5);
    run(1.0);
    // Started a quarter of the way: 3 s left of 4 for 100 px; after 1 s half-way.
    EXPECT_NEAR(a->x, 50, 2);
    // A step from 0 still under way at the offset starts half-way too (3 of 6 s): 30 + 10 px.
    EXPECT_NEAR(b->y, 40, 1.5);
    // 2.05 s after play the timeline is at 5.05 s, just past the instant y step at 5 s.
    run(1.05);
    EXPECT_EQ(a->y, 50) << "the instant step at 5 s comes 2 s after the start";
    EXPECT_EQ(player->program, s);
    // At 6.05 s a's x step (2 to 6) has ended and the length of 6 is reached; with fast set the
    // page follows without a fade.
    run(1.0);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(player->mode, CutsceneMode::MText) << "a fast scene plays the next command at once";
    EXPECT_FALSE(inPlayer(player->fadingEnt));
}

// The x step runs from 2 s to 3 s, its end counting 1 s from its start; the step with no end is
// instant at 1 s.
TEST_F(MotionSceneTest, AStepWaitsForItsStartAndAnInstantStepComesOnTime) {
    const auto s = scene(R"({length: 10, parts: [{asset: "assets/intro/a", init: {x: 7}, motion: [
        {start: 2, end: 1, x: 100, init: {alpha: 0.5}, finish: {visible: false}},
        {start: 1, alpha: 0}]}]})");
    play();
    const auto a = image(s, 0);
    // Still 0.1 s short of the instant alpha step at 1 s.
    run(0.9);
    EXPECT_EQ(a->alpha, 1);
    run(0.15);
    EXPECT_EQ(a->alpha, 0);
    // 1.95 s in, the x step has not started yet.
    run(0.9);
    EXPECT_EQ(a->x, 7) << "nothing moves the picture before its step starts";
    run(0.15);
    EXPECT_EQ(a->alpha, 0.5) << "the step's init comes with its start";
    EXPECT_GT(a->x, 7);
    // At 3.05 s the x step is over.
    run(1.0);
    EXPECT_EQ(a->x, 100);
    EXPECT_FALSE(a->visible) << "and its finish with its end";
}

// Length 1 with no fast flag: the fade starts at about 1 s and the page shows after roughly half a
// second more.
TEST_F(MotionSceneTest, WithoutFastTheEndFadesToTheNextCommand) {
    scene(R"({length: 1, parts: []})");
    play();
    run(1.05);
    EXPECT_TRUE(inPlayer(player->fadingEnt));
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    run(0.55);
    EXPECT_EQ(player->mode, CutsceneMode::MText);
}

// The skip button's place comes from the player's defaults; clicking it looks for the next anchor
// and, finding none, ends the cutscene.
TEST_F(MotionSceneTest, TheSkipButtonFollowsTheScriptAndSkipsToTheNextAnchor) {
    const auto with = scene(R"({length: 9, parts: []})");
    ASSERT_NE(with->skip, nullptr);
    EXPECT_EQ(with->skip->x, 93);
    EXPECT_EQ(with->skip->y, 152);
    play();
    frame();
    EXPECT_TRUE(inPlayer(with->skipEnt));
    with->skip->click();
    EXPECT_EQ(done, 1) << "no anchor after the scene: the cutscene ends";

    // Loading again replaces the player; the @SKIP_TEXT: 0 prefix leaves the scene with no button
    // and no entity for it.
    const auto without = scene(R"({length: 9, parts: []})", "@SKIP_TEXT: 0 // ");
    EXPECT_EQ(without->skip, nullptr);
    EXPECT_EQ(without->skipEnt, nullptr);
}

// Hiding and showing again, with no going back, already puts x at the step's end value.
TEST_F(MotionSceneTest, ASecondShowingPutsEveryStepAtItsEndAtOnce) {
    const auto s = scene(R"({length: 5, parts: [{asset: "assets/intro/a", motion: [{start: 1, end: 2, x: 80}]}]})");
    play();
    s->hide();
    s->show();
    EXPECT_EQ(image(s, 0)->x, 80);
}

// One bad case: label names the test instance, text is the description and error is the message
// expected.
struct BadDescription {
    const char* label;
    const char* text;
    const char* error;
};

class MotionSceneErrors : public MotionSceneTest, public ::testing::WithParamInterface<BadDescription> {};

// These descriptions fail while the script is read, so the error comes out of load in scene().
TEST_P(MotionSceneErrors, NameTheFile) {
    try {
        scene(GetParam().text);
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

// Each message begins with the script's path and line, then the description's file.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, MotionSceneErrors,
    ::testing::Values(
        BadDescription{"no_parts", "{length: 3}",
                       "assets/intro/script.txt:1: assets/intro/scene.json: a motion scene needs a list \"parts\""},
        BadDescription{"no_length", "{parts: []}",
                       "assets/intro/script.txt:1: assets/intro/scene.json: a motion scene needs a number \"length\""},
        BadDescription{"not_json", "{length: 3, parts: [",
                       "assets/intro/script.txt:1: assets/intro/scene.json: Unexpected end of file. Expected ']' on line 1"},
        BadDescription{"unknown_picture", "{length: 1, parts: [{asset: 'assets/intro/gone'}]}",
                       "assets/intro/script.txt:1: assets/intro/scene.json: part 0 names no picture "
                       "(assets/intro/gone)"}),
    [](const auto& info) { return std::string(info.param.label); });

// Steps that only fail when the scene plays: the error still names the description's file.
class MotionStepErrors : public MotionSceneTest, public ::testing::WithParamInterface<BadDescription> {};

// The description loads; running 2 s lets every step, the later ones starting at 1 s, be reached.
TEST_P(MotionStepErrors, NameTheFile) {
    scene(GetParam().text);
    try {
        play();
        run(2.0);
        ADD_FAILURE() << "no error";
    } catch (const platform::core::Error& e) {
        // rfind at 0 checks only that the text begins with the expected message, so the cases
        // whose message ends after the file name require nothing more.
        EXPECT_EQ(e.text().rfind(GetParam().error, 0), 0u) << e.text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MotionStepErrors,
    ::testing::Values(
        BadDescription{"tween_of_a_field_the_picture_lacks",
                       "{length: 3, parts: [{asset: 'assets/intro/a', motion: [{start: 0, end: 1, 'alp#a': 1}]}]}",
                       "assets/intro/scene.json: The field alp#a is not a number"},
        BadDescription{"tween_of_a_field_that_cannot_be_set",
                       "{length: 3, parts: [{asset: 'assets/intro/a', motion: [{start: 0, end: 1, right: 1}]}]}",
                       "assets/intro/scene.json: Cannot set field right of render.ExtSprite"},
        BadDescription{"later_tween_of_a_field_that_cannot_be_set",
                       "{length: 3, parts: [{asset: 'assets/intro/a', motion: [{start: 1, end: 1, x: 5, right: 1}]}]}",
                       "assets/intro/scene.json: Cannot set field right of render.ExtSprite"},
        BadDescription{"later_tween_of_a_text",
                       "{length: 3, parts: [{asset: 'assets/intro/a', motion: [{start: 1, end: 1, x: 'far'}]}]}",
                       "assets/intro/scene.json: The tween value of x is not a number"},
        BadDescription{"later_instant_step_on_a_field_the_picture_lacks",
                       "{length: 3, parts: [{asset: 'assets/intro/a', motion: [{start: 1, end: 0, 'alp#a': 1}]}]}",
                       "assets/intro/scene.json: "},
        BadDescription{"init_of_a_field_the_picture_lacks",
                       "{length: 3, parts: [{asset: 'assets/intro/a', init: {'alp#a': 1}}]}",
                       "assets/intro/scene.json: "}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
