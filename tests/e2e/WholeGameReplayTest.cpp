// The whole sample world played on the booted program on the headless host, at its fixed time
// step, by the play script tests/e2e/whole_game.play: from a new game (the intro skipped with
// Escape) through every room to the normal ending at the station, its closing screen and the
// credits; then, continued from the game saved after it, to the airship's secret ending. The
// script checks the room, the hero's cell, the inventory and the memos on the way; a step that
// fails names its line, the frame and the room. At the end: both endings ran, every achievement
// and diary entry is unlocked, every level-object class and visual module was built, and the
// save file reloads into the same state. A screenshot of each room is kept.
//
// The play script, one step a line ("#" starts a comment):
//     tap KEY / hold KEY FRAMES / wait FRAMES        input (key names as in KeyCodes)
//     walk COLUMN / climb ROW                       hold an arrow key until the hero's cell has it
//     exit SIDE NAME                                hold the arrow key of the side until room NAME
//     until-room NAME / until-game / until-cutscene PATH / until-no-notice   run frames until that holds
//     room NAME / cell X Y / holds ITEM / lacks ITEM / memo NAME / achieved ID / diary NAME
//     keys N                                        the number of keys in the inventory
//     placed                                        the hero stands on a free cell of the room
//                                                   with ground beneath him, or on a ladder
//     look mario|normal / weapon NAME / jump yes|no   the hero's costume, weapon, jump ability
//     screenshot NAME                               keeps the picture as <NAME>.png
//     show                                          prints the place and the inventory
//     repeat N ... end                              the steps between, N times
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Boot.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/Dialog.hpp"
#include "game/gui/GameGui.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/Achievement.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/DiaryEntry.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/InventoryManager.hpp"
#include "harness/HeadlessHost.hpp"
#include "harness/KeptFile.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/engine/EngineScene.hpp"

namespace fs = std::filesystem;
using platform::core::TextTools;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

/// One step of the play script: its verb and words, and the line it stands on.
struct Step {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;
};

/// The steps of the script text, "repeat" blocks unrolled.
std::vector<Step> parseSteps(const std::string& text) {
    std::vector<Step> steps;
    std::vector<std::pair<std::size_t, int>> open;   // first step of a block, its count
    int line = 0;
    for (const std::string& raw : TextTools::split(text, "\n")) {
        ++line;
        const std::string trimmed = TextTools::trim(raw.substr(0, raw.find('#')));
        if (trimmed.empty()) continue;
        Step step;
        step.line = line;
        for (const std::string& w : TextTools::split(trimmed, " "))
            if (!w.empty()) (step.verb.empty() ? step.verb : step.words.emplace_back()) = w;
        if (step.verb == "repeat") {
            open.emplace_back(steps.size(), std::stoi(step.words.at(0)));
        } else if (step.verb == "end") {
            if (open.empty()) throw std::runtime_error("line " + std::to_string(line) + ": end without repeat");
            const auto [first, count] = open.back();
            open.pop_back();
            const std::vector<Step> body(steps.begin() + static_cast<std::ptrdiff_t>(first), steps.end());
            for (int i = 1; i < count; ++i) steps.insert(steps.end(), body.begin(), body.end());
        } else {
            steps.push_back(std::move(step));
        }
    }
    if (!open.empty()) throw std::runtime_error("a repeat block is not closed");
    return steps;
}

int keyCode(const std::string& name) {
    for (int code = 0; code < 256; ++code)
        if (KeyCodes::nameOfKey(code) == TextTools::toUpperAscii(name)) return code;
    throw std::runtime_error("unknown key " + name);
}

class WholeGameReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(e2e::buildFolder() / "manifest")) GTEST_SKIP() << "sample world not built";
        achievements_ = std::make_unique<harness::KeptFile>(e2e::buildFolder() / "achievements.local");
        fs::remove(achievements_->path());
        shots_ = e2e::buildFolder() / "e2e-work" / "whole-game";
        fs::create_directories(shots_);
        store_ = std::make_unique<e2e::WorkFolder>("WholeGame");
        world_ = std::make_unique<e2e::BootedSampleWorld>(store_->path(), e2e::BootedSampleWorld::Options{});
        main_ = &world_->main();
        host_ = &world_->host();
        ASSERT_TRUE(world_->finishBoot()) << "the boot did not end";
        game_ = scenes::GameScene::i;
        host_->setDrawing(false);   // only the screenshots are drawn
    }
    void TearDown() override {
        for (const int key : held_) EngineInput::keyUp(key);
        game_.reset();
        world_.reset();
        store_.reset();
        achievements_.reset();
    }

    // ---- observing the game

    std::string roomName() const {
        return game_ && game_->activeMap ? game_->activeMap->name : std::string("(none)");
    }
    std::pair<int, int> heroCell() const {
        if (!game_ || !game_->player || !game_->player->grid) return {-1, -1};
        return {game_->player->grid->rawGridX, game_->player->grid->rawGridY};
    }
    bool inTransit() const {
        return game_->player && (game_->player->lockedBy("transit") || game_->player->lockedBy("transit_animation"));
    }
    /// The hero's cell lies in the room, nothing there blocks him, and he stands: ground (or what
    /// holds him up) beneath him, or a ladder in his cell.
    bool heroStandsFree() const {
        const auto& hero = game_->player;
        const auto [x, y] = heroCell();
        if (x < 0 || x > 15 || y < 0 || y > 9 || !hero->movement->canStandIn(x, y)) return false;
        const objects::Tile* tile = game_->map ? game_->map->find(x, y) : nullptr;
        return hero->grav->canWalkOn(x, y + 1) || (tile && tile->isType("ladder"));
    }
    bool heroMoving() const { return game_ && game_->player && game_->player->movement->moving; }
    static std::vector<std::string> inventory() {
        std::vector<std::string> names;
        if (Progress::inventory)
            for (const auto& slot : Progress::inventory->items)
                if (slot) names.push_back(slot->name());
        return names;
    }
    static bool hasMemo(const std::string& memo) {
        return std::find(Progress::memo.begin(), Progress::memo.end(), memo) != Progress::memo.end();
    }
    static bool achieved(const std::string& id) {
        for (const auto& a : scenes::AchievementsMenu::data)
            if (a->id == id) return a->achieved;
        return false;
    }

    /// Notes every module class of the entities in the current scene, and each cutscene script
    /// that has played.
    void observe() {
        const auto scene = main_->get_scene();
        if (const auto cutscene = std::dynamic_pointer_cast<scenes::CutsceneMenu>(scene))
            scripts_.insert(cutscene->scriptPath);
        if (!scene) return;
        for (const auto& entity : scene->getAll())
            if (const auto modular = std::dynamic_pointer_cast<objects::ModularEntity>(entity))
                for (const auto& module : modular->modules)
                    if (module) built_.insert(module->classInfo().name());
    }

    /// Runs one frame, noting what the scene holds.
    void frame() {
        host_->run(1);
        observe();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(int key) {
        EngineInput::keyDown(key);
        held_.insert(key);
    }
    void release(int key) {
        EngineInput::keyUp(key);
        held_.erase(key);
    }
    /// Runs frames until the condition holds, at most `limit`; false when it never did.
    template <class Condition>
    bool runUntil(Condition holds, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (holds()) return true;
            frame();
        }
        return holds();
    }
    void settle() {
        runUntil([&] { return !heroMoving(); }, 120);
        frames(6);
    }

    /// Runs one step; a failed check or a step that cannot finish is reported with its place.
    void run(const Step& step) {
        const auto where = [&] {
            std::ostringstream out;
            out << "line " << step.line << " (" << step.verb;
            for (const auto& w : step.words) out << " " << w;
            out << "), frame " << host_->frame() << ", room " << roomName() << ", hero at " << heroCell().first << ","
                << heroCell().second;
            return out.str();
        };
        const auto word = [&](std::size_t i) -> const std::string& { return step.words.at(i); };
        const auto number = [&](std::size_t i) { return std::stoi(word(i)); };
        const std::string& v = step.verb;
        if (v == "tap") {
            const int key = keyCode(word(0));
            press(key);
            frame();
            release(key);
            frame();
        } else if (v == "hold") {
            const int key = keyCode(word(0));
            press(key);
            frames(number(1));
            release(key);
            frame();
        } else if (v == "wait") {
            frames(number(0));
        } else if (v == "walk") {
            // A walk onto a warp pad ends when the room changes.
            const int column = number(0);
            const std::string room = roomName();
            const int key = heroCell().first < column ? KeyCodes::Right : KeyCodes::Left;
            press(key);
            const bool reached = runUntil([&] { return heroCell().first == column || roomName() != room; }, 600);
            release(key);
            settle();
            EXPECT_TRUE(reached) << where() << ": the hero did not reach the column";
        } else if (v == "climb") {
            const int row = number(0);
            const int key = heroCell().second > row ? KeyCodes::Up : KeyCodes::Down;
            press(key);
            const bool reached = runUntil([&] { return heroCell().second == row; }, 600);
            release(key);
            settle();
            EXPECT_TRUE(reached) << where() << ": the hero did not reach the row";
        } else if (v == "exit") {
            const std::string& side = word(0);
            const int key = side == "left" ? KeyCodes::Left : side == "right" ? KeyCodes::Right
                            : side == "up" ? KeyCodes::Up : KeyCodes::Down;
            press(key);
            const bool entered = runUntil([&] { return roomName() == word(1); }, 900);
            release(key);
            EXPECT_TRUE(entered && runUntil([&] { return main_->get_scene() == game_ && !inTransit(); }, 600))
                << where() << ": the room was not entered";
            settle();
        } else if (v == "until-room") {
            EXPECT_TRUE(runUntil([&] { return roomName() == word(0) && main_->get_scene() == game_; }, 1200))
                << where() << ": the room was not entered";
            settle();
        } else if (v == "until-no-notice") {
            EXPECT_TRUE(runUntil([&] { return !game_->gui || !game_->gui->noticeShown(); }, 60 * 30))
                << where() << ": the notice stays";
        } else if (v == "until-game") {
            EXPECT_TRUE(runUntil([&] { return main_->get_scene() == game_; }, 60 * 300)) << where() << ": no play";
        } else if (v == "until-cutscene") {
            const auto playing = [&] {
                const auto cutscene = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main_->get_scene());
                return cutscene && cutscene->scriptPath == word(0);
            };
            EXPECT_TRUE(runUntil(playing, 60 * 30)) << where() << ": the cutscene did not start";
        } else if (v == "room") {
            EXPECT_EQ(roomName(), word(0)) << where();
        } else if (v == "cell") {
            EXPECT_EQ(heroCell(), std::make_pair(number(0), number(1))) << where();
        } else if (v == "holds" || v == "lacks") {
            const auto items = inventory();
            const bool holds = std::find(items.begin(), items.end(), word(0)) != items.end();
            EXPECT_EQ(holds, v == "holds") << where();
        } else if (v == "keys") {
            const int keys = Progress::inventory ? Progress::inventory->itemCount(utils::structs::InventoryItem::TKey()) : 0;
            EXPECT_EQ(keys, number(0)) << where();
        } else if (v == "placed") {
            EXPECT_TRUE(heroStandsFree()) << where() << ": the hero is not on a free cell where he can stand";
        } else if (v == "memo") {
            EXPECT_TRUE(hasMemo(word(0))) << where();
        } else if (v == "achieved") {
            EXPECT_TRUE(achieved(word(0))) << where();
        } else if (v == "diary") {
            EXPECT_TRUE(scenes::DiaryMenu::unlocked(word(0))) << where();
        } else if (v == "look") {
            EXPECT_EQ(game_->player->marioMode, word(0) == "mario") << where();
        } else if (v == "weapon") {
            const char* names[] = {"None", "Hook", "RocketLauncher"};
            EXPECT_EQ(names[static_cast<int>(game_->player->weapon)], word(0)) << where();
        } else if (v == "jump") {
            EXPECT_EQ(Progress::hasJump, word(0) == "yes") << where();
        } else if (v == "show") {
            std::string items;
            for (const auto& name : inventory()) items += " " + name;
            std::string scene = main_->get_scene() ? main_->get_scene()->classInfo().name() : "(none)";
            if (scenes::MapMenu::i && main_->get_scene() == scenes::MapMenu::i && scenes::MapMenu::i->selected)
                scene += " selecting " + scenes::MapMenu::i->selected->name;
            if (game_->dialog && game_->dialog->shown) scene += ", conversation box open";
            for (const auto& reason : game_->player->inputLockReasons) scene += ", hero locked by " + reason;
            if (!game_->player->get_controllable()) scene += ", hero not controllable";
            std::printf("%s; inventory:%s; scene %s\n", where().c_str(), items.c_str(), scene.c_str());
        } else if (v == "screenshot") {
            host_->setDrawing(true);
            frame();
            host_->setDrawing(false);
            host_->saveScreenshot((shots_ / (word(0) + ".png")).string());
        } else {
            ADD_FAILURE() << where() << ": unknown step";
        }
    }

    fs::path shots_;
    std::unique_ptr<harness::KeptFile> achievements_;
    std::unique_ptr<e2e::WorkFolder> store_;
    std::unique_ptr<e2e::BootedSampleWorld> world_;
    Main* main_ = nullptr;
    harness::HeadlessHost* host_ = nullptr;
    std::shared_ptr<scenes::GameScene> game_;
    std::set<int> held_;
    std::set<std::string> built_;
    std::set<std::string> scripts_;
};

