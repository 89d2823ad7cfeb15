// The conversation box over the in-game scene: slide-in, reveal of one code point per frame,
// capitals and their tint, paging, skipping, chatter pools and voice lines, the shop question,
// and closing at any moment.
#include <cmath>

#include "GameSceneGuiFixture.hpp"
#include "game/UnicodeTools.hpp"
#include "game/gui/Dialog.hpp"
#include "game/render/TextLine.hpp"
#include "game/render/TextPiece.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/engine/EngineSound.hpp"

namespace guitest {
namespace {

using gui::Dialog;
using gui::GuiController;
using platform::core::Value;

class DialogTest : public GameSceneGuiTest {
protected:
    // Fills both case maps for A–Z only, so capitalisation works without locale tables. Sounds are
    // cleared afterwards so counts start from the dialog's own sounds.
    void SetUp() override {
        GameSceneGuiTest::SetUp();
        UnicodeTools::upperToLower = std::make_shared<platform::core::IntKeyMap>();
        UnicodeTools::lowerToUpper = std::make_shared<platform::core::IntKeyMap>();
        for (char c = 'A'; c <= 'Z'; ++c) {
            UnicodeTools::upperToLower->set(c, Value(c - 'A' + 'a'));
            UnicodeTools::lowerToUpper->set(c - 'A' + 'a', Value(static_cast<int>(c)));
        }
        dialog = game->dialog;
        dialog->onComplete = [this] { calls.push_back("complete"); };
        sounds.clear();
    }
    // The case maps are static, so they are cleared here to keep them out of other tests. The
    // dialog is released before the scene fixture is torn down.
    void TearDown() override {
        UnicodeTools::upperToLower = nullptr;
        UnicodeTools::lowerToUpper = nullptr;
        dialog.reset();
        GameSceneGuiTest::TearDown();
    }

    /// Opens a conversation and waits out the slide-in: the first page has started.
    void open(std::vector<std::string> pages) {
        // onComplete is set again after show because a handler is cleared once it has run. The
        // loop waits up to 100 frames for tmpText, so a slide-in that never ends fails the
        // assertions below instead of hanging.
        dialog->show(std::move(pages), "hermit");
        dialog->onComplete = [this] { calls.push_back("complete"); };
        for (int k = 0; k < 100 && !dialog->tmpText; ++k) frame();
        ASSERT_FALSE(dialog->proceedDisabled);
        ASSERT_EQ(dialog->tmpCaret, 0);
    }
    /// The text shown, from the laid-out runs.
    std::string shownText() const {
        std::string out;
        // Joins every run of every laid-out line, giving the visible text with no line breaks.
        for (const auto& line : dialog->text->textFormatted)
            for (const auto& piece : line->pieces) out += piece->text;
        return out;
    }
    /// The tint of each run shown.
    std::vector<std::int32_t> tints() const {
        std::vector<std::int32_t> out;
        for (const auto& line : dialog->text->textFormatted)
            for (const auto& piece : line->pieces) out.push_back(piece->tint);
        return out;
    }
    int count(const std::string& sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }

