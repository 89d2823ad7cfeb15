// The world-map screen: the page of the current room, the marks and link pictures it draws, the
// selection by keys and by the pointer across pages, and the warp to the selected room.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include "platform/engine/EngineGlobals.hpp"
#include <memory>
#include <string>
#include <vector>

#include "GameRoomFixture.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/gui/shared/TextButton.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Progress.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using namespace roomflow;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;
using scenes::MapLink;
using scenes::MapMenu;
using scenes::MapNode;

// Sixteen GROUND cells across one row. With row 8 this gives each room a floor under the player
// object that place() puts at pixel (32, 112).
std::vector<std::tuple<int, int, int>> mapFloorRow(int row) {
    std::vector<std::tuple<int, int, int>> cells;
    for (int c = 0; c < 16; ++c) cells.emplace_back(c, row, GROUND);
    return cells;
}

// Page (0, 0):  - - - D -      page (1, 0):  - - - - -
//               - - - A B -->                C - - - -
// A and B are linked on the page, B and C across the page border. A and B are visited, D and C
// are not.
class MapMenuTest : public GameRoomTest {
protected:
    void SetUp() override {
        GameRoomTest::SetUp();
        // A controller is created only if the fixture did not already make one, and
        // GuiController::i is pointed at it below.
        if (!main->gui) main->gui = std::make_shared<gui::GuiController>();
        // Without the controller's click pools a click plays the one effect the test records.
        utils::SoundUtil::sfxCache.clear();
        gui::GuiController::i = main->gui.get();
        for (const auto& [group, key] : std::vector<std::pair<const char*, int>>{
                 {"left", KeyCodes::Left}, {"right", KeyCodes::Right}, {"up", KeyCodes::Up}, {"down", KeyCodes::Down},
                 {"jump", KeyCodes::X}, {"back", KeyCodes::Escape}, {"map", KeyCodes::M}})
            EngineInput::define(group, {key});
        // The image index is saved here and restored in TearDown, because registerPicture adds
        // names to it.
        savedIndex = utils::ImageUtil::index;
        sheet = std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(64, 64));
        int n = 0;
        for (const char* name :
             {"assets/gui/map/node.png", "assets/gui/map/node_visited.png", "assets/gui/map/node_active.png",
              "assets/gui/map/connection_h.png", "assets/gui/map/connection_h_visited.png",
              "assets/gui/map/prev_page.png", "assets/gui/map/prev_page_visited.gif", "assets/gui/map/next_page.png",
              "assets/gui/map/next_page_visited.gif", "assets/gui/map/unknown.gif", "assets/gui/map/warp.png",
              "assets/gui/map/warp_locked.png", "assets/gui/artefacts/selection.gif", "preview/a"}) {
            // Each name gets its own 8×8 cell of the 64×64 sheet, so look() can tell the pictures
            // apart. For example, n = 9 gives x = 9 % 8 · 8 = 8 and y = 9 / 8 · 8 = 8.
            pictures[name] = roomtest::region(sheet, (n % 8) * 8, (n / 8) * 8, 8, 8);
            roomtest::registerPicture(name, pictures[name]);
            ++n;
        }
        // Arguments are name, number, x, y, page, visited. This gives A at (3, 1) and B at (4, 1)
        // on page 0, C at (0, 1) on page 1 and D at (3, 0) on page 0, as drawn above.
        a = place("a", 1, 3, 1, 0, true);
        b = place("b", 2, 4, 1, 0, true);
        c = place("c", 3, 0, 1, 1, false);
        d = place("d", 4, 3, 0, 0, false);
        // Only A and D get a preview picture; D, never visited, is expected to show the unknown
        // picture instead.
        a->preview = utils::ImageUtil::sprite("preview/a");
        d->preview = utils::ImageUtil::sprite("preview/a");
        ab = std::make_shared<MapLink>(a, b, Boot::horizontalLink(*a, true));
        // Both rooms hold the same link, which is why the drawn list is checked to hold each
        // link's stamp only once.
        a->right = b->left = ab;
        bc = std::make_shared<MapLink>(b, c, Boot::pageArrowRight(*b));
        b->right = c->left = bc;

