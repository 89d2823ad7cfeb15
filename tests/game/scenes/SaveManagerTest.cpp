// The save orchestration over the in-game scene and a save store in the test's folder: the
// record a checkpoint writes, resuming from it, the records that start a new game instead, a
// damaged own save, and the new-game reset.
#include "game/SaveManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "GameRoomFixture.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/MemoryControl.hpp"

namespace {

using platform::core::Value;
using namespace roomflow;

// The fixture adds two rooms to a game room test. It resets the static state of SaveManager,
// Progress and the menus in both SetUp and TearDown, because that state lives for the whole test
// run.
class SaveManagerTest : public GameRoomTest {
protected:
    // The base setup runs first and the store is opened last, after the rooms and static state it
    // may be read into are in place.
    void SetUp() override {
        GameRoomTest::SetUp();
        // The entry point names "start". A new game, or a saved room that is unknown, begins
        // there.
        Main::globalConfig.set("entryPoint", Value("start"));
        start = addRoom("start", 2);
        far = addRoom("far", 5);
        scenes::GameScene::noMainMenu = false;
        Progress::memo.clear();
        Progress::hasJump = false;
        // One achievement, "STEPS", is given so its progress can show whether a load restored the
        // achievements.
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("STEPS", "steps")};
        scenes::DiaryMenu::diary = {std::make_shared<scenes::DiaryEntry>("arrival")};
        scenes::DiaryMenu::diaryNames = {{"arrival", scenes::DiaryMenu::diary[0]}};
        // The diary menu instance is built with the StateOnly tag, as the unlock and reset calls
        // below need one.
        scenes::DiaryMenu::i = std::make_shared<scenes::DiaryMenu>(scenes::DiaryMenu::StateOnly{});
        openStore();
    }
    // Dropping the store and clearing the flags and saved states stops one test's save from
    // reaching the next test.
    void TearDown() override {
        SaveManager::so.reset();
        SaveManager::saveFailureShown = false;
        SaveManager::unusableSaveKept = false;
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
        scenes::MapMenu::index.clear();
        scenes::AchievementsMenu::data.clear();
        scenes::DiaryMenu::diary.clear();
        scenes::DiaryMenu::diaryNames.clear();
        scenes::DiaryMenu::i.reset();
        Progress::memo.clear();
        Progress::hasJump = false;
        scenes::GameScene::noMainMenu = false;
        GameRoomTest::TearDown();
    }

    /// A room with the hero's start at column `startColumn` of the floor row.
    std::shared_ptr<scenes::MapNode> addRoom(const std::string& name, int startColumn) {
        // The ground is at columns 0 and 15 of row 9. The hero object is at x = 16 × startColumn
        // and y 128; for example, column 5 gives x 80.
        auto node = room(name, roomMap({tileLayer("back", {{0, 9, GROUND}, {15, 9, GROUND}}),
                                        objectLayer("objects", {tileObject(1, PLAYER, 16.0 * startColumn, 128)})}));
        // Rooms are registered by name in the map index. That is how a saved "map" value finds its
        // room, and why "gone" and "nowhere" find nothing.
        scenes::MapMenu::index.set(name, Value(node));
        return node;
    }
    /// (Re)opens the store from the files in the test's folder, as a new start does.
    void openStore() {
        // The store named "data" is opened in the current folder; its files are "data.sav" and
        // "data.sav.bak".
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, std::filesystem::current_path().string());
    }
    // The tests set fields through this Value and expect later save and load calls to see them.
    Value record() const { return SaveManager::so->data; }
    // The field names come in order, and the tests compare them with ordered lists.
    std::vector<std::string> recordKeys() const { return platform::core::FieldAccess::fields(record()); }
    std::shared_ptr<scenes::CutsceneMenu> pendingIntro() {
        // Gives null when no scene is pending or the pending scene is not a cutscene.
        return std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->pendingScene());
    }
    /// Enters a room and lets the checkpoint and the save that follows it run.
    void enterAndSave(const std::shared_ptr<scenes::MapNode>& node) {
        // The checkpoint is written only on a later frame, so one frame runs for the checkpoint
        // and one for the save that follows it.
        game->loadMap(node);
        frame();
        frame();
    }

    // The hero starts at column 2 in "start" and at column 5 in "far".
    std::shared_ptr<scenes::MapNode> start, far;
};

