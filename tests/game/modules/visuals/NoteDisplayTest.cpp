// The found-note overlay of the in-game scene: opening it holds the hero and darkens the
// backdrop; it closes on its timer or on the player's press, once, unlocking the note's diary
// entry and releasing the hero a frame later.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/Scenes.hpp"
#include "game/modules/visuals/NoteDisplay.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/GlobalScene.hpp"

namespace {

using modules::visuals::NoteDisplay;
using platform::engine::KeyCodes;

// Fixture on a level scene with the hero, plus a fresh global scene whose background colour the
// note changes.
class NoteDisplayTest : public objtest::LevelObjectTest {
protected:
    // The room's background colour; after the note closes, the background must return to this
    // value.
    static constexpr std::uint32_t ROOM_COLOR = 0x204060;
    // 160 steps of this size sum to exactly 5.0, so the timer's edge falls on a known frame.
    static constexpr double STEP = 1.0 / 32;

    void SetUp() override {
        LevelObjectTest::SetUp();
        // A fresh global scene per test, so the colour a note saves and restores starts from
        // ROOM_COLOR.
        Scenes::global = std::make_shared<scenes::GlobalScene>();
        Scenes::global->setBackgroundColor(ROOM_COLOR, true);
        // The level scene makes its own note display; the test only borrows it.
        note = scene->noteDisplay;
        ASSERT_NE(note, nullptr);
        ASSERT_NE(note->parent, nullptr);
    }
    void TearDown() override {
        Scenes::global.reset();
        LevelObjectTest::TearDown();
    }
    // Open means the note's entity is visible.
    bool open() const { return note->parent->visible; }
    // The note holds the hero with a lock named "note".
    bool held() const { return hero->lockedBy("note"); }
    std::shared_ptr<NoteDisplay> note;
};

TEST_F(NoteDisplayTest, TheSceneKeepsOneClosedNoteOnAnEntityOfItsOwn) {
    EXPECT_EQ(note->parent->get_scene(), scene.get());
    EXPECT_FALSE(open());
    EXPECT_EQ(note->txt->align, render::Align::Center);
    // The shadow text sits one pixel left of the text.
    EXPECT_DOUBLE_EQ(note->shadow->x, note->txt->x - 1);
}

TEST_F(NoteDisplayTest, TheTimerClosesTheNoteAfterFiveSecondsAndTheHeroIsFreedAFrameLater) {
    // The second argument names the diary entry unlocked when the note closes.
    note->show("An old page", std::string("tower"));
    EXPECT_TRUE(open());
    EXPECT_TRUE(held());
    EXPECT_EQ(Scenes::global->bgColor, NoteDisplay::DARK_COLOR);
    EXPECT_EQ(note->txt->textRaw, note->shadow->textRaw);
    // The shadow sits one pixel below the text and shows the same string.
    EXPECT_DOUBLE_EQ(note->shadow->y, note->txt->y + 1);
    // 5.0 s in frames of 1/32 s (exact in binary): still open after 159 of them.
    for (int i = 0; i < 159; ++i) frame(STEP);
    EXPECT_TRUE(open());
    EXPECT_FALSE(scenes::DiaryMenu::unlocked("tower"));
    frame(STEP);
    EXPECT_FALSE(open());
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("tower"));
    // On the closing frame the hero is still held; the lock is released a frame later.
    EXPECT_TRUE(held());
    EXPECT_EQ(Scenes::global->bgColor, ROOM_COLOR);
    frame();
    EXPECT_FALSE(held());
}

// For each input, the press frame leaves the note open and the next frame closes it.
TEST_F(NoteDisplayTest, EachPressClosesTheNoteOnTheNextFrame) {
    struct Press {
        const char* name;
        std::function<void()> press;
    };
    const std::vector<Press> presses = {
        {"jump", [] { herotest::HeroTest::press(KeyCodes::J); }},
        {"back", [] {
             // "back" has no key of its own here, so Q is bound to it before being pressed.
             platform::engine::EngineInput::define("back", {KeyCodes::Q});
             herotest::HeroTest::press(KeyCodes::Q);
         }},
        {"mouse", [] { platform::engine::EngineInput::mouseDown(0); }},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        note->show("page", std::nullopt);
        p.press();
        frame();
        EXPECT_TRUE(open());
        // Every input is released so the next pass begins with a fresh press.
        platform::engine::EngineInput::keyUp(KeyCodes::J);
        platform::engine::EngineInput::keyUp(KeyCodes::Q);
        platform::engine::EngineInput::mouseUp(0);
        frame();
        EXPECT_FALSE(open());
        frame();
        EXPECT_FALSE(held());
    }
}

TEST_F(NoteDisplayTest, ClosingByTimerAndKeyInOneFrameHidesOnceAndRestoresTheColour) {
    note->show("page", std::string("cellar"));
    // After 158 steps, the press frame is the 159th and the frame after it is the 160th, where the
    // timer also runs out.
    for (int i = 0; i < 158; ++i) frame(STEP);
    press(KeyCodes::J);
    frame(STEP);
    release(KeyCodes::J);
    effects.clear();
    // Timer and press both close on this frame; the note must close once and restore the colour
    // once.
    frame(STEP);
    EXPECT_FALSE(open());
    EXPECT_EQ(Scenes::global->bgColor, ROOM_COLOR);
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("cellar"));
}

TEST_F(NoteDisplayTest, ASecondNoteOverAnOpenOneStillReturnsToTheRoomColour) {
    note->show("first", std::nullopt);
    // Showing over an open note keeps the colour saved by the first show, so the room colour comes
    // back.
    note->show("second", std::string("tower"));
    note->hide();
    EXPECT_EQ(Scenes::global->bgColor, ROOM_COLOR);
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("tower"));
    // Closing a closed note changes nothing (the colour to return to is spent).
    note->hide();
    EXPECT_EQ(Scenes::global->bgColor, ROOM_COLOR);
}

TEST_F(NoteDisplayTest, ANoteWithoutDiaryEntryUnlocksNothing) {
    note->show("page", std::nullopt);
    note->hide();
    // A note shown with nullopt leaves every diary entry locked.
    for (const auto& [name, entry] : scenes::DiaryMenu::diaryNames) EXPECT_FALSE(entry->unlocked) << name;
}

}  // namespace