        // Created only after every room has been inserted and linked.
        screen = MapMenu::create();
        savedPlayer = modules::visuals::SfxModule::playSound;
        // Records the path of each sound given as an EngineSound. Other values are ignored, and so
        // is the second argument.
        modules::visuals::SfxModule::playSound = [this](const platform::core::Value& sound, double) {
            if (const auto s = sound.as<platform::engine::EngineSound>()) played.push_back(s->path);
        };
        // Without WARP_MEMO the warp device counts as not owned; tests that need it push the memo
        // themselves.
        Progress::memo.clear();
    }
    void TearDown() override {
        modules::visuals::SfxModule::playSound = savedPlayer;
        Progress::memo.clear();
        MapMenu::i.reset();
        screen.reset();
        gui::MenuBar::_inst = nullptr;
        // Each room's link pointers are cleared before the room list and the links are dropped.
        for (const auto& node : rooms) node->left = node->right = nullptr;
        MapMenu::index.clear();
        MapMenu::regions.clear();
        utils::ImageUtil::index = savedIndex;
        GameRoomTest::TearDown();
    }

    std::shared_ptr<MapNode> place(const std::string& name, int number, int x, int y, int px, bool visited) {
        auto node = room(name, roomMap({tileLayer("ground", mapFloorRow(8)), objectLayer("o", {tileObject(1, PLAYER, 32, 112)})}));
        // index is the number shown in mapIndex, px the page and x/y the cell on that page.
        node->index = number;
        node->px = px;
        node->x = x;
        node->y = y;
        node->node = utils::ImageUtil::stamp("assets/gui/map/node.png");
        node->nodeVisited = utils::ImageUtil::stamp("assets/gui/map/node_visited.png");
        node->visited = visited;
        Boot::insert(node);
        rooms.push_back(node);
        return node;
    }
    /// The hero is in the room; the map opens.
    void open(const std::shared_ptr<MapNode>& current) {
        // The game loads the room and runs a frame before the map scene is set, and the map gets
        // one frame of its own. The sound record is then cleared, so only sounds from the test's
        // own steps are counted.
        game->loadMap(current);
        frame();
        main->set_scene(screen);
        frame();
        played.clear();
    }
    std::vector<std::shared_ptr<render::SizedGraphic>> drawn() const {
        const auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(screen->connection->get_graphic());
        // An empty vector when the connection entity's graphic is not a graphics list, so isDrawn
        // then finds nothing.
        return list ? list->get_graphics() : std::vector<std::shared_ptr<render::SizedGraphic>>{};
    }
    bool isDrawn(const std::shared_ptr<render::SizedGraphic>& g) const {
        const auto list = drawn();
        return std::find(list.begin(), list.end(), g) != list.end();
    }
    std::shared_ptr<platform::engine::TextureRegion> look(const MapLink& link) const { return link.stamp->player->region; }
    // Columns −1 and 5 lie just off the page; they are the boxes of the left and right page
    // arrows.
    gui::ISelectable* box(int column, int row) const { return screen->boxAt(column, row).get(); }
    static gui::ISelectable* focus() { return gui::GuiController::i->hover; }
    /// The elements the focus can reach, in no particular order.
    /// The reachable elements of the screen itself, without the tab bar's tabs and back button
    /// (which every page offers).
    std::set<gui::ISelectable*> reachable() const {
        // The tab bar's tabs and back button are collected first and then filtered out of the
        // controller's active list.
        std::set<gui::ISelectable*> bar;
        for (const auto& tab : screen->menuBar->buttonList) bar.insert(tab->button.get());
        bar.insert(screen->menuBar->back->button.get());
        std::set<gui::ISelectable*> out;
        for (const auto& entry : gui::GuiController::i->activeOrdered())
            if (!bar.contains(entry.element)) out.insert(entry.element);
        return out;
    }
    /// Whether the tab bar's tabs and back button are all reachable.
    bool barReachable() const {
        std::set<gui::ISelectable*> all;
        for (const auto& entry : gui::GuiController::i->activeOrdered()) all.insert(entry.element);
        for (const auto& tab : screen->menuBar->buttonList)
            if (!all.contains(tab->button.get())) return false;
        return all.contains(screen->menuBar->back->button.get());
    }
    void press(int key) {
        // Down and up each get their own frame, so the press is seen in one frame and the release
        // in the next, and two presses in a row count as two.
        EngineInput::keyDown(key);
        frame();
        EngineInput::keyUp(key);
        frame();
    }
    void clickOn(gui::ISelectable* target) {
        const auto rect = target->hitbox();
        // Window pixels: the logical point scaled by the screen's zoom, past the engine's offset.
        const auto& screen = platform::engine::EngineGlobals::screen();
        const auto* engine = platform::engine::EngineGlobals::engine;
        // Aims 2 pixels inside the hitbox's top-left corner. For example, a hitbox at x 100 with
        // full scale 2 and an engine offset of 10 gives a window x of 102 · 2 + 10 = 214.
        EngineInput::mouseMove((rect->x + 2) * screen.get_fullScaleX() + (engine ? engine->x : 0),
                               (rect->y + 2) * screen.get_fullScaleY() + (engine ? engine->y : 0));
        // The move gets a frame of its own before the button goes down, so the hover is on the
        // target when the press arrives.
        frame();
        EngineInput::mouseDown(0);
        frame();
        EngineInput::mouseUp(0);
        frame();
    }
    int clicks() const {
        // Counts recorded sounds whose path contains "/click", whatever else the path holds.
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [](const std::string& p) { return p.find("/click") != std::string::npos; }));
    }
    std::pair<double, double> cursor() const {
        // (0, 0) when there is no selection graphic.
        return {screen->selection ? screen->selection->x : 0, screen->selection ? screen->selection->y : 0};
    }

