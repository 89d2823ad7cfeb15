// The cutscene player run frame by frame: text pages fading in, standing for their reading time
// and fading out; the overlay fade between pages and program parts; Next (the "gui" action)
// jumping to the next anchor, Back going to the anchor before; the escape flag; the music and
// click-sound settings during and after a cutscene; the end actions, run once.
#include <gtest/gtest.h>

#include <string>

#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/RecordingPart.hpp"
#include "game/scenes/introScenes/TextCutscene.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using platform::engine::KeyCodes;
using scenes::introScenes::CutsceneMode;
using scenes::introScenes::TextCutscene;

// Binds the "gui" action to Space and "back" to Escape, so that tap() can press Next or ask for
// the escape; pageKey() and part() read the player's state for the checks.
class CutscenePlayerTest : public cutscenetest::CutsceneFixture {
protected:
    void SetUp() override {
        CutsceneFixture::SetUp();
        platform::engine::EngineInput::define("gui", {KeyCodes::Space});
        platform::engine::EngineInput::define("back", {KeyCodes::Escape});
    }
    // The dialog's raw text holds the page key as the script wrote it, such as "#A", so the tests
    // compare keys and never the words a key might stand for.
    std::string pageKey() const { return player->text->dialog->textRaw; }
    // Uses at(), so an index past the end of the script throws; the result is null when the
    // command's part is not a RecordingPart.
    std::shared_ptr<cutscenetest::RecordingPart> part(std::size_t index) const {
        return std::dynamic_pointer_cast<cutscenetest::RecordingPart>(player->script.at(index)->part);
    }
};