TEST_F(SaveManagerTest, ACheckpointWritesTheWholeRecordOnTheNextFrame) {
    game->loadMap(far);
    // Loading a room alone writes nothing.
    EXPECT_TRUE(recordKeys().empty()) << "nothing is written before the next frame";
    frame();
    frame();
    // A checkpoint writes all seven keys in this order, including the room name in "map" and the
    // room's own save bytes in "reset".
    EXPECT_EQ(recordKeys(), (std::vector<std::string>{"version", "settings", "achievements", "localStates",
                                                      "globalStates", "map", "reset"}));
    // Version 54 is the one accepted: 53 starts a new game, and 55 is kept aside as unreadable.
    EXPECT_EQ(record().get("version"), Value(54));
    EXPECT_EQ(record().get("map"), Value("far"));
    EXPECT_TRUE(record().get("localStates").has("far"));
    EXPECT_TRUE(record().get("reset").isBytes());
    EXPECT_TRUE(record().get("settings").has("controls"));
    EXPECT_EQ(record().get("achievements").get("achievements").size(), 1u);
    // The file holds what the store holds.
    openStore();
    EXPECT_EQ(record().get("map"), Value("far"));
}

TEST_F(SaveManagerTest, ARoomStateDroppedDuringPlayStaysDroppedInTheRecord) {
    enterAndSave(start);
    enterAndSave(far);
    ASSERT_TRUE(record().get("localStates").has("start"));
    // A room save dropped in memory (as storing a null stream does).
    SaveManager::localStates->remove("start");
    SaveManager::save();
    EXPECT_FALSE(record().get("localStates").has("start"));
    EXPECT_TRUE(record().get("localStates").has("far"));
}

// Alt+Enter during the intro (a first start opens full screen, so that is where a player presses
// it), then the window closes: the settings are written on the way out, but a record written
// before any room was entered holds no game, so the next start plays the intro again.
TEST_F(SaveManagerTest, AltEnterInTheIntroThenACloseStillPlaysTheIntroAtTheNextStart) {
    using platform::engine::KeyCodes;
    // Alt is held down while Enter is pressed and released, with a frame between steps, as a
    // player would toggle full screen.
    const auto altEnter = [this] {
        platform::engine::EngineInput::keyDown(KeyCodes::Alt);
        platform::engine::EngineInput::keyDown(KeyCodes::Enter);
        frame();
        platform::engine::EngineInput::keyUp(KeyCodes::Enter);
        frame();
        platform::engine::EngineInput::keyUp(KeyCodes::Alt);
        frame();
    };
    // The first pass loads from an empty store. The second saves a game and then resets it. Both
    // must end with the intro pending.
    for (const bool newGame : {false, true}) {
        SCOPED_TRACE(newGame ? "after a new game" : "first start");
        if (newGame) {
            enterAndSave(far);
            ASSERT_TRUE(record().has("globalStates"));
            SaveManager::resetProgress();
        } else {
            SaveManager::load();
        }
        // Before the toggle, the intro must be the pending scene.
        ASSERT_NE(pendingIntro(), nullptr);
        frame();
        const bool wasFullscreen = window.full;
        altEnter();
        ASSERT_NE(window.full, wasFullscreen);
        // The settings are written on exit even though no room was entered.
        scenes::SettingsRecord::saveOnExit();   // the window closes

        openStore();   // the next start
        // The written record still has only version, settings and achievements. Without "map" or
        // "globalStates", the next load starts a new game.
        EXPECT_EQ(recordKeys(), (std::vector<std::string>{"version", "settings", "achievements"}));
        EXPECT_EQ(record().get("settings").get("fullscreen"), Value(!wasFullscreen)) << "the toggle was kept";
        SaveManager::load();
        EXPECT_NE(pendingIntro(), nullptr) << "the intro plays";
        // Switching back to the game scene ends this pass's intro before the next pass saves a
        // game.
        main->set_scene(game);
        frame();
    }
}