public:
    // Public so the test bodies' case tables can take member pointers such as &MapMenuTest::a.
    utils::StringHashMap<utils::SharedFrames> savedIndex;
    std::shared_ptr<platform::engine::AtlasTexture> sheet;
    std::map<std::string, std::shared_ptr<platform::engine::TextureRegion>> pictures;
    std::vector<std::shared_ptr<MapNode>> rooms;
    std::shared_ptr<MapNode> a, b, c, d;
    std::shared_ptr<MapLink> ab, bc;
    std::shared_ptr<MapMenu> screen;
    std::vector<std::string> played;
    modules::visuals::SfxModule::SoundPlayer savedPlayer;
};

TEST_F(MapMenuTest, OpeningShowsTheCurrentRoomsPageWithTheRoomSelected) {
    open(b);
    EXPECT_EQ(screen->selected, b);
    EXPECT_EQ(screen->mapIndex->textRaw, "2");
    EXPECT_EQ(screen->mapIndex->defaultFont, "digits_green") << "a visited room's number is green";
    EXPECT_EQ(focus(), box(4, 1));
    EXPECT_FALSE(main->gui->mouseMode) << "the map opens in keyboard mode";
    // The cursor sits at (30 · column + 93, 30 · row + 47); for B at (4, 1) that is (213, 77).
    EXPECT_EQ(cursor(), std::make_pair(30.0 * 4 + 93, 30.0 * 1 + 47));
    // The current-room marker on B's cell.
    EXPECT_EQ(screen->activeMapImg->x, 30 * 4 + 98);
    EXPECT_EQ(screen->activeMapImg->y, 30 * 1 + 52);
    EXPECT_TRUE(screen->activeMapImg->visible);
    EXPECT_TRUE(isDrawn(screen->activeMapImg));
    // The marks: A visited, D not; B is under the marker; C is on the other page.
    EXPECT_TRUE(isDrawn(a->nodeVisited));
    EXPECT_FALSE(isDrawn(a->node));
    EXPECT_TRUE(isDrawn(d->node));
    EXPECT_FALSE(isDrawn(d->nodeVisited));
    EXPECT_FALSE(isDrawn(c->node));
    EXPECT_FALSE(isDrawn(c->nodeVisited));
    // Each link once, though both its rooms hold it; the one leaving the page as the right arrow.
    const auto list = drawn();
    EXPECT_EQ(std::count(list.begin(), list.end(), ab->stamp), 1);
    EXPECT_TRUE(isDrawn(bc->stamp));
    // Seen from the page it leaves, the right arrow stands at x 230.
    EXPECT_EQ(bc->stamp->x, 230);
    EXPECT_EQ(look(*bc), pictures["assets/gui/map/next_page.png"]);
    // Only the rooms' boxes and the arrow where a link leaves can take the focus.
    EXPECT_EQ(reachable(), (std::set<gui::ISelectable*>{box(3, 0), box(3, 1), box(4, 1), box(5, 1)}));
    EXPECT_TRUE(barReachable()) << "the tab bar and its back button join the screen";
    // Without the warp device there is no warp at all.
    EXPECT_FALSE(screen->warp->visible);
    EXPECT_FALSE(screen->warpButton->visible);
    // The lock picture is never shown together with a warp button.
    EXPECT_FALSE(screen->warpLock->visible && screen->warpButton->visible);
}

