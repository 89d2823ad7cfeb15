// Unlocking diary entries and achievements from the game: the order of the newest entry, the
// HUD notices and their clicks, and the checkpoint a diary unlock queues.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "GameRoomFixture.hpp"
#include "game/gui/GuiServices.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Scenes.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MenuScene.hpp"
#include "game/utils/SaveState.hpp"

namespace {

using namespace roomflow;
using scenes::DiaryEntry;
using scenes::DiaryMenu;

// Fixture for unlocks in a running game: three diary entries registered both in the list and the
// name map, a DiaryMenu instance holding only state, a one-room game, and a sound player that
// records the names it is asked to play.
class CollectionUnlockTest : public GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        // Each entry goes into both `diary` and `diaryNames`, so "nowhere" in the tests is a name
        // absent from both.
        for (const char* name : {"arrival", "tower", "cellar"}) {
            auto entry = std::make_shared<DiaryEntry>(name);
            DiaryMenu::diary.push_back(entry);
            DiaryMenu::diaryNames[name] = entry;
        }
        // `lastDiary` and `diaryToOpen` are read from this instance, so it must exist before any
        // unlock runs.
        DiaryMenu::i = std::make_shared<DiaryMenu>(DiaryMenu::StateOnly{});
        game->loadMap(room("field", roomMap({tileLayer("back", {{0, 9, GROUND}}),
                                             objectLayer("objects", {tileObject(1, PLAYER, 32, 128)})})));
        // The first frame may leave something in the reset stream; clearing it afterwards means
        // `checkpointRan` reports only checkpoints queued by the test.
        frame();
        game->singletoneReset->set_stream(nullptr);
        savedPlayer = gui::GuiServices::playCachedSfx;
        // Captures the sound names; the earlier player is put back in TearDown.
        gui::GuiServices::playCachedSfx = [this](const std::string& name) { sounds.push_back(name); };
    }
    // The diary lists, the instance and the achievement data are static, so they are cleared here
    // or the next test would find them filled.
    void TearDown() override {
        gui::GuiServices::playCachedSfx = savedPlayer;
        DiaryMenu::diary.clear();
        DiaryMenu::diaryNames.clear();
        DiaryMenu::i.reset();
        scenes::AchievementsMenu::data.clear();
        Scenes::achievements = nullptr;
        GameRoomTest::TearDown();
    }
    bool checkpointRan() { return game->singletoneReset->get_stream() != nullptr; }

    std::function<void(const std::string&)> savedPlayer;
    std::vector<std::string> sounds;  // the notices' sounds
};

// With every flag false, `lastDiary` follows the latest unlock call: "arrival" after "cellar".
TEST_F(CollectionUnlockTest, TheNewestUnlockIsTheEntryToShowAndRepeatsChangeNothing) {
    DiaryMenu::unlockDiaryExt("cellar", false, false, false);
    DiaryMenu::unlockDiaryExt("arrival", false, false, false);
    EXPECT_EQ(DiaryMenu::i->lastDiary, "arrival");
    DiaryMenu::unlockDiary("cellar");  // already unlocked: no notice, no save, lastDiary stays
    // A name with no entry changes nothing, neither the unlocks nor `lastDiary`.
    DiaryMenu::unlockDiary("nowhere");
    EXPECT_EQ(DiaryMenu::i->lastDiary, "arrival");
    EXPECT_FALSE(game->gui->noticeShown());
    // A frame has to pass before a queued checkpoint would show.
    frame();
    EXPECT_FALSE(checkpointRan());
    EXPECT_TRUE(DiaryMenu::unlocked("cellar"));
    EXPECT_FALSE(DiaryMenu::unlocked("tower"));
    EXPECT_FALSE(DiaryMenu::unlocked("nowhere"));

    // `reset` drops the unlocks but not `lastDiary`.
    DiaryMenu::reset();
    EXPECT_FALSE(DiaryMenu::unlocked("cellar"));
    EXPECT_EQ(DiaryMenu::i->lastDiary, "arrival") << "a reset keeps the newest entry";
}

// In these calls the second argument goes with the sound, the third with the checkpoint and the
// fourth with the notice: "tower" has sound and notice, "cellar" only a checkpoint, and "arrival"
// only a notice.
TEST_F(CollectionUnlockTest, ADiaryUnlockNotifiesAndSavesOnlyWhenAsked) {
    DiaryMenu::unlockDiaryExt("tower", true, false, true);
    frame();
    // ASSERT, because the text and sound checks that follow mean nothing without a notice.
    ASSERT_TRUE(game->gui->noticeShown());
    EXPECT_EQ(game->gui->noticeTextRaw, LocaleImpl::get("#DIARY_UPDATED"));
    EXPECT_EQ(sounds, std::vector<std::string>{"diary"});
    EXPECT_FALSE(checkpointRan()) << "no save asked";

    DiaryMenu::unlockDiaryExt("cellar", true, true, false);
    EXPECT_FALSE(checkpointRan()) << "the checkpoint waits for the next frame";
    frame();
    EXPECT_TRUE(checkpointRan());

    // The notice's click opens the diary at the entry it announced (the second unlock showed
    // no notice).
    game->gui->useNotice(true);
    // The diary screen is queued as the next scene, opened at "tower" rather than the later
    // "cellar".
    EXPECT_EQ(main->pendingScene(), DiaryMenu::i);
    EXPECT_EQ(DiaryMenu::i->diaryToOpen, std::optional<std::string>("tower"));
    // A notice asked without its sound comes silently.
    main->set_scene(game);
    game->gui->removeNotice();
    sounds.clear();
    DiaryMenu::unlockDiaryExt("arrival", false, false, true);
    frame();
    ASSERT_TRUE(game->gui->noticeShown());
    EXPECT_TRUE(sounds.empty());
}

// One achievement, "TOUCH", in the data the unlock looks up.
TEST_F(CollectionUnlockTest, AnAchievementUnlockShowsItsNoticeWhichOpensTheAchievements) {
    scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("TOUCH", "touch")};
    // The notice opens whatever screen is registered; the screen itself has tests of its own.
    auto screen = std::make_shared<scenes::MenuScene>();
    Scenes::achievements = screen;
    scenes::AchievementsMenu::unlock("TOUCH");
    frame();
    ASSERT_TRUE(game->gui->noticeShown());
    EXPECT_EQ(game->gui->noticeTextRaw, LocaleImpl::get("#ACHIEVEMENT_UNLOCKED"));
    EXPECT_EQ(sounds, std::vector<std::string>{"achievement"});
    game->gui->useNotice(true);
    EXPECT_EQ(main->pendingScene(), screen);
    // The second unlock of the same id must not bring up a new notice.
    frame();
    scenes::AchievementsMenu::unlock("TOUCH");
    frame();
    EXPECT_FALSE(game->gui->noticeShown()) << "an achieved one is not announced again";
}

}  // namespace