TEST_F(SaveManagerTest, AGoodRecordResumesInTheSavedRoomWithTheSavedState) {
    enterAndSave(start);
    // Progress, coins, a diary entry and achievement progress are all set before the save in
    // "far", so the load must bring each of them back.
    Progress::memo = {"met_smith"};
    Progress::inventory->coins = 4;
    scenes::DiaryMenu::unlockDiaryExt("arrival", false, false, false);
    scenes::AchievementsMenu::progress("STEPS", 3, 10);
    enterAndSave(far);
    const auto savedCell = heroCell();

    // Play on without saving, then start again from the file.
    Progress::memo = {"later"};
    Progress::inventory->coins = 0;
    scenes::DiaryMenu::reset();
    scenes::AchievementsMenu::data[0]->progress = 0;
    game->player->grid->setPos(9, 1);
    game->loadMap(start);
    // The store is reopened from the file, so the load reads what was written to disk.
    openStore();
    SaveManager::load();

    EXPECT_EQ(game->activeMap, far);
    EXPECT_EQ(heroCell(), savedCell);
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"met_smith"});
    EXPECT_EQ(Progress::inventory->coins, 4);
    EXPECT_TRUE(scenes::DiaryMenu::unlocked("arrival"));
    EXPECT_EQ(scenes::AchievementsMenu::data[0]->progress, 3);
    EXPECT_TRUE(SaveManager::localStates->has("start"));
    // "start" is marked visited although "far" is the active room, because every room takes its
    // states from the record.
    EXPECT_TRUE(start->visited) << "every room takes its saved states";
    EXPECT_EQ(pendingIntro(), nullptr) << "no intro when a game resumes";
    EXPECT_FALSE(scenes::GameScene::noMainMenu) << "the title menu shows over the resumed room";
    // A good record never takes the new-game path, so that trace never appears.
    EXPECT_EQ(countTraces("No savegame present."), 0);
}

TEST_F(SaveManagerTest, RecordsThatStartANewGame) {
    struct Case {
        const char* name;
        std::function<void(Value&)> prepare;  // changes the saved record
        const char* trace;
        bool countersRestored;
    };
    // Each case changes a good record. A missing, empty, wrong-version or settings-less record
    // starts a clean state, and achievements go back to 0. Missing room saves still restore the
    // achievements, so progress stays 2.
    const std::vector<Case> cases = {
        {"no store", [](Value&) { SaveManager::so.reset(); }, "CLEAN SAVESTATE", false},
        {"empty store", [](Value& r) { r = Value::object(); }, "CLEAN SAVESTATE", false},
        {"version 53", [](Value& r) { r.set("version", Value(53)); }, "CLEAN SAVESTATE", false},
        {"no settings", [](Value& r) { r.asObject()->remove("settings"); }, "CLEAN SAVESTATE", false},
        {"no room saves", [](Value& r) { r.asObject()->remove("globalStates"); }, "GlobalState == null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The console is cleared under its lock, so each case counts only its own traces.
            std::lock_guard lock(consoleLock);
            console.clear();
        }
        // Each case reopens the store from the file, which replaces what the previous case put
        // into the store.
        openStore();
        // Progress 2 is saved, then set to 0 before loading, so the value after the load shows
        // whether the achievements were read.
        scenes::AchievementsMenu::data[0]->progress = 2;
        enterAndSave(far);
        Value saved = record();
        c.prepare(saved);
        // In the "no store" case there is no store to write the changed record into.
        if (SaveManager::so) SaveManager::so->data = saved;
        scenes::AchievementsMenu::data[0]->progress = 0;
        // Loading "start" first and running a frame makes the active room differ from the saved
        // "far".
        game->loadMap(start);
        frame();
        SaveManager::load();
        // Each case gives its own trace once, then the new-game trace once.
        EXPECT_EQ(countTraces(c.trace), 1);
        EXPECT_EQ(countTraces("No savegame present."), 1);
        EXPECT_EQ(scenes::AchievementsMenu::data[0]->progress, c.countersRestored ? 2 : 0);
        const auto intro = pendingIntro();
        ASSERT_NE(intro, nullptr);
        // The intro returns to the game scene and plays the intro script.
        EXPECT_EQ(intro->backScene, game);
        EXPECT_EQ(intro->scriptPath, "assets/intro/script.txt");
        if (std::string(c.name) == "version 53") {
            // An old-version record is not stripped when it is read.
            EXPECT_TRUE(record().has("localStates")) << "the old keys stay";
        }

        // The intro ends: the game starts in the entry room, without the title menu.
        frame();
        // Even with "far" loaded, finishing the intro puts the game in the entry room with the
        // title menu off. The flag is reset for the next case.
        game->loadMap(far);
        intro->finish();
        EXPECT_EQ(game->activeMap, start);
        EXPECT_TRUE(scenes::GameScene::noMainMenu);
        scenes::GameScene::noMainMenu = false;
        frame();
        frame();
    }
}