TEST_F(MapMenuTest, OpeningBeforeTheFirstRoomShowsNoPageAndSelectsNothing) {
    // The warp device is owned, but no room was ever loaded, so the warp button is the only
    // element left to focus.
    Progress::memo.push_back(MapMenu::WARP_MEMO);
    main->set_scene(screen);
    frame();
    EXPECT_EQ(screen->selected, nullptr);
    EXPECT_EQ(reachable(), (std::set<gui::ISelectable*>{screen->warpButton->button.get()})) << "no room's box";
    screen->onWarpClick();
    frame();
    // The warp still closes the map, but with no selected room the game ends up with no active
    // map.
    EXPECT_EQ(main->get_scene(), game);
    EXPECT_EQ(game->activeMap, nullptr);
}

TEST_F(MapMenuTest, TheWarpButtonIsAnImageButtonWithItsHintHoverPictureAndHotkey) {
    Progress::memo.push_back(MapMenu::WARP_MEMO);
    open(b);
    const auto& warp = *screen->warpButton;
    ASSERT_TRUE(warp.visible);
    EXPECT_EQ(warp.get_layer(), 2);
    const auto& hit = *warp.button->rect;
    // The button's hitbox is 12×13 at (44, 104).
    EXPECT_EQ(std::make_tuple(hit.x, hit.y, hit.width, hit.height), std::make_tuple(44.0, 104.0, 12.0, 13.0));
    EXPECT_EQ(warp.hintKey, "#MAP_WARP_HINT");
    EXPECT_EQ(warp.hotkey, "jump");
    EXPECT_FALSE(warp.button->linkable) << "the focus reaches it only by the pointer or its hotkey";
    // The focus on it: the hover picture and the hint under it; the focus away: the idle picture.
    main->gui->select(warp.button.get());
    EXPECT_TRUE(warp.hover->visible);
    EXPECT_FALSE(warp.idle->visible);
    ASSERT_TRUE(gui::shared::Hint::i);
    EXPECT_TRUE(gui::shared::Hint::i->visible);
    std::string hint = LocaleImpl::get("#MAP_WARP_HINT");
    // The hint shows the localized string in upper case, so the expected text is upper-cased byte
    // by byte with the C locale's toupper.
    for (char& ch : hint) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(gui::shared::Hint::i->txt->textRaw, hint);
    // Moving the focus to a room's box brings back the idle picture and hides the hint.
    main->gui->select(box(4, 1));
    EXPECT_FALSE(warp.hover->visible);
    EXPECT_FALSE(gui::shared::Hint::i->visible);
}

TEST_F(MapMenuTest, AnArtefactRoomShowsItsPictureInsteadOfTheMarker) {
    b->artefact = true;
    open(b);
    EXPECT_FALSE(screen->activeMapImg->visible);
    // The artefact room's own visited mark is drawn where the marker would have been.
    EXPECT_TRUE(isDrawn(b->nodeVisited));
}

