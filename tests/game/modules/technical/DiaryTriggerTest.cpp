// Diary trigger areas: the entry unlocked at the hero's first contact, or after the object's note
// has been shown and closed; inert without an entry or once the entry is unlocked.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/modules/technical/DiaryTrigger.hpp"
#include "game/modules/visuals/NoteDisplay.hpp"

namespace {

using modules::technical::DiaryTrigger;

class DiaryTriggerTest : public objtest::LevelObjectTest {
protected:
    objtest::EntityPtr area(const objtest::Props& properties) {
        return object("modules.technical.DiaryTrigger", 4, 7, properties, {}, 12);
    }
    bool noteOpen() const { return scene->noteDisplay->parent->visible; }
};

TEST_F(DiaryTriggerTest, WithoutAnEntryTheAreaIsInert) {
    for (const objtest::Props& properties : {objtest::Props{}, objtest::Props{{"note", "x"}}}) {
        touch(area(properties));
        EXPECT_FALSE(noteOpen());
        EXPECT_TRUE(effects.empty());
        EXPECT_FALSE(scene->gui->noticeShown());
    }
}

TEST_F(DiaryTriggerTest, WithoutANoteTheEntryIsUnlockedAtTheFirstContactOnly) {
    const auto e = area({{"diary", "tower"}});
    // Something else than the hero does nothing.
    e->getFast<modules::base::GridModule>()->onContacted.dispatch(marker(5, 7));
    EXPECT_FALSE(scenes::DiaryMenu::unlocked("tower"));
    ASSERT_TRUE(walkRightTo(4));
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("tower"));
    EXPECT_EQ(scene->gui->noticeTextRaw, "#DIARY_UPDATED");
    scene->gui->removeNotice();
    scene->gui->noticeTextRaw.clear();
    touch(e);
    EXPECT_EQ(scene->gui->noticeTextRaw, "");
    EXPECT_FALSE(noteOpen());
}

TEST_F(DiaryTriggerTest, WithANoteTheEntryWaitsForTheNoteToClose) {
    const auto e = area({{"diary", "tower"}, {"note", "first line\\Nsecond line"}});
    EXPECT_EQ(part<DiaryTrigger>(e)->note, std::optional<std::string>("first line\nsecond line"));
    touch(e);
    ASSERT_TRUE(noteOpen());
    // The object's own text of the table "auto"; without locale tables the key itself.
    EXPECT_EQ(scene->noteDisplay->txt->textRaw, "#map_tower_diary_12_note");
    EXPECT_TRUE(hero->lockedBy("note"));
    EXPECT_FALSE(scenes::DiaryMenu::unlocked("tower"));
    scene->noteDisplay->hide();
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("tower"));
    frame();
    EXPECT_FALSE(hero->lockedBy("note"));
    // Read once: the area is done.
    touch(e);
    EXPECT_FALSE(noteOpen());
}

TEST_F(DiaryTriggerTest, AnEntryTheDiaryDoesNotKnowShowsItsNoteAtEveryContact) {
    const auto e = area({{"diary", "lost"}, {"note", ""}});
    for (int i = 0; i < 2; ++i) {
        touch(e);
        EXPECT_TRUE(noteOpen());
        scene->noteDisplay->hide();
        frame();
    }
}

}  // namespace
