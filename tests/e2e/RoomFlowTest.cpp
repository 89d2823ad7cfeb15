// The room flow on the sample world, booted in-process on the headless host: the hero dies and
// the room comes back as the checkpoint left it, a restart puts the hero on the room's start, and
// the world map shows the rooms visited and warps the hero to the room selected on it, and a
// restart leaves one copy of the text a room's script writes, in every language, no decoration
// lies on such a text, a use prompt's mark and a pedestal's arrow bob just under their picture,
// and the hero set down by the station's ring finds his way west out of the
// hall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/ArtefactSlot.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/visuals/Decoration.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/TextModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

// The sample world boots once for the whole suite (the boot runs once per process).
class RoomFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!e2e::sampleWorldBuilt()) return;
        saves_ = std::make_unique<e2e::WorkFolder>("RoomFlow");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(),
                                                          e2e::BootedSampleWorld::Options{.noMainMenu = true});
        main_ = &world_->main();
        host_ = &world_->host();
        if (!world_->startNewGame()) return;
    }
    static void TearDownTestSuite() {
        main_ = nullptr;
        host_ = nullptr;
        world_.reset();
        saves_.reset();
    }
    void SetUp() override {
        if (!e2e::sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        ASSERT_TRUE(main_ && main_->bootReady) << "the boot did not end";
        game_ = scenes::GameScene::i;
        ASSERT_EQ(main_->get_scene(), game_);
        Progress::memo.clear();
    }
    void TearDown() override { game_.reset(); }

    static void seconds(double s) { world_->seconds(s); }
    /// The key held for one frame, released in the next.
    static void tap(int key) { world_->tap(key); }
    static std::pair<int, int> heroCell() { return e2e::BootedSampleWorld::heroCell(); }
    static std::shared_ptr<scenes::MapNode> room(const char* name) { return scenes::MapMenu::room(name); }
    bool onMap(const std::shared_ptr<render::SizedGraphic>& g) const {
        const auto list =
            std::dynamic_pointer_cast<render::ExtGraphiclist>(scenes::MapMenu::i->connection->get_graphic());
        if (!list || !g) return false;
        const auto& all = list->get_graphics();
        return std::find(all.begin(), all.end(), g) != all.end();
    }

    static inline std::unique_ptr<e2e::WorkFolder> saves_;
    static inline std::unique_ptr<e2e::BootedSampleWorld> world_;
    static inline Main* main_ = nullptr;
    static inline harness::HeadlessHost* host_ = nullptr;
    std::shared_ptr<scenes::GameScene> game_;
};

TEST_F(RoomFlowTest, TheHeroDiesAndTheRoomComesBackAsTheCheckpointLeftIt) {
    game_->loadMap(room("start"));
    seconds(1.0);
    const auto start = std::make_pair(game_->playerStartX, game_->playerStartY);
    ASSERT_EQ(heroCell(), start);
    // The crate beside the start, as the checkpoint saw it.
    const auto crate = game_->guids.at(2)->getFast<modules::base::GridModule>();
    const auto crateCell = std::make_pair(crate->rawGridX, crate->rawGridY);

    // The hero steps right and the crate is pushed on.
    game_->player->movement->move(start.first + 1, start.second);
    seconds(0.5);
    crate->setPos(crateCell.first + 2, crateCell.second);
    ASSERT_NE(heroCell(), start);

    // A hazard kills the hero: its death animation, then the reload behind the fade.
    game_->player->kill();
    for (int i = 0; i < 300 && !game_->reloading; ++i) host_->run(1);
    ASSERT_TRUE(game_->reloading) << "the death animation ends in the scene's death";
    seconds(1.0);
    EXPECT_FALSE(game_->reloading);
    EXPECT_EQ(heroCell(), start) << "the hero is where the checkpoint saw it";
    const auto reloadedCrate = game_->guids.at(2)->getFast<modules::base::GridModule>();
    EXPECT_EQ(std::make_pair(reloadedCrate->rawGridX, reloadedCrate->rawGridY), crateCell);
    EXPECT_TRUE(game_->player->get_controllable()) << "the hero can move again";
    EXPECT_FALSE(game_->player->lockedBy("death"));

    // The reset key restarts the room: the hero on its start.
    game_->player->grid->setPos(10, 7);
    tap(KeyCodes::R);
    EXPECT_TRUE(game_->reloading);
    seconds(1.5);
    EXPECT_FALSE(game_->reloading);
    EXPECT_EQ(heroCell(), start);
}