// A link's picture follows whether the hero went through it and from which page it is seen.
TEST_F(MapMenuTest, LinkPicturesShowTheVisitsAndTheSideOfThePage) {
    struct Case {
        const char* what;
        bool visited;
        // Member pointers pick the viewing room and the link from the fixture for each case.
        std::shared_ptr<MapNode> MapMenuTest::*from;
        std::shared_ptr<MapLink> MapMenuTest::*link;
        const char* picture;
        double x;
    };
    const Case cases[] = {
        {"connector", false, &MapMenuTest::a, &MapMenuTest::ab, "assets/gui/map/connection_h.png", 111 + 30 * 3},
        {"connector gone through", true, &MapMenuTest::a, &MapMenuTest::ab, "assets/gui/map/connection_h_visited.png",
         111 + 30 * 3},
        {"arrow to the next page", false, &MapMenuTest::b, &MapMenuTest::bc, "assets/gui/map/next_page.png", 230},
        {"arrow gone through", true, &MapMenuTest::b, &MapMenuTest::bc, "assets/gui/map/next_page_visited.gif", 230},
        {"seen from the next page", true, &MapMenuTest::c, &MapMenuTest::bc, "assets/gui/map/prev_page_visited.gif", 84},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MapLink& link = *(this->*k.link);
        link.visited = k.visited;
        // The picture and position come from the room given as the viewpoint, not from the link
        // alone.
        screen->updateLink(this->*k.from, link);
        EXPECT_EQ(look(link), pictures[k.picture]);
        EXPECT_EQ(link.stamp->x, k.x);
    }
}

TEST_F(MapMenuTest, KeysMoveTheSelectionAlongTheRoomsAndAcrossPages) {
    open(b);
    press(KeyCodes::Left);
    EXPECT_EQ(screen->selected, a);
    // A at (3, 1): (30 · 3 + 93, 30 + 47) = (183, 77).
    EXPECT_EQ(cursor(), std::make_pair(30.0 * 3 + 93, 30.0 * 1 + 47));
    EXPECT_EQ(clicks(), 1) << "a key move selects with the click sound";
    press(KeyCodes::Up);
    EXPECT_EQ(screen->selected, d);
    EXPECT_EQ(screen->mapIndex->textRaw, "4");
    EXPECT_EQ(screen->mapIndex->defaultFont, "digits_red");
    // D is not visited, so it shows red digits and the unknown picture.
    EXPECT_EQ(screen->previewEnt->get_graphic(), screen->unknown) << "a room not visited shows no preview";
    press(KeyCodes::Left);
    EXPECT_EQ(screen->selected, d) << "no room to the left";
    // The focus stays on D's box.
    EXPECT_EQ(focus(), box(3, 0));
    press(KeyCodes::Down);
    EXPECT_EQ(screen->previewEnt->get_graphic(), a->preview) << "a visited room shows its preview";
    press(KeyCodes::Right);
    EXPECT_EQ(screen->selected, b);
    press(KeyCodes::Right);
    // Right from B first reaches the arrow box at (5, 1) and goes on to C's box at (0, 1), in the
    // same row of the next page.
    EXPECT_EQ(focus(), box(0, 1)) << "through the arrow box onto C's box";
    EXPECT_EQ(screen->selected, c) << "the next page, the room in its first column of the same row";
    EXPECT_TRUE(isDrawn(c->node));
    EXPECT_FALSE(isDrawn(a->nodeVisited)) << "the page changed";
    EXPECT_EQ(bc->stamp->x, 84) << "the link now seen from the right-hand page";
    // Back through the left arrow to the first page's last column.
    press(KeyCodes::Left);
    EXPECT_EQ(screen->selected, b);
    EXPECT_TRUE(isDrawn(a->nodeVisited));
}

TEST_F(MapMenuTest, AFocusFromElsewhereStepsFromTheSelectedRoom) {
    open(b);
    auto* gui = main->gui.get();
    gui->selectionVector = utils::structs::Direction::Left;
    // With a key direction set, the move starts from the selected room, not from the cell passed
    // in: Left from B gives A even though (0, 2) is far away.
    screen->keyboardSelect(0, 2);  // far from B
    EXPECT_EQ(screen->selected, a);
    gui->selectionVector = utils::structs::Direction::Down;
    screen->keyboardSelect(0, 0);
    EXPECT_EQ(screen->selected, a) << "no room below A: nothing happens";
    // In mouse mode, or without a key move, the focus only goes back to the selection.
    gui->selectionVector.reset();
    // With no key direction, focusing D's box changes nothing: the focus goes back to the selected
    // room's box, A at (3, 1).
    gui->select(box(3, 0));
    EXPECT_EQ(screen->selected, a);
    EXPECT_EQ(focus(), box(3, 1));
}