TEST_F(CutscenePlayerTest, TextPagesFadeInStayFadeOutAndTheLastEndsTheCutsceneOnce) {
    load("#A // #B");
    play();
    ASSERT_EQ(main->get_scene(), player);
    EXPECT_EQ(player->mode, CutsceneMode::MText);
    EXPECT_EQ(pageKey(), "#A");
    EXPECT_TRUE(inPlayer(player->text->main));
    EXPECT_TRUE(inPlayer(player->text->buttons));
    EXPECT_EQ(gui::GuiController::i->hover, player->text->next->button.get()) << "Next has the focus";
    // Thirty frames, half of the fade-in, and the shadow must follow the dialog's alpha frame by
    // frame.
    run(0.5);
    EXPECT_NEAR(player->text->dialog->alpha, 0.5, 0.02);
    EXPECT_EQ(player->text->dialogShadow->alpha, player->text->dialog->alpha);
    run(0.5);
    EXPECT_EQ(player->text->dialog->alpha, 1.0) << "the fade ends exactly on 1";
    // One word: the shortest reading time, 1.5 s, then a 1 s fade-out.
    run(1.5);
    EXPECT_EQ(pageKey(), "#A");
    run(0.5);
    EXPECT_NEAR(player->text->dialog->alpha, 0.5, 0.05);
    run(0.6);
    EXPECT_EQ(pageKey(), "#B") << "a page after a page replaces it without the overlay";
    EXPECT_FALSE(inPlayer(player->fadingEnt));
    EXPECT_EQ(done, 0);
    // #B needs about 1 + 1.5 + 1 = 3.5 s; the extra time lets the end actions run and the return
    // scene become current.
    run(4.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(main->get_scene(), back);
    // After the end, neither next() nor skip() may reach the done callback a second time.
    player->next();
    player->skip();
    EXPECT_EQ(done, 1) << "the end actions run once";
}

TEST_F(CutscenePlayerTest, APartAfterAPageComesBehindTheOverlay) {
    load("#A // @PROGRAM: test.RecordingPart {} // #B");
    play();
    player->next();  // the page asks for the next command
    frame();
    EXPECT_EQ(player->mode, CutsceneMode::MText) << "the page stays until the screen is covered";
    EXPECT_TRUE(inPlayer(player->fadingEnt));
    EXPECT_LT(player->fadingScreen->alpha, 0.1);
    // Together with the frame above, about 0.25 s of the overlay's cover-up has passed, which is
    // half its alpha.
    run(0.23);
    EXPECT_NEAR(player->fadingScreen->alpha, 0.5, 0.05);
    // The part was initialised when the script was read; it is shown only once the screen is
    // covered.
    EXPECT_EQ(part(1)->calls, std::vector<std::string>{"init"});
    // About 0.5 s in all: the screen is covered, the page gives way and the part is shown.
    run(0.27);
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    EXPECT_EQ(part(1)->calls, (std::vector<std::string>{"init", "show"}));
    EXPECT_FALSE(inPlayer(player->text->main)) << "the page is hidden while the screen is covered";
    EXPECT_EQ(player->getAll().back(), player->fadingEnt) << "the overlay stays on top of what the part added";
    // The overlay fades out again and leaves the scene once it is clear.
    run(0.55);
    EXPECT_FALSE(inPlayer(player->fadingEnt));

    player->next();  // the part ends: back to a page, through the overlay again
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    run(0.55);
    EXPECT_EQ(player->mode, CutsceneMode::MText);
    EXPECT_EQ(part(1)->calls, (std::vector<std::string>{"init", "show", "hide"}));
    EXPECT_EQ(pageKey(), "#B");
}

// With "@DEF_FAST: 1", next() switches to the part within the same call, with no overlay and no
// wait for a frame.
TEST_F(CutscenePlayerTest, AFastPartReplacesThePageAtOnce) {
    load("@DEF_FAST: 1 // #A // @PROGRAM: test.RecordingPart {} // #B");
    play();
    player->next();
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    EXPECT_EQ(part(1)->calls, (std::vector<std::string>{"init", "show"}));
    frame();
    EXPECT_FALSE(inPlayer(player->fadingEnt));
    EXPECT_FALSE(inPlayer(player->text->main));
    player->next();
    EXPECT_EQ(player->mode, CutsceneMode::MText);
    EXPECT_EQ(player->text->dialog->alpha, 1.0) << "a fast page shows at once";
}

// Commands are numbered from 0: anchors at 0, 3 and 6, #A at 1, #A2 at 2, #B at 5, the back stop
// at 7 and #C at 8.
TEST_F(CutscenePlayerTest, NextJumpsToTheNextAnchorAndBackToTheAnchorBefore) {
    load("@ANCHOR // #A // #A2 // @ANCHOR // @MUSIC: x // #B // @ANCHOR // @BACK_STOP // #C");
    play();
    EXPECT_EQ(pageKey(), "#A");
    tap(KeyCodes::Space);  // the "gui" action clicks Next
    EXPECT_EQ(pageKey(), "#B") << "#A2 is passed over";
    // #B is command 5; the caret stands on 6, the next command to run.
    EXPECT_EQ(player->scriptCaret, 6);
    EXPECT_TRUE(player->revert());
    EXPECT_EQ(pageKey(), "#A") << "back to the anchor before the one that introduced #B";
    // The first skip runs from anchor 3 to #B, and the second from anchor 6 to #C.
    player->skip();
    player->skip();
    EXPECT_EQ(pageKey(), "#C");
    const int caret = player->scriptCaret;
    // Back is blocked because the back stop comes after the last anchor.
    player->text->prevClick();
    EXPECT_EQ(player->scriptCaret, caret) << "a back stop blocks Back";
    EXPECT_EQ(pageKey(), "#C");
    player->text->nextClick();
    EXPECT_EQ(done, 1) << "Next with no anchor left ends the cutscene";
}

// Revert from the first page replays #A both with and without an anchor in front of it; without
// one, the next page is still #B and not #A a second time.
TEST_F(CutscenePlayerTest, RevertFromThePageOfTheFirstAnchorReplaysItAndAPageFirstIsNotShownTwice) {
    load("@ANCHOR // #A // #B");
    play();
    EXPECT_TRUE(player->revert());
    EXPECT_EQ(pageKey(), "#A");
    load("#A // #B");
    play();
    EXPECT_TRUE(player->revert());
    EXPECT_EQ(pageKey(), "#A");
    player->next();
    EXPECT_EQ(pageKey(), "#B");
}

// The volumes set in the fixture are 0.7 for music and 0.4 for effects; the script unmutes the
// music, plays it at 0.4 and switches the click sound off, and all three must return to their
// earlier values at the end.
TEST_F(CutscenePlayerTest, EscapeEndsTheCutsceneAtOnceAndTheSettingsComeBack) {
    utils::SoundUtil::musicMuted = true;
    load("@BOOL: escape true // @CLICKSOUND: 0 // @MUSIC: sky // #A // #B");
    play();
    EXPECT_TRUE(player->escapeSkip);
    EXPECT_FALSE(utils::SoundUtil::musicMuted) << "the cutscene's music is heard";
    EXPECT_EQ(utils::SoundUtil::music, 0.4) << "at the effects volume";
    EXPECT_FALSE(gui::GuiController::clicksound);
    run(0.2);
    // The end actions run in the frame of the press, and the return scene is current one frame
    // later.
    tap(KeyCodes::Escape);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pageKey(), "#A") << "nothing more is played";
    frame();
    EXPECT_EQ(main->get_scene(), back);
    EXPECT_TRUE(utils::SoundUtil::musicMuted);
    EXPECT_EQ(utils::SoundUtil::music, 0.7);
    EXPECT_TRUE(gui::GuiController::clicksound) << "the script's switch does not outlive it";
    run(5);
    EXPECT_EQ(done, 1) << "the page's timers play nothing after the end";
}

