// The diary screen: which entry it opens on, the icons and picture of locked and unlocked
// entries, the pages read from the locale and their buttons, and the keys that move through it.
#include <gtest/gtest.h>

#include "CollectionScreenFixture.hpp"
#include "game/scenes/DiaryMenu.hpp"

namespace {

using scenes::DiaryEntry;
using scenes::DiaryMenu;
using platform::engine::KeyCodes;

// Four entries in row order: "one" (index 0, unlocked, one page), "three" (1, unlocked, three
// pages), "shut" (2, locked, one page) and "blank" (3, unlocked, no pages); later tests switch by
// these indexes.
class DiaryMenuTest : public menutest::CollectionScreenTest {
protected:
    void SetUp() override {
        CollectionScreenTest::SetUp();
        // Each locale line pairs a key "#diary_<name>_<page>" with its text after a tab; "blank"
        // gets a page-0 text although it is added with no pages, and the tests expect that text
        // shown.
        useAutoTexts({"#diary_one_0\tab", "#diary_three_0\tba", "#diary_three_1\tgab", "#diary_three_2\tbag",
                      "#diary_shut_0\tgg", "#diary_blank_0\tb"});
        addEntry("one", true, 1);
        addEntry("three", true, 3);
        addEntry("shut", false, 1);
        addEntry("blank", true, 0);
    }
    void TearDown() override {
        // DiaryMenu keeps its instance and both entry tables as statics, so all are cleared here
        // or the next test would start with these entries twice.
        menu.reset();
        DiaryMenu::i = nullptr;
        DiaryMenu::diary.clear();
        DiaryMenu::diaryNames.clear();
        CollectionScreenTest::TearDown();
    }

    // The entry goes into both the ordered list and the name table, which must hold the same
    // object; its page list is `pages` copies of "page", so only its size matters.
    void addEntry(const std::string& name, bool unlocked, int pages) {
        auto entry = std::make_shared<DiaryEntry>(name, unlocked, utils::ImageUtil::stamp("icon.png"),
                                                  utils::ImageUtil::stamp("picture.png"),
                                                  std::vector<std::string>(static_cast<std::size_t>(pages), "page"));
        DiaryMenu::diary.push_back(entry);
        DiaryMenu::diaryNames[name] = entry;
    }
    // DiaryMenu::i is set after construction; the static calls in the tests (unlockDiaryExt,
    // onDiaryUpdateClick) change this instance's state through it.
    void build() {
        menu = std::make_shared<DiaryMenu>();
        DiaryMenu::i = menu;
    }
    std::shared_ptr<DiaryEntry> entry(const std::string& name) const { return DiaryMenu::diaryNames.at(name); }
    // "(none)" keeps a failed expectation readable when no entry is active.
    std::string shownName() const { return menu->activeEntry ? menu->activeEntry->name : std::string("(none)"); }