TEST_F(MapMenuTest, ClicksSelectSilentlyAndTurnPagesThroughTheArrows) {
    open(b);
    // D's box, one row up; the pointer puts the controller into mouse mode.
    clickOn(box(3, 0));
    EXPECT_EQ(screen->selected, d);
    EXPECT_TRUE(main->gui->mouseMode);
    clickOn(box(2, 1));
    EXPECT_EQ(screen->selected, d) << "an empty cell cannot be clicked";
    // The right arrow box turns to page 1 and selects C.
    clickOn(box(5, 1));
    EXPECT_EQ(screen->selected, c);
    EXPECT_TRUE(isDrawn(c->node));
    // The left arrow box on page 1 does not keep C's row: it returns to the current room's page
    // with B selected.
    clickOn(box(-1, 1));
    EXPECT_EQ(screen->selected, b) << "the current room's page again, with the current room selected";
}

// The warp: to the selected room once it was visited, with the warp device owned.
TEST_F(MapMenuTest, TheWarpSendsTheHeroToTheSelectedRoomAndClosesTheMap) {
    struct Case {
        const char* what;
        bool device;
        std::shared_ptr<MapNode> MapMenuTest::*target;
        bool keyboard;
        bool warps;
    };
    const Case cases[] = {
        {"a visited room, by the warp button", true, &MapMenuTest::a, false, true},
        {"a visited room, by the confirm key on its box", true, &MapMenuTest::a, true, true},
        {"a room never visited", true, &MapMenuTest::d, false, false},
        {"without the warp device", false, &MapMenuTest::a, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The memo is reset and the map reopened on B in each case, so the warp device and the
        // selection do not carry over between cases.
        Progress::memo.clear();
        if (k.device) Progress::memo.push_back(MapMenu::WARP_MEMO);
        open(b);
        ASSERT_EQ(main->get_scene(), screen);
        EXPECT_EQ(screen->warp->visible, k.device);
        EXPECT_EQ(screen->warpButton->visible, k.device) << "the current room can be warped to";
        const auto target = this->*k.target;
        if (k.keyboard) {
            // In the keyboard cases the target is A, one Left from B.
            press(target == a ? KeyCodes::Left : KeyCodes::Up);
        } else {
            // Clicking the target's own cell works because every target here is on B's page.
            clickOn(box(target->x, target->y));
        }
        ASSERT_EQ(screen->selected, target);
        if (k.device) {
            // The warp button shows only for a visited target, and the text picks the enabled or
            // disabled string the same way.
            EXPECT_EQ(screen->warpButton->visible, target->visited);
            EXPECT_EQ(screen->warp->textRaw, LocaleImpl::get(target->visited ? "#MAP_WARP_ENABLED" : "#MAP_WARP_DISABLED"));
        }
        // The confirm key ("jump"): the warp button's hotkey, or the click of the focused box.
        press(KeyCodes::X);
        // An extra frame lets the map finish closing before the scene is checked.
        frame();
        EXPECT_EQ(main->get_scene(), game) << "the map closes";
        // Without a warp the hero stays in B. The warp sound is played exactly once only when the
        // warp happens.
        EXPECT_EQ(game->activeMap, k.warps ? target : b);
        EXPECT_EQ(std::count(played.begin(), played.end(), "assets/sfx/p3/warp_map.ogg"), k.warps ? 1 : 0);
        if (k.warps) {
            // The player object placed at pixel (32, 112) is expected at cell (2, 7).
            EXPECT_EQ(heroCell(), std::make_pair(2, 7)) << "on the room's start";
        }
        // A second of game time passes before the next case reopens the map.
        advance(1.0);
    }
}

TEST_F(MapMenuTest, TheScreenReadsNoKeysOfItsOwn) {
    open(b);
    // With the controller held, neither the buttons nor the tab bar act on keys.
    gui::GuiController::i->doUpdate = false;
    press(KeyCodes::Escape);
    press(KeyCodes::M);
    EXPECT_EQ(main->get_scene(), screen);
    gui::GuiController::i->doUpdate = true;
}

}  // namespace