TEST_F(CutscenePlayerTest, WithoutEscapeTheBackInputDoesNothing) {
    load("#A // #B");
    play();
    tap(KeyCodes::Escape);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(main->get_scene(), player);
}

// Everything before the first page runs inside play(); "@MUSIC: off" runs only when next() leaves
// #A.
TEST_F(CutscenePlayerTest, CommandsWithoutAPageRunAtOnce) {
    load("@COLOR: 0x123456 // @SHAKE // @MUSIC: sky // #A // @MUSIC: off // #B");
    // Registers "sky" in the music list so that the command can start it; the list is emptied at
    // the end of the test.
    utils::SoundUtil::musicList.set("sky", platform::core::Value("assets/music/sky.ogg"));
    play();
    EXPECT_EQ(Scenes::global->bgColor, 0x123456u);
    EXPECT_EQ(utils::SoundUtil::activeMusic, std::optional<std::string>("sky"));
    EXPECT_EQ(pageKey(), "#A");
    player->next();
    EXPECT_FALSE(utils::SoundUtil::activeMusic);
    EXPECT_EQ(pageKey(), "#B");
    utils::SoundUtil::musicList.clear();
}

// "@SKIP_TEXT: 0" removes the buttons and empties the focus controller; the icon and the 10 s
// delay belong to #A only.
TEST_F(CutscenePlayerTest, PagesWithoutButtonsAndWithIconsAndDelays) {
    picture("assets/icon.png", 20, 30);
    load("@SKIP_TEXT: 0 // @ICON: assets/icon // @DELAY: 10 // #A // #B");
    play();
    EXPECT_FALSE(inPlayer(player->text->buttons));
    EXPECT_EQ(gui::GuiController::i->hover, nullptr);
    EXPECT_TRUE(gui::GuiController::i->activeOrdered().empty()) << "the controller is cleared";
    ASSERT_NE(player->text->icon, nullptr);
    // 118 equals (256 − 20) / 2, the 20-pixel-wide icon centred across the 256-pixel width of the
    // backdrop picture.
    EXPECT_EQ(player->text->icon->x, 118);
    EXPECT_EQ(player->text->mainList->get_graphics().back(), player->text->icon);
    // 1 s of fade-in and 9.9 s of the 10 s delay: still #A.
    run(1.0 + 9.9);
    EXPECT_EQ(pageKey(), "#A") << "the script's delay stands for the reading time";
    // The last 0.1 s of the delay, a 1 s fade-out and a 0.1 s margin.
    run(0.2 + 1.0);
    EXPECT_EQ(pageKey(), "#B");
    // #B has no icon, so the icon must be gone from the list of drawn graphics.
    for (const auto& g : player->text->mainList->get_graphics()) EXPECT_NE(g, player->text->icon);
}

// The negative delay gives no standing time, so #B follows after about 1 s of fade-in and 1 s of
// fade-out.
TEST_F(CutscenePlayerTest, APageOfANegativeDelayFadesOutAsSoonAsItHasFadedIn) {
    load("@SKIP_TEXT: 0 // @DELAY: -2 // #A // #B");
    play();
    run(0.9);
    EXPECT_EQ(pageKey(), "#A") << "the fade in runs as always";
    run(0.2 + 1.0 + 0.1);
    EXPECT_EQ(pageKey(), "#B");
}

struct ReadingCase {
    std::string text;
    const char* locale;
    double seconds;
};

// The en-US text is counted in words and the zh-CN text in bytes; one word and five bytes both get
// the shortest time of 1.5 s.
TEST(TextCutsceneReadingTime, FollowsWordsOrBytes) {
    std::string eighty;
    // Builds "w w … w": 80 words joined by single spaces, 159 characters in all.
    for (int i = 0; i < 80; ++i) eighty += i ? " w" : "w";
    const std::vector<ReadingCase> cases = {
        {"two words", "en-US", 1.5},
        {eighty, "en-US", 30},
        {std::string(480, 'x'), "zh-CN", 45},
        {"short", "zh-CN", 1.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextCutscene::readingTime(c.text, c.locale), c.seconds) << c.text;
}

}  // namespace