TEST_F(RoomFlowTest, TheWorldMapShowsTheVisitedRoomsAndWarpsToTheSelectedOne) {
    const auto start = room("start"), hall = room("hall"), tower = room("tower");
    game_->loadMap(start);
    seconds(1.0);
    const auto startCell = heroCell();
    game_->transitRight();  // through the start room's door
    seconds(2.0);
    ASSERT_EQ(game_->activeMap, hall);
    ASSERT_TRUE(start->right && start->right->visited);

    // The map opens on the current room's page with the current room selected.
    tap(KeyCodes::M);
    host_->run(1);
    const auto map = scenes::MapMenu::i;
    ASSERT_EQ(main_->get_scene(), map);
    EXPECT_EQ(map->selected, hall);
    EXPECT_TRUE(onMap(start->nodeVisited)) << "a visited room";
    EXPECT_TRUE(onMap(tower->node)) << "a room not visited yet";
    EXPECT_FALSE(onMap(tower->nodeVisited));
    EXPECT_TRUE(onMap(start->right->stamp)) << "the link between them";
    EXPECT_FALSE(map->warp->visible) << "no warp device yet";
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), game_);

    // With the warp device: select the start room by key and warp there.
    Progress::memo.push_back(scenes::MapMenu::WARP_MEMO);
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), map);
    EXPECT_TRUE(map->warp->visible);
    host_->saveScreenshot("world_map.png");
    // The pointer over the warp button (12 x 13 at 44, 104): its hover picture, and its hint just
    // under it on the caption's yellow ground.
    constexpr int zoom = 3;
    EngineInput::mouseMove((44 + 6) * zoom + 1, (104 + 6) * zoom + 1);
    host_->run(2);
    EXPECT_TRUE(map->warpButton->hover->visible);
    EXPECT_FALSE(map->warpButton->idle->visible);
    ASSERT_TRUE(gui::shared::Hint::i);
    EXPECT_TRUE(gui::shared::Hint::i->visible);
    EXPECT_EQ(gui::shared::Hint::i->get_scene(), map.get());
    EXPECT_EQ(gui::shared::Hint::i->txt->textRaw, "WARP TO THE ROOM");
    host_->saveScreenshot("world_map_warp_hover.png");
    const auto& shot = host_->screenshot();
    const int hintTop = static_cast<int>(gui::shared::Hint::i->get_y());
    EXPECT_EQ(shot.getPixel32((44 + 6) * zoom + 1, (hintTop + 1) * zoom + 1) & 0xFFFFFF, 0xF9C021u)
        << "the caption's ground is drawn under the button";
    // The pointer leaves; the map is shut and opened again, in keyboard mode.
    EngineInput::mouseMove(1, 1);
    host_->run(1);
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), game_);
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), map);
    tap(KeyCodes::Left);
    EXPECT_EQ(map->selected, start);
    tap(KeyCodes::X);
    host_->run(1);
    EXPECT_EQ(main_->get_scene(), game_) << "the map closes";
    EXPECT_EQ(game_->activeMap, start);
    seconds(1.0);
    EXPECT_EQ(heroCell(), startCell) << "on the start room's start";

    // While the hero dies the warp is locked, and the warp action only closes the map.
    game_->player->kill();
    host_->run(2);
    ASSERT_TRUE(game_->player->get_dying());
    tap(KeyCodes::M);
    host_->run(1);
    ASSERT_EQ(main_->get_scene(), map);
    EXPECT_FALSE(map->warpButton->visible);
    tap(KeyCodes::Right);
    EXPECT_EQ(map->selected, hall);
    EXPECT_FALSE(map->warpButton->visible) << "locked for every room";
    map->onWarpClick();
    host_->run(1);
    EXPECT_EQ(main_->get_scene(), game_);
    EXPECT_EQ(game_->activeMap, start);
    seconds(2.0);
    EXPECT_FALSE(game_->reloading) << "the death runs its course";
    EXPECT_FALSE(game_->player->get_dying());
}

/// Where a text module's entity draws over the rest of the frame (the frame drawn with and
/// without it): how many window pixels it changes and the box around them.
struct Ink {
    int pixels = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

/// The ink of what `setVisible` shows, in window pixels divided by `scale`.
Ink inkWhile(Main& main, harness::HeadlessHost& host, const std::function<void(bool)>& setVisible, int scale = 1) {
    const auto draw = [&](bool visible) {
        setVisible(visible);
        main.render();
        return host.screenshot().getPixels();
    };
    const std::vector<std::uint32_t> without = draw(false);
    const std::vector<std::uint32_t> with = draw(true);
    const int width = host.screenshot().width();
    Ink ink;
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (with[i] == without[i]) continue;
        const int x = static_cast<int>(i) % width / scale, y = static_cast<int>(i) / width / scale;
        ++ink.pixels;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
    }
    return ink;
}

Ink inkOf(Main& main, harness::HeadlessHost& host, objects::ModularEntity& entity) {
    return inkWhile(main, host, [&](bool visible) { entity.visible = visible; });
}