    std::shared_ptr<Dialog> dialog;
};

TEST_F(DialogTest, OpeningSlidesInHoldsTheHeroAndStartsTheFirstPageSilently) {
    // Showing the box at once locks the hero under the "dialog" key and plays the scroll sound
    // once.
    dialog->show({"abc"}, "hermit");
    EXPECT_TRUE(dialog->shown);
    EXPECT_TRUE(game->player->lockedBy("dialog"));
    EXPECT_EQ(count("cached:scroll"), 1);
    frame();
    EXPECT_TRUE(inGame(dialog->gui));
    EXPECT_TRUE(inGame(dialog->skipAll));
    ASSERT_NE(dialog->icon, nullptr);
    EXPECT_EQ(dialog->icon->x, 6);
    // After one frame the box is still sliding, so it sits above its resting y of 47.
    EXPECT_LT(dialog->gui->get_y(), 47);

    // Clicks and keys during the slide-in change nothing.
    dialog->btn->click();
    tap(KeyCodes::C);
    EXPECT_TRUE(dialog->shown);
    EXPECT_FALSE(dialog->tmpText.has_value());
    frames(60);
    EXPECT_EQ(dialog->gui->get_y(), 47);
    EXPECT_EQ(dialog->skipAll->get_y(), 135);
    ASSERT_TRUE(dialog->tmpText.has_value());
    // The first page starts without the page-step click, but it starts the chatter loop once.
    EXPECT_EQ(count("play:click_old"), 0) << "the first page opens silently";
    EXPECT_EQ(count("loop:dialog"), 1);
}

TEST_F(DialogTest, APageRevealsOneCodePointPerFrameAndAClickCompletesItFirst) {
    // 30 code points give caret 1 after one frame and 11 after ten more.
    const std::string page = "abcdefghijklmnopqrstuvwxyzabcd";  // 30 code points
    open({page, "second"});
    frame();
    EXPECT_EQ(dialog->tmpCaret, 1);
    frames(10);
    EXPECT_EQ(dialog->tmpCaret, 11);
    EXPECT_EQ(count("stop:dialog"), 1) << "only the stop before the loop started";

    // The first click fills the page, so the caret jumps to 30. The text shows in capitals and one
    // of the two pages is still waiting.
    dialog->btn->click();  // completes the page without moving on
    EXPECT_EQ(dialog->tmpCaret, 30);
    EXPECT_EQ(shownText(), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
    EXPECT_EQ(count("stop:dialog"), 2) << "the chatter ends with the page";
    EXPECT_EQ(dialog->texts.size(), 1u);
    EXPECT_EQ(count("play:click_old"), 1);

    // The second click starts "second". As it is the last page, the close mark replaces the next
    // mark.
    dialog->btn->click();  // the next page
    EXPECT_EQ(dialog->tmpCaret, 0);
    EXPECT_TRUE(dialog->texts.empty());
    EXPECT_TRUE(dialog->close->visible) << "the last page shows the close mark";
    EXPECT_FALSE(dialog->next->visible);
    frames(6);
    EXPECT_EQ(dialog->tmpCaret, 6);
    // Each page stops the chatter before its loop and again when it is complete: 2 for the first
    // page plus 2 for "second" after its 6 frames makes 4.
    EXPECT_EQ(count("stop:dialog"), 4) << "before the page's loop, and when it is complete";
    EXPECT_EQ(count("click:click"), 0) << "the controller's click is never heard";
}

TEST_F(DialogTest, AWholePageTakesAsManyFramesAsItHasCodePoints) {
    open({"abcdefghijklmnopqrstuvwxyzabcd"});
    int shownFrames = 0;
    // The bound of 100 stops a reveal that never ends; 30 code points should take exactly 30
    // frames.
    while (dialog->revealing() && shownFrames < 100) {
        frame();
        ++shownFrames;
    }
    EXPECT_EQ(shownFrames, 30);
}

TEST_F(DialogTest, EveryLetterIsACapitalAndCapitalsOfThePageAreTinted) {
    open({"Hello WORLD"});
    frames(11);
    EXPECT_EQ(shownText(), "HELLO WORLD");
    const std::int32_t a = Dialog::CAPITAL_COLOR, t = Dialog::TEXT_COLOR;
    // Eleven code points give eleven tints. H and WORLD were capitals in the page, the rest,
    // including the space, take the text colour.
    std::vector<std::int32_t> expected{a, t, t, t, t, t, a, a, a, a, a};
    EXPECT_EQ(tints(), expected);
}

TEST_F(DialogTest, AFirstPageOfAnAtSignAndAFontNameChoosesTheFont) {
    // A first page made of @ and a name sets the font and is never shown itself, so "ab" is what
    // gets revealed and no pages are left.
    open({"@informaion", "ab"});
    EXPECT_EQ(dialog->font, "informaion");
    frames(2);
    EXPECT_EQ(shownText(), "AB");
    EXPECT_TRUE(dialog->texts.empty());
}

TEST_F(DialogTest, LocaleKeysReplaceAndExtendThePages) {
    // Three locale keys replace the single "x" page; without tables each key stands for itself.
    dialog->setLocaleKeys({"#k1", "#k2", "#k3"});
    dialog->show({"x"}, "hermit");
    // Without locale tables each key reads as itself.
    EXPECT_EQ(dialog->texts.size(), 3u);
    EXPECT_FALSE(dialog->keys.has_value() && dialog->keys->empty());
}

TEST_F(DialogTest, BackSkipsTheConversationUnlocksTheDiaryAndCompletesAfterTheSlide) {
    dialog->setDiary("first_note");
    open({"ab", "cd", "ef"});
    // Back during a page skips the whole conversation. It unlocks the diary entry at once, plays
    // one click and starts the slide-out.
    tap(KeyCodes::C);
    EXPECT_FALSE(dialog->shown);
    EXPECT_TRUE(dialog->busy);
    EXPECT_EQ(calls, (std::vector<std::string>{"unlockDiary:first_note"}));
    EXPECT_EQ(count("play:click"), 1);
    EXPECT_TRUE(game->player->lockedBy("dialog"));
    // The hero stays locked through the frame of the skip and is free on the next one.
    frame();
    EXPECT_FALSE(game->player->lockedBy("dialog")) << "free from the frame after";
    frames(61);
    EXPECT_FALSE(dialog->busy);
    EXPECT_FALSE(inGame(dialog->gui));
    EXPECT_FALSE(inGame(dialog->skipAll));
    EXPECT_EQ(calls, (std::vector<std::string>{"unlockDiary:first_note", "complete"}));
    // A second hide after completion does not call onComplete again.
    dialog->hide();
    EXPECT_EQ(calls.size(), 2u) << "onComplete runs once per opening";
}

TEST_F(DialogTest, TheGuiKeyStepsPagesAndTheLastStepCloses) {
    open({"a", "b"});
    frames(2);
    // Space on a fully revealed page moves to the next page. On the last page it closes the box.
    // Each step plays two clicks, so two steps give 4.
    tap(KeyCodes::Space);
    EXPECT_EQ(dialog->texts.size(), 0u);
    frames(2);
    tap(KeyCodes::Space);
    EXPECT_FALSE(dialog->shown);
    EXPECT_EQ(count("play:click_old"), 4) << "the step's own sound and the key's";
}

TEST_F(DialogTest, ClosingAtOnceDuringTheSlideInCompletesAndFreesTheHeroNextFrame) {
    dialog->show({"abcdef"}, "hermit");
    frames(10);
    // hide(true) during the slide-in calls onComplete at once. The hero is freed on the next frame
    // and the box leaves the scene.
    dialog->hide(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
    EXPECT_TRUE(game->player->lockedBy("dialog"));
    frame();
    EXPECT_FALSE(game->player->lockedBy("dialog"));
    EXPECT_FALSE(inGame(dialog->gui));
    frames(60);
    // Even after the slide's full time no page starts, because the box was closed.
    EXPECT_FALSE(dialog->tmpText.has_value()) << "the end of the slide starts no page";
}

TEST_F(DialogTest, ClosingEndsAPageStillBeingRevealed) {
    open({"abcdefghij"});
    frames(3);
    // Closing stops the reveal at the 3 code points already shown, and no further chatter stops
    // follow.
    dialog->hide();
    const auto stops = count("stop:dialog");
    frames(10);
    // The laid-out text may be empty, so it is guarded before counting characters.
    EXPECT_EQ(dialog->text->textFormatted.empty() ? 0 : static_cast<int>(shownText().size()), 3);
    EXPECT_EQ(count("stop:dialog"), stops);
    frames(60);
    // Reopening after the slide-out starts the new pages from the first one, with no leftover from
    // the cut page.
    open({"xy"});
    EXPECT_EQ(dialog->texts.size(), 0u) << "the new conversation starts on its own first page";
    frame();
    EXPECT_EQ(shownText(), "X");
}

TEST_F(DialogTest, VoiceLinesPlayOnePerPageAndChatterPoolsFollowTheCaller) {
    std::vector<std::string> played;
    // Routes every played sound to a list of paths, so the voice lines can be checked in order.
    gui::GuiServices::playSound = [&](const Dialog::SoundPtr& s) { played.push_back(s->path); };
    auto line = [](const char* p) { return std::make_shared<platform::engine::EngineSound>(p, "sfx"); };
    dialog->setVoices({line("v1"), line("v2")});
    open({"a", "b", "c"});
    frames(2);
    dialog->btn->click();
    frames(2);
    dialog->btn->click();
    // Pages a and b each play one voice line. Page c has none left, so only it loops the chatter.
    EXPECT_EQ(played, (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(count("loop:dialog"), 1) << "a page without a line left loops the chatter";
    dialog->hide();
    frames(62);

    sounds.clear();
    // A chatter pool chosen before opening is used for that conversation; after hide the pool is
    // back to "dialog".
    dialog->dialogSound = "dialog_demon";
    open({"a"});
    EXPECT_EQ(count("loop:dialog_demon"), 1);
    EXPECT_EQ(dialog->activeSound, "dialog_demon");
    frames(2);
    EXPECT_EQ(count("stop:dialog_demon"), 1);
    dialog->hide();
    EXPECT_EQ(dialog->dialogSound, "dialog");
}

TEST_F(DialogTest, TheBoxRegistersItsFourChatterPools) {
    std::vector<std::string> registered;
    // Records each pool's name with its first path; building a Dialog registers all four in this
    // order.
    gui::GuiServices::registerSfx = [&](const std::string& n, const std::vector<std::string>& v) {
        registered.push_back(n + "=" + v.at(0));
    };
    Dialog fresh;
    EXPECT_EQ(registered, (std::vector<std::string>{"dialog=dialog", "dialog_high=p4/dialog_high",
                                                    "dialog_low=p4/dialog_low", "dialog_demon=p4/dialog_demon"}));
}

TEST_F(DialogTest, AQuestionIsAnsweredWithTheButtonsOrDeniedWithBack) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool accepted;
    };
    const Case cases[] = {
        {"jump on the focused accept", {KeyCodes::X}, true},
        {"right then jump", {KeyCodes::Right, KeyCodes::X}, false},
        {"right, left, jump", {KeyCodes::Right, KeyCodes::Left, KeyCodes::X}, true},
        {"back denies", {KeyCodes::C}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // accepted starts as the opposite of the expected answer, so each case proves the answer
        // was actually written.
        dialog->accepted = !c.accepted;
        dialog->showAccept({"ab"}, "hermit");
        dialog->onComplete = [this] { calls.push_back("complete"); };
        // A question hides the skip-all button and shows the accept button.
        EXPECT_FALSE(dialog->skipAll->visible);
        EXPECT_TRUE(dialog->accept->visible);
        // 64 frames cover the slide-in and the two-code-point reveal, so the keys answer instead
        // of completing the page.
        frames(64);
        ASSERT_FALSE(dialog->revealing());
        for (int key : c.keys) tap(key);
        EXPECT_FALSE(dialog->shown);
        EXPECT_EQ(dialog->accepted, c.accepted);
        // Each case waits out the slide-out so onComplete has run before the next question opens.
        frames(62);
        EXPECT_EQ(calls.back(), "complete");
    }
}

TEST_F(DialogTest, TheFirstAnswerOnAnUnfinishedPageOnlyCompletesIt) {
    dialog->showAccept({"abcdefghij"}, "hermit");
    frames(63);
    ASSERT_TRUE(dialog->revealing());
    // The page is still being revealed, so the first click on accept only completes it. The second
    // click answers and closes.
    dialog->accept->button->click();
    EXPECT_TRUE(dialog->shown);
    EXPECT_FALSE(dialog->revealing());
    dialog->accept->button->click();
    EXPECT_FALSE(dialog->shown);
    EXPECT_TRUE(dialog->accepted);
}

TEST_F(DialogTest, AShowWhileOpenIsIgnored) {
    open({"ab"});
    // Both show calls are ignored while a conversation is open: the plain update function stays
    // and no pages are added.
    dialog->show({"other"}, "hermit");
    dialog->showAccept({"other"}, "hermit");
    EXPECT_EQ(dialog->updateFn, &Dialog::updateStandart);
    EXPECT_EQ(dialog->texts.size(), 0u);
}

// A level script sets the end handler by name: it runs once when the box has gone, reads back
// as the same function until then, and is cleared after the call.
TEST_F(DialogTest, AHandlerSetByNameRunsOnceWhenTheBoxHasGone) {
    int completions = 0;
    // Wraps a counting callback as a script Value, so the handler can be set through the field
    // name the way a level script would.
    const Value handler(std::make_shared<platform::core::Function>([&completions](std::span<const Value>) {
        ++completions;
        return Value();
    }));
    dialog->showAccept({"ab"}, "hermit");
    platform::core::FieldAccess::set(Value(dialog), "onComplete", handler);
    // Reading the field back gives a function with the same key as the one set.
    EXPECT_EQ(platform::core::FieldAccess::get(Value(dialog), "onComplete").asFunction()->key(), handler.asFunction()->key());
    frames(64);
    dialog->accept->button->click();
    frames(62);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(platform::core::FieldAccess::get(Value(dialog), "onComplete").isNull());
}

// An unknown portrait name leaves icon null, and the box still opens and runs.
TEST_F(DialogTest, AMissingPortraitShowsNone) {
    dialog->show({"ab"}, "nobody");
    EXPECT_EQ(dialog->icon, nullptr);
    frames(64);
    EXPECT_TRUE(dialog->shown);
}

}  // namespace
}  // namespace guitest
