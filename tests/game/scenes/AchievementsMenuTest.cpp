// Unlocking achievements, progress reports at the quarter marks, and the achievements record.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/scenes/AchievementsMenu.hpp"
#include "platform/app/SteamApi.hpp"
#include "platform/core/Value.hpp"

namespace {

namespace fs = std::filesystem;
using platform::app::SteamApi;
using platform::core::Value;
using scenes::Achievement;
using scenes::AchievementsMenu;

// Each test gets its own folder named from the process id and the test name, so concurrent runs
// and leftovers of an earlier run never share the store client's files.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("pm_achievements_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is cleared before it is created, so a run that stopped before TearDown cannot
        // leave earlier unlocks behind.
        fs::remove_all(folder);
        fs::create_directories(folder);
        SteamApi::init(1, folder.string());
        // Two entries share the id "B", so the tests can check that lookups by id reach index 1
        // and never index 2.
        AchievementsMenu::data = {std::make_shared<Achievement>("A", "a"), std::make_shared<Achievement>("B", "b"),
                                  std::make_shared<Achievement>("B", "b2")};
        // last is static and outlives each test, so it starts from 0 here.
        AchievementsMenu::last = 0;
    }
    void TearDown() override {
        AchievementsMenu::data.clear();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing inside TearDown.
        fs::remove_all(folder, ignored);
    }
    // Dereferences the shared pointer at index i without a bounds check, so i must stay below the
    // three entries SetUp makes.
    static Achievement& at(std::size_t i) { return *AchievementsMenu::data[i]; }
    fs::path folder;
};

// last is set to 7 as a marker: the repeat unlock of an achieved id and the unlock of an unknown
// id must both leave it alone and send nothing to the store.
TEST_F(AchievementsTest, UnlockMarksTheFirstOfThatIdOnceAndReportsIt) {
    AchievementsMenu::unlock("B");
    EXPECT_TRUE(at(1).achieved);
    EXPECT_FALSE(at(2).achieved);
    EXPECT_EQ(AchievementsMenu::last, 1);
    EXPECT_TRUE(SteamApi::getAchievement("B"));

    AchievementsMenu::unlock("A");
    AchievementsMenu::last = 7;
    AchievementsMenu::unlock("A");  // already achieved: nothing changes
    EXPECT_EQ(AchievementsMenu::last, 7);
    AchievementsMenu::unlock("nobody");
    EXPECT_EQ(AchievementsMenu::last, 7);
    EXPECT_FALSE(SteamApi::getAchievement("nobody"));
}

// With a total of 4 the quarter marks fall at counters 1, 2 and 3. The -1 step drops the counter
// from 2 to 1, yet the store keeps showing 2. The step that reaches 4 unlocks without a progress
// report, so the store still shows 3.
TEST_F(AchievementsTest, ProgressReportsOncePerCallAtTheQuarterMarksAndUnlocksAtTheTotal) {
    struct Step {
        int add;
        int total;
        int counter;
        int reported;  // the progress the store shows afterwards
        bool achieved;
    };
    const std::vector<Step> steps = {
        {1, 4, 1, 1, false},   // reaches 25 %
        {0, 4, 1, 1, false},   // passes nothing
        {1, 4, 2, 2, false},   // 50 %
        {-1, 4, 1, 2, false},  // a negative add reports nothing
        {2, 4, 3, 3, false},   // 75 %
        {1, 4, 4, 3, true},    // the total unlocks without a report
        {5, 4, 4, 3, true},    // achieved: the counter stays
    };
    // The step index is streamed into each failure message to name the failing row.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        AchievementsMenu::progress("A", s.add, s.total);
        EXPECT_EQ(at(0).progress, s.counter) << i;
        EXPECT_EQ(SteamApi::achievementProgress("A"), s.reported) << i;
        EXPECT_EQ(at(0).achieved, s.achieved) << i;
    }
}

// From 2, adding 7 of 10 gives 9 and passes the marks 2.5, 5 and 7.5 in one call; the single
// report carries the counter 9.
TEST_F(AchievementsTest, SeveralMarksInOneCallSendOneReportAndATotalOfZeroUnlocksAtOnce) {
    at(1).progress = 2;
    AchievementsMenu::progress("B", 7, 10);
    EXPECT_EQ(at(1).progress, 9);
    EXPECT_EQ(SteamApi::achievementProgress("B"), 9);
    EXPECT_FALSE(at(1).achieved);

    AchievementsMenu::progress("A", 0, 0);
    EXPECT_TRUE(at(0).achieved);
}

// save writes id, achieved and progress for each entry, in the order of data.
TEST_F(AchievementsTest, TheRecordRestoresCountersButNotAchievedFlags) {
    at(0).progress = 3;
    at(0).achieved = true;
    at(1).progress = 5;
    const Value record = Value::object();
    AchievementsMenu::save(record);
    const Value list = record.get("achievements");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].get("id").asText(), "A");
    EXPECT_TRUE(list[0].get("achieved").toBool());
    EXPECT_EQ(list[1].get("progress").toInt(), 5);

    // Calling SetUp again rebuilds the entries with zero progress and not achieved, while record
    // keeps the saved list.
    SetUp();
    // An id that no achievement has is passed over; of two of one id only the first loads.
    list.push(Value::object({{"id", Value("ghost")}, {"progress", Value(9)}}));
    // The "ghost" entry matches no achievement and is passed over.
    AchievementsMenu::load(record);
    EXPECT_EQ(at(0).progress, 3);
    EXPECT_FALSE(at(0).achieved);
    EXPECT_EQ(at(1).progress, 0);  // the list's last "B" entry (progress 0) loads onto the first "B"
    EXPECT_EQ(at(2).progress, 0);

    // Value(4) is not a list, so load leaves every counter as it was.
    AchievementsMenu::load(Value::object({{"achievements", Value(4)}}));  // not a list: nothing changes
    EXPECT_EQ(at(0).progress, 3);
}

}  // namespace