TEST_F(RoomFlowTest, ARestartShowsTheWorkshopBoardsTextOnceInEveryLanguage) {
    for (const char* locale : {"en-US", "ru-RU", "zh-CN"}) {
        SCOPED_TRACE(locale);
        LocaleImpl::change(locale);
        game_->loadMap(room("works"));
        seconds(3.0);  // the reveal of the board's lines
        const auto boards = game_->getModules<modules::visuals::TextModule>();
        ASSERT_EQ(boards.size(), 1u);
        const auto& board = boards.front();
        ASSERT_FALSE(board->smoothText.has_value()) << "the reveal is over";
        const std::string shown = board->txt->textRaw;
        const std::size_t lines = board->txt->textFormatted.size();
        ASSERT_GE(lines, 2u);
        const auto ink = inkOf(*main_, *host_, *board->parent);
        ASSERT_GT(ink.pixels, 0);

        for (int restart = 1; restart <= 2; ++restart) {
            tap(KeyCodes::R);
            ASSERT_TRUE(game_->reloading);
            seconds(3.0);
            ASSERT_FALSE(game_->reloading);
            EXPECT_EQ(board->txt->textRaw, shown) << "restart " << restart;
            EXPECT_EQ(board->txt->textFormatted.size(), lines) << "restart " << restart;
            // The text is drawn over the room (a glyph pixel may match what lies under it): the
            // same box and nearly the same pixels as on entering.
            const Ink again = inkOf(*main_, *host_, *board->parent);
            EXPECT_EQ(std::make_tuple(again.left, again.top, again.right, again.bottom),
                      std::make_tuple(ink.left, ink.top, ink.right, ink.bottom))
                << "restart " << restart << ": the board's text covers another box";
            EXPECT_NEAR(again.pixels, ink.pixels, ink.pixels / 20) << "restart " << restart;
        }
        host_->saveScreenshot(std::string("works_restarted_") + locale + ".png");
    }
    LocaleImpl::change("en-US");
}

TEST_F(RoomFlowTest, NoDecorationLiesOnTheTextOfARoomsBoard) {
    // Every room, in every language: the box around a board's text once its lines are revealed,
    // and the boxes a decoration covers over its float (a turn of 5 s, seen every 0.25 s).
    const auto overlap = [](const Ink& a, const Ink& b) {
        return a.pixels > 0 && b.pixels > 0 && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
               b.top <= a.bottom;
    };
    const auto box = [](const Ink& ink) {
        return std::to_string(ink.left) + "," + std::to_string(ink.top) + " - " + std::to_string(ink.right) + "," +
               std::to_string(ink.bottom);
    };
    int boardsSeen = 0;
    for (const char* locale : {"en-US", "ru-RU", "zh-CN"}) {
        SCOPED_TRACE(locale);
        LocaleImpl::change(locale);
        for (const auto& [name, node] : scenes::MapMenu::index.entries()) {
            SCOPED_TRACE(name);
            game_->loadMap(node.as<scenes::MapNode>());
            seconds(3.0);  // the reveal of a board's lines
            const auto boards = game_->getModules<modules::visuals::TextModule>();
            const auto decorations = game_->getModules<modules::visuals::Decoration>();
            if (boards.empty() || decorations.empty()) continue;
            std::vector<Ink> texts;
            for (const auto& board : boards) texts.push_back(inkOf(*main_, *host_, *board->parent));
            boardsSeen += static_cast<int>(texts.size());
            std::vector<Ink> covered(decorations.size());
            for (int step = 0; step < 20; ++step, seconds(0.25))
                for (std::size_t d = 0; d < decorations.size(); ++d) {
                    const Ink drawn = inkOf(*main_, *host_, *decorations[d]->parent);
                    Ink& all = covered[d];
                    all.pixels += drawn.pixels;
                    all.left = std::min(all.left, drawn.left);
                    all.top = std::min(all.top, drawn.top);
                    all.right = std::max(all.right, drawn.right);
                    all.bottom = std::max(all.bottom, drawn.bottom);
                }
            for (const Ink& decoration : covered)
                for (const Ink& text : texts)
                    EXPECT_FALSE(overlap(decoration, text))
                        << "a decoration over " << box(decoration) << " lies on a board's text at " << box(text);
        }
    }
    EXPECT_GT(boardsSeen, 0) << "no room shows a board beside a decoration";
    LocaleImpl::change("en-US");
}

/// Where one graphic draws over the rest of the frame, in logical pixels.
Ink logicalInkOf(Main& main, harness::HeadlessHost& host, render::SizedGraphic& graphic) {
    return inkWhile(main, host, [&](bool visible) { graphic.visible = visible; }, host.screenshot().width() / 256);
}