// The "Post load()" memory report comes after a full collection, like every memory report.
TEST_F(SaveManagerTest, ThePostLoadReportFollowsAFullCollection) {
    // Without a store, load starts a new game and runs nothing else that would request a
    // collection.
    SaveManager::so.reset();   // no store: a new game, nothing else collects
    const auto keep = Util::memoryInUse;
    std::int64_t collectionsAtReport = -1;
    // The memory hook is replaced so it records the collection count at the moment of the report.
    Util::memoryInUse = [&] {
        collectionsAtReport = platform::core::MemoryControl::collectionRequests(true);
        return std::int64_t{0};
    };
    // The count is taken just before the load, for comparison with the count at the report.
    const std::int64_t before = platform::core::MemoryControl::collectionRequests(true);
    SaveManager::load();
    Util::memoryInUse = keep;
    // Exactly one collection is requested before the report is taken.
    EXPECT_EQ(collectionsAtReport, before + 1);
}

TEST_F(SaveManagerTest, ASaveThisProgramCannotUseIsKeptAsideAndThePlayerToldOnce) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void()> damage;  // changes the files of a good save
        std::vector<std::string> keptAside;
    };
    // A second store is opened on the same files, the record is changed and flushed back, and the
    // flush must return 0.
    const auto rewrite = [](const std::string& file, const std::function<void(Value&)>& change) {
        const auto store = utils::CustomSharedObject::getLocal("data", "/", false, fs::current_path().string());
        Value data = store->data;
        change(data);
        store->data = data;
        ASSERT_EQ(store->flush(), 0);
        (void)file;
    };
    // A record of a newer version, a record without settings, and two files of bad bytes must each
    // be moved aside under the ".unreadable-1" names.
    const std::vector<Case> cases = {
        {"a record of another version",
         [&] { rewrite("data.sav", [](Value& r) { r.set("version", Value(55)); }); },
         {"data.sav.unreadable-1", "data.sav.bak.unreadable-1"}},
        {"a record without settings",
         [&] { rewrite("data.sav", [](Value& r) { r.asObject()->remove("settings"); }); },
         {"data.sav.unreadable-1", "data.sav.bak.unreadable-1"}},
        {"both files unreadable",
         [] {
             platform::core::FileAccess::writeText("data.sav", std::string("\x05\0\0\0oy1:a", 9));
             platform::core::FileAccess::writeText("data.sav.bak", "\x01\0\0\0");
         },
         {"data.sav.unreadable-1", "data.sav.bak.unreadable-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All "data.sav" files are removed first, so earlier kept files are gone and each case's
        // kept names end in "-1".
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            if (entry.path().filename().string().starts_with("data.sav")) fs::remove(entry.path());
        enterAndSave(far);
        c.damage();
        // The damaged main file's text is kept to check later that the file set aside holds
        // exactly it.
        const std::string kept = platform::core::FileAccess::readText("data.sav");
        // Notices from the save are cleared, so the checks below see only the notice about the
        // unreadable save.
        game->gui->removeNotice();
        game->gui->noticeQueue.clear();

        // A new start: the files go aside before anything is written, and a new game begins.
        openStore();
        // Loading the settings already moves both files aside, and no new "data.sav" exists yet.
        SaveManager::loadSettings();
        for (const std::string& name : c.keptAside) EXPECT_TRUE(fs::exists(name)) << name;
        EXPECT_FALSE(fs::exists("data.sav"));
        SaveManager::load();
        ASSERT_NE(pendingIntro(), nullptr);
        EXPECT_TRUE(game->gui->noticeShown());
        EXPECT_EQ(game->gui->noticeTextRaw, LocaleImpl::get("#SAVE_UNREADABLE"));
        // A second load queues no second notice.
        SaveManager::load();
        EXPECT_TRUE(game->gui->noticeQueue.empty()) << "the player is told once";

        // The new game saves beside what was kept, which stays as it was.
        const auto intro = pendingIntro();
        ASSERT_NE(intro, nullptr);
        frame();
        // Finishing the intro starts the new game, whose save writes a new "data.sav" and leaves
        // the kept file unchanged.
        intro->finish();
        enterAndSave(far);
        EXPECT_TRUE(fs::exists("data.sav"));
        EXPECT_EQ(platform::core::FileAccess::readText(c.keptAside[0]), kept);
        scenes::GameScene::noMainMenu = false;
    }
}

TEST_F(SaveManagerTest, AFailedSaveIsShownOnceUntilASaveSucceedsAndTheOldSaveStays) {
    using platform::core::AtomicFile;
    // A good save is written first, so the file has content the failed saves must not damage.
    enterAndSave(far);
    const std::string before = platform::core::FileAccess::readText("data.sav");
    game->gui->removeNotice();
    game->gui->noticeQueue.clear();
    // Each later open of an atomic file fails with ENOSPC until `resetCalls` restores the real
    // open.
    const auto failWrites = [] { AtomicFile::calls().open = [](const char*, int, mode_t) { return errno = ENOSPC, -1; }; };

    failWrites();
    // The marker is set on the record so a later successful save can show that it wrote the
    // current data.
    record().set("marker", Value(7));  // a field the record keeps from save to save
    // Two saves fail: both are traced, but the notice shows once and nothing is queued.
    SaveManager::save();
    SaveManager::save();
    AtomicFile::resetCalls();
    EXPECT_EQ(platform::core::FileAccess::readText("data.sav"), before) << "the old save is intact";
    EXPECT_TRUE(game->gui->noticeShown());
    EXPECT_EQ(game->gui->noticeTextRaw, LocaleImpl::get("#SAVE_FAILED"));
    EXPECT_TRUE(game->gui->noticeQueue.empty()) << "once per run of failures";
    EXPECT_EQ(countTraces("Saving failed: the game goes on"), 2);

    // With writes restored, this save succeeds. The reopened file then holds the marker.
    SaveManager::save();
    openStore();
    EXPECT_EQ(record().get("marker"), Value(7)) << "the next save that works writes the game";
    // After a successful save, a new failure queues the failed-save notice again.
    failWrites();
    SaveManager::save();
    AtomicFile::resetCalls();
    EXPECT_EQ(game->gui->noticeQueue, std::vector<std::string>{LocaleImpl::get("#SAVE_FAILED")})
        << "a failure after a good save is told again";
}

TEST_F(SaveManagerTest, ABackupThatCannotBeWrittenIsTracedButTheSavedGameIsNotReportedAsLost) {
    enterAndSave(start);
    game->gui->removeNotice();
    game->gui->noticeQueue.clear();
    // Something made a folder where the backup goes while the game runs.
    std::filesystem::remove("data.sav.bak");
    std::filesystem::create_directory("data.sav.bak");
    record().set("marker", Value(7));
    SaveManager::save();
    SaveManager::save();
    EXPECT_FALSE(game->gui->noticeShown());
    EXPECT_TRUE(game->gui->noticeQueue.empty());
    // Neither save is reported as lost, and each save traces the backup failure once, giving 2
    // lines.
    EXPECT_EQ(countTraces("Saving failed: the game goes on"), 0);
    const auto lines = consoleLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.starts_with("The game was saved to ") &&
                                       l.find("but its backup could not be written") != std::string::npos;
                            }),
              2);
    // The save leaves the folder where it is.
    EXPECT_TRUE(std::filesystem::is_directory("data.sav.bak")) << "nothing of its own is removed";
    openStore();
    EXPECT_EQ(record().get("marker"), Value(7)) << "the main file holds the game";
}

