// The hints screen over hints read by the boot step: the hint it starts at, the arrows, the
// control legend and its language, and an empty hint list.

#include <gtest/gtest.h>

#include "CollectionFixture.hpp"
#include "game/Boot.hpp"
#include "game/scenes/HintsMenu.hpp"

namespace {

using platform::engine::KeyCodes;
using scenes::HintsMenu;

// The fixture registers a backdrop picture and one picture per hint, then two pairs of text
// tables: the first pair gives the legend and hint texts at start, the second the ones seen after
// switching to ru-RU.
class HintsMenuTest : public collectiontest::CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        addPictures({{"assets/gui/hints/back.png", 256, 160},
                     {"h/one.png", 16, 16},
                     {"h/two.png", 8, 8},
                     {"h/three.gif", 12, 12}});
        useLocales("#HINTS_JUMP\tja\n#HINTS_USE\tua\n#HINTS_MOVEMENT_HORIZONTAL\tha\n#HINTS_MOVEMENT_VERTICAL\tva\n",
                   "#hint_one_name\tba\n#hint_one_desc\tbb<N>aa\n#hint_two_name\tbab\n#hint_two_desc\tg\n"
                   "#hint_three_name\tTa\n#hint_three_desc\tTT\n",
                   "#HINTS_JUMP\tjr\n#HINTS_USE\tur\n#HINTS_MOVEMENT_HORIZONTAL\thr\n#HINTS_MOVEMENT_VERTICAL\tvr\n",
                   "#hint_one_name\trone\n#hint_two_name\trtwo\n#hint_three_name\trthree\n");
    }
    // Clears the static hint state and the registered screen so that each build starts from no
    // hints.
    void TearDown() override {
        menu.reset();
        HintsMenu::i = nullptr;
        Boot::hints.clear();
        Boot::hintMain = 0;
        CollectionTest::TearDown();
    }
    /// Reads the hints file with the boot step, then builds the screen.
    void build(const std::string& main) {
        // Three hints in the order one, two, three; the caller's text is appended inside the
        // object, so ", main: \"two\"" names hint two as the main one and an empty string leaves
        // the main key out.
        assets->put("assets/gui/hints/hints.json",
                    "{hints: [{name: \"one\", desc: \"1\", image: \"h/one\"}, {name: \"two\", desc: \"2\", image: "
                    "\"h/two\"}, {name: \"three\", desc: \"3\", image: \"h/three\"}]" +
                        main + "}");
        // The hints are read first and the screen is built from them afterwards.
        Boot::bootHints();
        menu = HintsMenu::create();
    }
    std::shared_ptr<HintsMenu> menu;
};

// Each case pairs a main name with its expected index and the first table's name text: "two" gives
// 1 and "bab", "three" gives 2 and "Ta", and an unknown name or a missing key falls back to index
// 0 and "ba".
TEST_F(HintsMenuTest, StartsAtTheMainHintOrElseTheFirst) {
    struct Case {
        const char* main;
        int caret;
        const char* name;
    };
    for (const Case& c : {Case{", main: \"two\"", 1, "bab"}, Case{", main: \"three\"", 2, "Ta"},
                          Case{", main: \"nobody\"", 0, "ba"}, Case{"", 0, "ba"}}) {
        build(c.main);
        EXPECT_EQ(menu->hintCaret, c.caret) << c.main;
        EXPECT_EQ(menu->hintName->textRaw, c.name) << c.main;
        enter(menu);
        EXPECT_EQ(menu->list->caret, c.caret) << c.main;
        // Leaves the screen before the next case builds a new one.
        enter(elsewhere);
    }
    // After the loop, the static pointer and the scene registry both hold the menu built last.
    EXPECT_EQ(HintsMenu::i, menu);
    EXPECT_EQ(Scenes::hints, menu);
}

// Starting at hint 1, Right goes to 2 and then wraps to 0; Left from 0 wraps back to 2.
TEST_F(HintsMenuTest, ArrowsStepAndWrapAndTheScreenReopensWhereItWasLeft) {
    build(", main: \"two\"");
    enter(menu);
    EXPECT_EQ(controller->hover, menu->list->right->button.get()) << "the right arrow has the focus";
    EXPECT_FALSE(controller->deselectable);
    EXPECT_TRUE(menu->menuBar->hints->get_isDisabled()) << "its tab is marked as the current one";
    press(KeyCodes::Right);
    EXPECT_EQ(menu->hintCaret, 2);
    EXPECT_EQ(menu->hintDesc->textRaw, "TT");
    press(KeyCodes::Right);
    EXPECT_EQ(menu->hintCaret, 0);
    EXPECT_EQ(menu->hintName->textRaw, "ba");
    EXPECT_EQ(menu->hintDesc->textRaw, "bb\naa") << "line breaks come from the text, no wrapping";

    // Leaving and re-entering keeps the caret at 0 rather than returning to the main hint.
    enter(elsewhere);
    enter(menu);
    EXPECT_EQ(menu->list->caret, 0);
    EXPECT_EQ(menu->hintName->textRaw, "ba");
    press(KeyCodes::Left);
    EXPECT_EQ(menu->hintCaret, 2);
}

// The legend switches language at once, but the shown hint name stays "bab" until Right moves to
// hint three, which reads "rthree".
TEST_F(HintsMenuTest, TheLegendFollowsALanguageChangeAtOnceTheHintTextsAtTheNextHint) {
    build(", main: \"two\"");
    ASSERT_EQ(menu->legend.size(), 4u);
    const auto legendTexts = [this] {
        std::vector<std::string> out;
        for (const auto& text : menu->legend) out.push_back(text->textRaw);
        return out;
    };
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"ja", "ua", "ha", "va"}));
    enter(menu);
    LocaleImpl::change("ru-RU");
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"jr", "ur", "hr", "vr"}));
    EXPECT_EQ(menu->hintName->textRaw, "bab");
    press(KeyCodes::Right);
    EXPECT_EQ(menu->hintName->textRaw, "rthree");
}

// With no hints the arrows change nothing and both texts stay empty, even though main names a
// hint.
TEST_F(HintsMenuTest, AnEmptyHintListOpensWithNothingShown) {
    assets->put("assets/gui/hints/hints.json", "{hints: [], main: \"one\"}");
    Boot::bootHints();
    menu = HintsMenu::create();
    enter(menu);
    press(KeyCodes::Right);
    press(KeyCodes::Left);
    EXPECT_EQ(menu->hintName->textRaw, "");
    EXPECT_EQ(menu->hintDesc->textRaw, "");
    EXPECT_TRUE(menu->list->list.empty());
}

}  // namespace