TEST_F(RoomFlowTest, APromptsMarkAndAPedestalsArrowBobJustUnderThePictureTheyPointAt) {
    // The start room's locked door, reached by keys, asks for its key; the tower's lamp post, with
    // the hero on it, shows the artefact it wants. In each, the small caret is drawn one pixel in from the
    // object's left edge, between 12 and 10 pixels above its top, just under the picture.
    struct Case {
        const char* room;
        std::pair<int, int> from, to;
        int key;
    };
    for (const Case& c : {Case{"start", {3, 7}, {1, 7}, KeyCodes::Left}, Case{"tower", {11, 7}, {12, 7}, KeyCodes::Right}}) {
        SCOPED_TRACE(c.room);
        game_->loadMap(room(c.room));
        seconds(1.0);
        game_->player->grid->setPos(c.from.first, c.from.second);
        seconds(0.3);
        EngineInput::keyDown(c.key);
        for (int i = 0; i < 240 && heroCell() != c.to; ++i) host_->run(1);
        EngineInput::keyUp(c.key);
        seconds(1.0);
        ASSERT_EQ(heroCell(), c.to);

        // The caret and the picture it points at, as the prompt or the pedestal holds them.
        std::shared_ptr<render::SizedGraphic> caret, picture;
        double objectX = 0, objectY = 0;
        std::vector<std::shared_ptr<modules::visuals::InteractionVisualModule>> prompts =
            game_->getModules<modules::visuals::InteractionVisualModule>();
        for (const auto& door : game_->getModules<modules::levelBridges::Door>()) prompts.push_back(door->activator);
        for (const auto& prompt : prompts) {
            const auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
            if (!list || !list->visible || list->get_graphics().size() != 2) continue;
            caret = list->get_graphics()[0];
            picture = list->get_graphics()[1];
            objectX = prompt->renderEnt->get_x();
            objectY = prompt->renderEnt->get_y();
        }
        for (const auto& pedestal : game_->getModules<modules::interactive::ArtefactSlot>()) {
            if (!pedestal->arrow || !pedestal->arrow->visible) continue;
            caret = pedestal->arrow;
            picture = pedestal->icon;
            objectX = pedestal->parent->get_x();
            objectY = pedestal->parent->get_y();
        }
        ASSERT_TRUE(caret && picture) << "no prompt with a mark is shown";
        const int left = static_cast<int>(objectX), top = static_cast<int>(objectY);

        // Seen over two turns of the bobbing (0.48 s each).
        std::set<int> caretRows;
        for (int step = 0; step < 32; ++step, host_->run(2)) {
            SCOPED_TRACE(step);
            const Ink mark = logicalInkOf(*main_, *host_, *caret);
            const Ink shown = logicalInkOf(*main_, *host_, *picture);
            ASSERT_EQ(mark.right - mark.left + 1, 5) << "the caret is drawn whole";
            ASSERT_EQ(mark.bottom - mark.top + 1, 3);
            ASSERT_GT(shown.pixels, 0);
            EXPECT_EQ(mark.left, left + 1) << "the caret stands one pixel in from the object's left edge";
            EXPECT_GE(mark.top, top - 12);
            EXPECT_LE(mark.top, top - 10);
            EXPECT_GT(mark.top, shown.bottom) << "the caret is under the picture";
            // The two bob out of step, and a picture's ink may end above its frame.
            EXPECT_LE(mark.top - shown.bottom, 8) << "the caret is just under the picture";
            EXPECT_TRUE(mark.left <= shown.right && shown.left <= mark.right) << "the caret is under the picture";
            caretRows.insert(mark.top - top);
        }
        EXPECT_EQ(caretRows, (std::set<int>{-12, -11, -10})) << "the caret bobs over three rows";
        host_->saveScreenshot(std::string("caret_") + c.room + ".png");
    }
}

TEST_F(RoomFlowTest, FromBeyondTheHallsRingTheHeroWalksWestToTheFirstRoom) {
    // The station's ring sets the hero down in the hall east of the hall's ring, the side of the
    // tower's ladder and the cellar's door. Holding the left key there must lead home through the
    // hall's left door, not onto the ring and back to the station.
    game_->loadMap(room("station"));
    seconds(1.0);
    game_->player->grid->setPos(12, 7);
    seconds(0.3);
    std::vector<std::string> rooms;
    EngineInput::keyDown(KeyCodes::Left);
    for (int i = 0; i < 60 * 30 && game_->activeMap != room("start"); ++i) {
        host_->run(1);
        if (rooms.empty() || rooms.back() != game_->activeMap->name) rooms.push_back(game_->activeMap->name);
    }
    EngineInput::keyUp(KeyCodes::Left);
    seconds(1.0);
    EXPECT_EQ(rooms, (std::vector<std::string>{"station", "hall", "start"}));
}

}  // namespace