// A wrong entry room in the global configuration is an error that names the file and the key,
// both for a new game and for a saved game whose room is gone.
TEST_F(SaveManagerTest, AWrongEntryPointNamesTheFileAndTheKey) {
    struct Case {
        const char* name;
        Value entryPoint;  // null: the key is missing
        const char* says;
    };
    // A missing key, a non-string value and a name not in the map index each give their own error
    // text.
    const std::vector<Case> cases = {
        {"missing", Value(), "is missing"},
        {"a number", Value(3), "is no room name but 3"},
        {"no such room", Value("nowhere"), "names no room of the world map: \"nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null entry in the case table means the key is removed from the configuration.
        if (c.entryPoint.isNull())
            Main::globalConfig.asObject()->remove("entryPoint");
        else
            Main::globalConfig.set("entryPoint", c.entryPoint);
        // Each error must begin with the file and the key, then the case's own wording;
        // `rfind(expected, 0) == 0` checks that the text starts with it.
        const std::string expected = std::string("assets/globalConfig.json: \"entryPoint\" ") + c.says;
        try {
            // `bootGame` must throw for each of the three entry points.
            SaveManager::bootGame();
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text().rfind(expected, 0), 0u) << e.text();
        }
        // A record that passes the version, settings and state checks but names an unknown room
        // makes the load fall back to the entry point, which gives the same error.
        record().set("version", Value(SaveManager::VERSION));
        record().set("settings", Value::object());
        record().set("achievements", Value::object());
        record().set("globalStates", Value::object());
        record().set("map", Value("gone"));
        try {
            SaveManager::load();
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text().rfind(expected, 0), 0u) << e.text();
        }
    }
}

