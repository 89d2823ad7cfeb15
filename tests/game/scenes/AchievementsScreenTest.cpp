// The achievements screen: what each entry shows by its state, the secret rule, the entry it
// opens at, the arrows, and the flags it takes from the store client.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "CollectionFixture.hpp"
#include "game/UnicodeTools.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "platform/app/SteamApi.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/Value.hpp"

namespace {

namespace fs = std::filesystem;
using platform::app::SteamApi;
using platform::engine::KeyCodes;
using scenes::Achievement;
using scenes::AchievementsMenu;

// Picture sizes that tell the icons apart: own icons 10 px, the locked icon 12 px, the hints
// picture (secret) 16 px; portraits 40 px, the locked one 41 px, the unknown one 42 px.
class AchievementsScreenTest : public collectiontest::CollectionTest {
protected:
    // Each test gets its own folder named from the process id and the test name, cleared before
    // use, as the store client's files go there.
    void SetUp() override {
        CollectionTest::SetUp();
        folder = fs::temp_directory_path() / ("pm_achievement_screen_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        SteamApi::init(1, folder.string());
        addPictures({{"assets/gui/diary/bg.png", 256, 160},
                     {"assets/achievements/locked.png", 41, 41},
                     {"assets/achievements/unknown.png", 42, 42},
                     {"assets/achievements/locked_icon.png", 12, 12},
                     {"med/a.png", 40, 40},
                     {"med/a_icon.png", 10, 10},
                     {"med/s.gif", 40, 40},
                     {"med/s_icon.png", 10, 10},
                     {"med/b.png", 40, 40},
                     {"med/b_icon.png", 10, 10}});
        // Each locale line is "#KEY", a tab, then the text. The three further arguments are empty.
        useLocales("#ACH_NAME_A\tab ab\n#ACH_DESC_A\tbaa\n#ACH_COND_A\tgg\n#ACH_CONDITION\tT<COND>T<COND>\n"
                   "#ACH_NAME_S\tgab\n#ACH_DESC_S\tbag\n#ACH_COND_S\tTT\n"
                   "#ACH_NAME_B\taaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa\n#ACH_DESC_B\tgab\n#ACH_COND_B\tg\n"
                   "#ACH_UNKNOWN\tabba\n#ACH_UNKNOWN_DESC\tgaga\n",
                   "", "", "");
        // Only 'b' has an upper-case form, so uppercased names are easy to recognise: the name "ab
        // ab" shows as "aB aB", while descriptions keep their lower-case b.
        UnicodeTools::lowerToUpper = UnicodeTools::createMapping("98:66\n");  // b -> B
        // The third argument marks "S" as the secret entry. Its portrait exists only as
        // "med/s.gif".
        AchievementsMenu::data = {std::make_shared<Achievement>("A", "med/a"),
                                  std::make_shared<Achievement>("S", "med/s", true),
                                  std::make_shared<Achievement>("B", "med/b")};
        AchievementsMenu::last = 0;
    }
    void TearDown() override {
        // The menu is released before data is cleared and lowerToUpper is reset, so no later test
        // sees this screen, these entries or the uppercase mapping.
        menu.reset();
        AchievementsMenu::data.clear();
        AchievementsMenu::last = 0;
        UnicodeTools::lowerToUpper = nullptr;
        CollectionTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A snapshot of what the screen shows.
    struct Shown {
        render::SizedGraphic* rowIcon;
        render::SizedGraphic* portrait;
        std::string header;
        std::string description;
    };
    // Only the row icon depends on index. The portrait, header and description are whatever the
    // screen shows at the moment of the call.
    Shown shown(int index) const {
        return {menu->list->list[static_cast<std::size_t>(index)].get(), menu->lastPortrait.get(), menu->header->textRaw,
                menu->description->textRaw};
    }
    /// The description starts 10 pixels under the laid-out name, its shadow one lower.
    void expectDescriptionUnderHeader() const {
        EXPECT_EQ(menu->description->y, menu->header->y + menu->header->height + 10);
        EXPECT_EQ(menu->descShadow->y, menu->description->y + 1);
    }
    // Counts the display members that are an own portrait, the unknown one or the locked one. A
    // result of 1 proves that switching entries removes the previous portrait.
    int portraitsInDisplay() const {
        const auto& members = menu->disp->get_graphics();
        return static_cast<int>(std::count_if(members.begin(), members.end(), [this](const auto& g) {
            return g == menu->unknown || g == menu->locked ||
                   std::find(menu->portraits.begin(), menu->portraits.end(), g) != menu->portraits.end();
        }));
    }

    fs::path folder;
    std::shared_ptr<AchievementsMenu> menu;
};

// The store overrides the local flags both ways: A is set true locally but absent from the store
// and ends false, while B is only in the store and ends true.
TEST_F(AchievementsScreenTest, BuildingTakesTheAchievedFlagsFromTheStoreClientAndRegistersTheScreen) {
    SteamApi::setAchievement("B");
    AchievementsMenu::data[0]->achieved = true;  // the store does not know it
    menu = AchievementsMenu::create();
    EXPECT_FALSE(AchievementsMenu::data[0]->achieved);
    EXPECT_FALSE(AchievementsMenu::data[1]->achieved);
    EXPECT_TRUE(AchievementsMenu::data[2]->achieved);
    EXPECT_EQ(Scenes::achievements, menu);
    ASSERT_EQ(menu->icons.size(), 3u);
    ASSERT_EQ(menu->portraits.size(), 3u);
    EXPECT_EQ(menu->portraits[1]->width, 40) << "a portrait found with the \".gif\" ending";
}

// The store client's file cut in half loses the flags it held: it is kept aside byte for byte,
// the achievements the save record holds as achieved count as earned again (in the client too),
// and a new one unlocked afterwards does not touch the kept file.
TEST_F(AchievementsScreenTest, ACutStoreIsKeptAsideAndTheAchievementsTheSaveHoldsStillShow) {
    using platform::core::Value;
    // A and S are stored, then the client's file is cut to its first half and the client is
    // started again on that file.
    SteamApi::setAchievement("A");
    SteamApi::setAchievement("S");
    const std::string path = (folder / "achievements.local").string();
    const std::string whole = platform::core::FileAccess::readText(path);
    const std::string cut = whole.substr(0, whole.size() / 2);
    platform::core::FileAccess::writeText(path, cut);
    SteamApi::init(1, folder.string());
    menu = AchievementsMenu::create();
    EXPECT_FALSE(AchievementsMenu::data[0]->achieved) << "the client has lost it";

    const auto entry = [](const char* id, bool achieved) {
        return Value::object({{"achieved", Value(achieved)}, {"id", Value(id)}, {"progress", Value(0)}});
    };
    const Value list = Value::array();
    list.push(entry("A", true));
    list.push(entry("S", true));
    list.push(entry("B", false));
    // Unlike the record test, where the store file is whole and loading leaves the achieved flags
    // off, here the record's A and S show as earned.
    AchievementsMenu::load(Value::object({{"achievements", list}}));
    AchievementsMenu::unlock("B");
    // last is reset so that entering opens at entry 0.
    AchievementsMenu::last = 0;

    // The kept file still equals the cut bytes after the later unlock of B.
    EXPECT_EQ(platform::core::FileAccess::readText(path + ".unreadable-1"), cut);
    enter(menu);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(i).rowIcon, menu->icons[static_cast<std::size_t>(i)].get()) << i;
    EXPECT_EQ(shown(0).portrait, menu->portraits[0].get());
    // Starting the client again on the same folder reads back what it wrote since, so all three
    // ids count as achieved there.
    SteamApi::init(1, folder.string());
    for (const char* id : {"A", "S", "B"}) EXPECT_TRUE(SteamApi::getAchievement(id)) << id;
}

TEST_F(AchievementsScreenTest, EachEntryShowsWhatItsStateAllowsAndTheSecretOneHidesUntilAchieved) {
    SteamApi::setAchievement("A");
    menu = AchievementsMenu::create();
    // The secret one first: its description is placed under its name too.
    AchievementsMenu::last = 1;
    enter(menu);
    Shown s = shown(1);
    EXPECT_EQ(s.rowIcon, menu->lockedIcons[1].get());
    EXPECT_EQ(s.rowIcon->width, 16) << "the hints picture";
    EXPECT_EQ(s.portrait, menu->unknown.get());
    // The locked secret entry shows the ACH_UNKNOWN texts: "abba" uppercased is "aBBa", and "gaga"
    // is its description.
    EXPECT_EQ(s.header, "aBBa");
    EXPECT_EQ(s.description, "gaga");
    expectDescriptionUnderHeader();

    menu->list->switchTo(0);
    s = shown(0);
    EXPECT_EQ(s.rowIcon, menu->icons[0].get());
    EXPECT_EQ(s.portrait, menu->portraits[0].get());
    EXPECT_EQ(s.header, "aB aB");
    // The condition is "T<COND>T<COND>" with "gg" filled into each slot, giving "TggTgg", appended
    // to "baa".
    EXPECT_EQ(s.description, "baaTggTgg") << "the condition follows, every <COND> filled";
    expectDescriptionUnderHeader();

    menu->list->switchTo(2);
    s = shown(2);
    EXPECT_EQ(s.rowIcon, menu->lockedIcons[2].get());
    EXPECT_EQ(s.rowIcon->width, 12) << "the locked icon";
    EXPECT_EQ(s.portrait, menu->locked.get());
    // The name is two 20-letter words that do not fit on one 162-pixel line, so it breaks at the
    // space. The description is then placed under the taller header.
    EXPECT_EQ(s.header, "aaaaaaaaaaaaaaaaaaaa\naaaaaaaaaaaaaaaaaaaa") << "wrapped to 162 pixels";
    EXPECT_EQ(s.description, "gab") << "no condition while locked";
    EXPECT_GT(menu->header->height, 10);
    expectDescriptionUnderHeader();
    EXPECT_EQ(portraitsInDisplay(), 1) << "the portrait shown before is taken away";

    // Once achieved the secret one is like any other, from the next opening on.
    AchievementsMenu::unlock("S");
    enter(elsewhere);
    // unlock set last to 1, which is why the screen opens at S again. Its description is "bag"
    // plus "T" + "TT" + "T" + "TT".
    enter(menu);
    EXPECT_EQ(menu->list->caret, 1);
    s = shown(1);
    EXPECT_EQ(s.rowIcon, menu->icons[1].get());
    EXPECT_EQ(s.portrait, menu->portraits[1].get());
    EXPECT_EQ(s.header, "gaB");
    EXPECT_EQ(s.description, "bagTTTTTT");
    expectDescriptionUnderHeader();
    EXPECT_EQ(portraitsInDisplay(), 1);
}

// unlock before entering sets last to B's index, 2. Entering opens there and sets last back to 0,
// so the next opening starts at the first entry.
TEST_F(AchievementsScreenTest, OpensOnceAtTheNewestUnlockThenAtTheFirst) {
    menu = AchievementsMenu::create();
    AchievementsMenu::unlock("B");
    EXPECT_EQ(AchievementsMenu::last, 2);
    enter(menu);
    EXPECT_EQ(menu->list->caret, 2);
    EXPECT_EQ(menu->lastPortrait, menu->portraits[2]);
    EXPECT_EQ(AchievementsMenu::last, 0);
    enter(elsewhere);
    enter(menu);
    EXPECT_EQ(menu->list->caret, 0);
    EXPECT_EQ(menu->header->textRaw, "aB aB");
}

// Both arrow buttons are registered with the controller when the screen is entered.
TEST_F(AchievementsScreenTest, ArrowKeysStepThroughTheEntriesAndWrap) {
    menu = AchievementsMenu::create();
    enter(menu);
    EXPECT_TRUE(gui::GuiController::isActive(menu->list->left->button.get()));
    EXPECT_TRUE(gui::GuiController::isActive(menu->list->right->button.get()));
    EXPECT_TRUE(menu->menuBar->achievement->get_isDisabled()) << "its tab is marked as the current one";
    press(KeyCodes::Right);
    EXPECT_EQ(menu->list->caret, 1);
    EXPECT_EQ(menu->header->textRaw, "aBBa");
    // Two presses of Left from 1 go to 0 and then wrap to the last entry, 2. That entry is locked,
    // so it shows the locked portrait.
    press(KeyCodes::Left);
    press(KeyCodes::Left);
    EXPECT_EQ(menu->list->caret, 2);
    EXPECT_EQ(menu->lastPortrait, menu->locked);
}

TEST_F(AchievementsScreenTest, AMissingIconIsNamedAndAnEmptyListOpensBlank) {
    AchievementsMenu::data.push_back(std::make_shared<Achievement>("X", "med/none"));
    // create looks up each entry's icon as its path plus "_icon". A missing one throws an Error
    // whose message names that path.
    try {
        AchievementsMenu::create();
        ADD_FAILURE() << "built without the icon";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("med/none_icon"), std::string::npos) << e.what();
    }

    AchievementsMenu::data.clear();
    // With no entries, a Right press changes nothing: the header stays empty and no portrait is
    // shown.
    menu = AchievementsMenu::create();
    enter(menu);
    press(KeyCodes::Right);
    EXPECT_EQ(menu->header->textRaw, "");
    EXPECT_EQ(menu->lastPortrait, nullptr);
}

}  // namespace