    std::shared_ptr<DiaryMenu> menu;
};

TEST_F(DiaryMenuTest, StartsAtTheMarkedEntryOrElseTheFirstAndCountsItSeen) {
    struct Case {
        const char* marked;
        const char* shown;
    };
    // Boot::defaultDiary is read when the menu is built, before any enter: "three" opens at index
    // 1, an empty mark falls back to index 0.
    for (const Case& c : {Case{"three", "three"}, Case{"", "one"}}) {
        Boot::defaultDiary = c.marked;
        build();
        EXPECT_EQ(shownName(), c.shown) << "marked: " << c.marked;
        EXPECT_EQ(menu->iconsCaret, DiaryMenu::indexOf(c.shown));
        EXPECT_EQ(menu->lastDiary, "") << "showing the entry counts as seeing it";
    }
}

TEST_F(DiaryMenuTest, OpensOnTheNoticeEntryThenTheNewestUnlockThenTheLastShown) {
    build();
    entry("shut")->unlocked = false;
    enter(menu);
    // Index 1 is "three", which becomes the entry shown last.
    menu->list->switchTo(1);
    leave();

    // Nothing new: the entry shown last.
    enter(menu);
    EXPECT_EQ(shownName(), "three");
    leave();

    // An unlock: the new entry, once.
    DiaryMenu::unlockDiaryExt("shut", false, false, false);
    EXPECT_EQ(menu->lastDiary, "shut");
    enter(menu);
    EXPECT_EQ(shownName(), "shut");
    EXPECT_EQ(menu->lastDiary, "");
    leave();

    // A notice click names an entry; a later unlock waits for the opening after.
    DiaryMenu::onDiaryUpdateClick("one");
    entry("three")->unlocked = false;
    DiaryMenu::unlockDiaryExt("three", false, false, false);
    enter(menu);
    EXPECT_EQ(shownName(), "one");
    EXPECT_FALSE(menu->diaryToOpen.has_value());
    EXPECT_EQ(menu->lastDiary, "three");
    leave();
    enter(menu);
    EXPECT_EQ(shownName(), "three");
}

TEST_F(DiaryMenuTest, LockedEntriesShowQuestionMarksTheUnknownPictureAndNoText) {
    build();
    enter(menu);
    // iconList, questionMarks and the row list share the entry indexes of DiaryMenu::diary.
    for (std::size_t n = 0; n < DiaryMenu::diary.size(); ++n) {
        const auto& e = DiaryMenu::diary[n];
        if (e->unlocked)
            EXPECT_EQ(menu->iconList[n], e->icon) << e->name;
        else
            EXPECT_EQ(menu->iconList[n], menu->questionMarks[n]) << e->name;
        EXPECT_EQ(menu->list->list[n], menu->iconList[n]) << "the row shows the icons of this opening";
    }
    // A locked entry shows unknownDisplay, empty text and shadow, and hides both page buttons.
    menu->list->switchTo(DiaryMenu::indexOf("shut"));
    EXPECT_EQ(menu->display->get_graphic(), menu->unknownDisplay);
    EXPECT_EQ(menu->text->textRaw, "");
    EXPECT_EQ(menu->textShadow->textRaw, "");
    EXPECT_FALSE(menu->scrollUp->visible);
    EXPECT_FALSE(menu->scrollDown->visible);

    // Unlocked while the program runs: its icon at the next opening.
    entry("shut")->unlocked = true;
    leave();
    enter(menu);
    EXPECT_EQ(menu->iconList[2], entry("shut")->icon);
    menu->list->switchTo(2);
    EXPECT_EQ(menu->display->get_graphic(), entry("shut")->display);
    EXPECT_EQ(menu->text->textRaw, "gg");
}

TEST_F(DiaryMenuTest, PagesComeFromTheLocaleAndTheButtonsShowWhereTheyLead) {
    build();
    enter(menu);
    struct Case {
        const char* entry;
        int page;
        const char* text;
        bool up, down;
    };
    // Up is hidden on page 0 and down on the last page; "three" shows both only on page 1, and
    // "blank" shows its one text with neither button.
    for (const Case& c : {Case{"one", 0, "ab", false, false}, Case{"three", 0, "ba", false, true},
                          Case{"three", 1, "gab", true, true}, Case{"three", 2, "bag", true, false},
                          Case{"blank", 0, "b", false, false}}) {
        menu->list->switchTo(DiaryMenu::indexOf(c.entry));
        // switchTo resets the caret to 0 even for the same index: the case for "three" page 2
        // follows page 1 and still needs two turns to reach 2.
        for (int n = 0; n < c.page; ++n) menu->nextText();
        const std::string where = std::string(c.entry) + " page " + std::to_string(c.page);
        EXPECT_EQ(menu->entryTextCaret, c.page) << where;
        EXPECT_EQ(menu->text->textRaw, c.text) << where;
        EXPECT_EQ(menu->textShadow->textRaw, c.text) << where;
        EXPECT_EQ(menu->scrollUp->visible, c.up) << where;
        EXPECT_EQ(menu->scrollDown->visible, c.down) << where;
    }
}

TEST_F(DiaryMenuTest, PageTurnsStopAtBothEndsAndAnEntryWithoutPagesHasNoSecondPage) {
    build();
    menu->list->switchTo(DiaryMenu::indexOf("three"));
    // Turning back on page 0 keeps 0; five turns forward from 0 stop at 2, the last of three
    // pages.
    menu->prevText();
    EXPECT_EQ(menu->entryTextCaret, 0);
    for (int n = 0; n < 5; ++n) menu->nextText();
    EXPECT_EQ(menu->entryTextCaret, 2);
    EXPECT_EQ(menu->text->textRaw, "bag");

    // An entry with no pages stays on page 0 and keeps its locale text.
    menu->list->switchTo(DiaryMenu::indexOf("blank"));
    menu->nextText();
    EXPECT_EQ(menu->entryTextCaret, 0) << "no page 1 is asked of an entry without pages";
    EXPECT_EQ(menu->text->textRaw, "b");
}

TEST_F(DiaryMenuTest, KeysTurnPagesAndStepThroughTheEntriesWhileTheFocusStaysOnTheRightArrow) {
    build();
    enter(menu);
    menu->list->switchTo(DiaryMenu::indexOf("three"));
    step();
    EXPECT_EQ(controller->hover, menu->list->right->button.get());

    // Down and Up turn pages; the third Down does nothing because the down button is hidden on
    // page 2, and focus stays on the right arrow.
    press(KeyCodes::Down);
    EXPECT_EQ(menu->entryTextCaret, 1);
    press(KeyCodes::Down);
    EXPECT_EQ(menu->entryTextCaret, 2);
    press(KeyCodes::Down);   // its button is hidden on the last page
    EXPECT_EQ(menu->entryTextCaret, 2);
    press(KeyCodes::Up);
    EXPECT_EQ(menu->entryTextCaret, 1);
    EXPECT_EQ(controller->hover, menu->list->right->button.get());

    // Right moves from index 1 to 2 ("shut") and resets the caret; two Lefts reach 0 ("one"), and
    // a third wraps to index 3 ("blank").
    press(KeyCodes::Right);
    EXPECT_EQ(shownName(), "shut");
    EXPECT_EQ(menu->entryTextCaret, 0);
    press(KeyCodes::Left);
    press(KeyCodes::Left);
    EXPECT_EQ(shownName(), "one");
    press(KeyCodes::Left);
    EXPECT_EQ(shownName(), "blank") << "the row wraps around";
}

TEST_F(DiaryMenuTest, OpeningLinksTheArrowsAndThePageButtonThatShowsAndTheTabBar) {
    Boot::defaultDiary = "three";
    build();
    auto bar = gui::MenuBar::instance();
    enter(menu);
    step();
    // While the menu is open the controller may not deselect; left, right and the down button are
    // active because "three" has a second page.
    EXPECT_FALSE(gui::GuiController::i->deselectable);
    for (const auto* button : {menu->list->left.get(), menu->list->right.get(), menu->scrollDown.get()})
        EXPECT_TRUE(gui::GuiController::isActive(button->button.get()));
    EXPECT_FALSE(gui::GuiController::isActive(menu->scrollUp->button.get())) << "hidden on the first page";
    // The tab bar and its back button are bound to this scene on entering.
    EXPECT_EQ(bar->get_scene(), menu.get());
    EXPECT_EQ(bar->back->get_scene(), menu.get());
    leave();
    EXPECT_TRUE(gui::GuiController::i->deselectable) << "leaving clears the controller";
}

// Adds no entries; the test clears the static tables itself, so TearDown only drops the instance.
class EmptyDiaryTest : public menutest::CollectionScreenTest {
protected:
    void TearDown() override {
        DiaryMenu::i = nullptr;
        CollectionScreenTest::TearDown();
    }
};

// With no entries nothing is active, no text or page buttons show, and page turns and Right leave
// activeEntry null.
TEST_F(EmptyDiaryTest, BuildsAndOpensWithNothingShown) {
    DiaryMenu::diary.clear();
    DiaryMenu::diaryNames.clear();
    auto menu = std::make_shared<DiaryMenu>();
    DiaryMenu::i = menu;
    enter(menu);
    step();
    EXPECT_EQ(menu->activeEntry, nullptr);
    EXPECT_EQ(menu->text->textRaw, "");
    EXPECT_FALSE(menu->scrollUp->visible);
    EXPECT_FALSE(menu->scrollDown->visible);
    menu->nextText();
    menu->prevText();
    press(KeyCodes::Right);
    EXPECT_EQ(menu->activeEntry, nullptr);
}

}  // namespace