TEST_F(SaveManagerTest, AnUnknownSavedRoomStartsInTheEntryRoomWithoutTheOwnSave) {
    enterAndSave(far);
    // The record names a room that is not in the index, so the load starts in "start", drops the
    // own save and plays no intro.
    record().set("map", Value("gone"));
    game->loadMap(far);
    SaveManager::load();
    EXPECT_EQ(game->activeMap, start);
    EXPECT_EQ(game->singletoneReset->get_stream(), nullptr) << "the own save is dropped";
    EXPECT_EQ(pendingIntro(), nullptr);
}

TEST_F(SaveManagerTest, AnOwnSaveCutShortStartsTheSavedRoomAfresh) {
    enterAndSave(start);
    enterAndSave(far);
    Progress::memo = {"now"};
    const auto own = record().get("reset").asBytes();
    // Only the first 20 bytes of the own save are kept.
    const std::vector<std::uint8_t> cut(own->data().begin(), own->data().begin() + 20);
    record().set("reset", Value(std::make_shared<platform::core::ByteBuffer>(cut)));
    // The saved room is still entered, but fresh: its own save and its room states are dropped,
    // other rooms keep theirs, and progress is not touched.
    SaveManager::load();
    EXPECT_EQ(game->activeMap, far);
    EXPECT_EQ(game->singletoneReset->get_stream(), nullptr) << "the damaged own save is dropped";
    EXPECT_FALSE(SaveManager::localStates->has("far")) << "the room's saved states are forgotten";
    EXPECT_TRUE(SaveManager::localStates->has("start")) << "the other rooms keep their states";
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"now"}) << "a damaged own save changes no progress";
    EXPECT_EQ(countTraces("No savegame present."), 0);
}

TEST_F(SaveManagerTest, ANewGameKeepsOnlyVersionSettingsAndAchievements) {
    // Progress, jump, coins, diary, the player's mode and an input lock are all set before the
    // reset, so each must be cleared by it.
    enterAndSave(far);
    Progress::memo = {"x"};
    Progress::hasJump = true;
    Progress::inventory->coins = 3;
    scenes::DiaryMenu::unlockDiaryExt("arrival", false, false, false);
    game->player->marioMode = true;
    game->player->lock("main_menu");
    SaveManager::resetProgress();

    // Reopening the store shows that the reset was written to disk with only the three kept keys,
    // and the intro is pending.
    openStore();
    EXPECT_EQ(recordKeys(), (std::vector<std::string>{"version", "settings", "achievements"}));
    EXPECT_TRUE(Progress::memo.empty());
    EXPECT_FALSE(Progress::hasJump);
    EXPECT_EQ(Progress::inventory->coins, 0);
    EXPECT_FALSE(scenes::DiaryMenu::unlocked("arrival"));
    EXPECT_FALSE(far->visited);
    EXPECT_FALSE(game->player->marioMode);
    EXPECT_TRUE(game->player->inputLockReasons.empty());
    EXPECT_NE(pendingIntro(), nullptr);
}

}  // namespace