TEST_F(WholeGameReplayTest, ThePlayScriptReachesBothEndingsAndEverything) {
    const std::vector<Step> steps = parseSteps(e2e::readFile(fs::path(PM_SOURCE_DIR) / "tests" / "e2e" / "whole_game.play"));
    ASSERT_FALSE(steps.empty());
    for (const Step& step : steps) {
        run(step);
        if (HasFailure()) break;   // later steps would only report the same fault again
    }
    ASSERT_FALSE(HasFailure());

    EXPECT_TRUE(scripts_.count(Scenes::OUTRO_SCRIPT)) << "the normal ending played";
    EXPECT_TRUE(scripts_.count(Scenes::SECRET_OUTRO_SCRIPT)) << "the secret ending played";
    for (const auto& a : scenes::AchievementsMenu::data) EXPECT_TRUE(a->achieved) << a->id;
    for (const auto& entry : scenes::DiaryMenu::diary) EXPECT_TRUE(entry->unlocked) << entry->name;
    for (const char* cls :
         {"modules.interactive.Gate", "modules.interactive.GateButton", "modules.interactive.Laser",
          "modules.interactive.HookTarget", "modules.interactive.Inversor", "modules.crates.WoodenCrate",
          "modules.crates.IronCrate", "modules.crates.IceCrate", "modules.pickups.ItemModule",
          "modules.pickups.KeyModule", "modules.interactive.ChestModule", "modules.pickups.ChestItemModule",
          "modules.technical.DiaryTrigger", "modules.levelBridges.Door", "modules.levelBridges.Exit",
          "modules.levelBridges.WarpZone", "modules.interactive.WeaponSlotModule", "modules.interactive.ShopEntry",
          "modules.interactive.Trigger", "modules.interactive.Scroll", "modules.interactive.TextSign",
          "modules.interactive.ScriptedInteractor", "modules.interactive.NPC", "modules.interactive.InformationSign",
          "modules.interactive.ArtefactSlot", "modules.interactive.Airship", "modules.interactive.SpriteSwitcher",
          "modules.interactive.Fence", "modules.visuals.Decoration", "modules.visuals.TextModule",
          "modules.visuals.EndingModule", "modules.visuals.ScriptableVisual", "modules.visuals.RenderModule",
          "modules.visuals.InteractionVisualModule", "modules.visuals.SfxModule", "modules.visuals.VisualBounceModule"})
        EXPECT_TRUE(built_.count(cls)) << cls << " was never built";

    // The save file reloads into the state the game was in.
    const std::string room = roomName();
    const auto items = inventory();
    const auto memos = Progress::memo;
    std::set<std::string> obtained;
    for (const auto& art : Boot::artefacts)
        if (art->obtained) obtained.insert(art->name);
    SaveManager::save();
    // Everything compared is changed first (not the room: entering one saves the game), so only
    // the reload can bring it back.
    Progress::memo.clear();
    for (const auto& art : Boot::artefacts) art->obtained = false;
    for (auto& slot : Progress::inventory->items) slot.reset();
    SaveManager::load();
    frames(30);
    EXPECT_EQ(roomName(), room);
    EXPECT_EQ(inventory(), items);
    EXPECT_EQ(Progress::memo, memos);
    std::set<std::string> reloaded;
    for (const auto& art : Boot::artefacts)
        if (art->obtained) reloaded.insert(art->name);
    EXPECT_EQ(reloaded, obtained);
}

}  // namespace
