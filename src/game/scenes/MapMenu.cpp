/*
 * Runs the world map screen: pages of 5 x 3 room cells, page arrows at the grid's edges, a preview
 * and an index number for the selected room, and a warp to it. create stores the new screen in i
 * and builds its boxes and pictures, and begin shows the page of the game's active room.
 * displayPage redraws a page's room marks and links into a fresh graphic list and gathers the
 * focusable boxes again. Focus moves and clicks reach keyboardSelect and mouseSelect, which turn
 * pages through turnPage when the target lies past the grid and then select the room that mapAt
 * finds. onWarpClick warps the game to the selected room and returns to the game scene.
 */
#include "game/scenes/MapMenu.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/gui/shared/TextButton.hpp"
#include "game/gui/MenuBar.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineSound.hpp"

PM_REGISTER_CLASS(scenes::MapMenu, "scenes.MapMenu", scenes::MenuScene) {
    using T = scenes::MapMenu;
    using platform::core::Arguments;
    using platform::core::Value;
    c.staticMethod("mapAt", &T::mapAt);
    // fromLink takes (room, link) and throws when the link is missing; updateLink below does
    // nothing without one instead.
    c.staticMethod("fromLink", [](const Arguments& a) -> Value {
        const auto link = a.get<std::shared_ptr<scenes::MapLink>>(1);
        if (!link) throw platform::core::Error("MapMenu.fromLink: no link given");
        return Value(T::fromLink(a.get<std::shared_ptr<scenes::MapNode>>(0), *link));
    });
    c.staticField("i", [] { return Value(T::i); });
    c.field("unknown", &T::unknown);
    c.requiredField("previewEnt", &T::previewEnt);
    c.requiredField("warpButton", &T::warpButton);
    c.requiredField("warpLock", &T::warpLock);
    c.requiredField("mapIndex", &T::mapIndex);
    c.requiredField("areaName", &T::areaName);
    c.requiredField("areaNameShadow", &T::areaNameShadow);
    c.requiredField("connection", &T::connection);
    c.requiredField("activeMapImg", &T::activeMapImg);
    c.requiredField("selectionButtons", &T::selectionButtons);
    c.property("arrowButtons", &T::get_arrowButtons);
    c.field("menuBar", &T::menuBar);
    c.requiredField("selection", &T::selection);
    c.field("selected", &T::selected);
    c.requiredField("warp", &T::warp);
    c.requiredField("warpShadow", &T::warpShadow);
    c.field("sfx", &T::sfx);
    c.method("displayPage", [](T& self, const Arguments& a) -> Value {
        // Script calls default keepFocus to false here, and select's sound to true.
        self.displayPage(a.get<int>(0), a.get<int>(1), a.get<bool>(2, false));
        return {};
    });
    c.method("select", [](T& self, const Arguments& a) -> Value {
        self.select(a.get<std::shared_ptr<scenes::MapNode>>(0), a.get<bool>(1, true));
        return {};
    });
    c.method("setWarpState", &T::setWarpState);
    c.method("updateLink", [](T& self, const Arguments& a) -> Value {
        const auto link = a.get<std::shared_ptr<scenes::MapLink>>(1);
        if (link) self.updateLink(a.get<std::shared_ptr<scenes::MapNode>>(0), *link);
        return {};
    });
    c.method("keyboardSelect", &T::keyboardSelect);
    c.method("mouseSelect", &T::mouseSelect);
    c.method("onWarpClick", &T::onWarpClick);
}

namespace scenes {

using gui::components::SimpleBox;
using platform::engine::EngineEntity;
using utils::structs::Direction;

namespace {

constexpr int COLUMNS = MapEntry::COLUMNS;
constexpr int ROWS = MapEntry::ROWS;

/// Colours of the texts and their shadows (0xRRGGBB).
constexpr int AREA_COLOUR = 0xE48F4D;
constexpr int WARP_COLOUR = 0x478445;
constexpr int SHADOW_COLOUR = 0x183A52;

/// The warp button's place and hit box.
constexpr double WARP_X = 44, WARP_Y = 104;
constexpr int WARP_W = 12, WARP_H = 13;

// Returns the focus controller, or null when there is none; every caller checks the result.
gui::GuiController* controller() { return gui::GuiController::i; }

// A linear search of Progress::memo for the exact entry.
bool hasMemo(const std::string& memo) {
    return std::find(Progress::memo.begin(), Progress::memo.end(), memo) != Progress::memo.end();
}

// Null when the atlas lacks the picture.
std::shared_ptr<render::ExtSprite> spriteIfAny(const std::string& name, int x = 0, int y = 0) {
    return utils::ImageUtil::hasImage(name) ? utils::ImageUtil::sprite(name, x, y) : nullptr;
}

std::shared_ptr<render::ExtStamp> stampIfAny(const std::string& name, int x = 0, int y = 0) {
    return utils::ImageUtil::hasImage(name) ? utils::ImageUtil::stamp(name, x, y) : nullptr;
}

/// The sprite shows the frames of another picture from now on (a picture the atlas lacks leaves
/// it as it is).
void changeFrames(render::ExtSprite& sprite, const std::string& name) {
    if (!utils::ImageUtil::hasImage(name)) return;
    sprite.setFrames(utils::ImageUtil::frames(name));
}

// Builds the path of a map picture. An unvisited look always ends in ".png"; a visited one ends in
// "_visited" plus the given extension, so ("next_page", true, ".gif") gives
// "assets/gui/map/next_page_visited.gif".
std::string visitedLook(const char* base, bool visited, const char* visitedExtension) {
    return std::string("assets/gui/map/") + base + (visited ? std::string("_visited") + visitedExtension : ".png");
}

}  // namespace

MapMenu::MapMenu(Token) {}

// The instance is stored in i before build creates its entities.
std::shared_ptr<MapMenu> MapMenu::create() {
    auto screen = std::make_shared<MapMenu>(Token{});
    i = screen;
    screen->build();
    return screen;
}

// Returns null for a missing page column or page, a negative index or one past the grid. For
// example, column 5 on a 5-column page gives null, and that is the column the right arrow reports.
std::shared_ptr<MapNode> MapMenu::mapAt(std::int32_t pageX, std::int32_t pageY, std::int32_t column,
                                        std::int32_t row) {
    const auto pages = regions.get(pageX).as<platform::core::IntKeyMap>();
    if (!pages) return nullptr;
    const auto entry = pages->get(pageY).as<MapEntry>();
    if (!entry || column < 0 || row < 0) return nullptr;
    const auto c = static_cast<std::size_t>(column);
    const auto r = static_cast<std::size_t>(row);
    if (c >= entry->grid.size() || r >= entry->grid[c].size()) return nullptr;
    return entry->grid[c][r];
}

// Returns the end that is not the room: right when the room is left, otherwise left, even for a
// room at neither end.
std::shared_ptr<MapNode> MapMenu::fromLink(const std::shared_ptr<MapNode>& room, const MapLink& link) {
    return link.left.lock() == room ? link.right.lock() : link.left.lock();
}

// Null when the name is unknown or its value is not a MapNode.
std::shared_ptr<MapNode> MapMenu::room(std::string_view name) { return index.get(name).as<MapNode>(); }

// ---------------------------------------------------------------------------------------------
// Construction

void MapMenu::build() {
    // The warp sound, played by onWarpClick.
    sfx = Util::sfx("p3/warp_map");

    auto makeBox = [](double x, double y, double w, double h) { return std::make_shared<SimpleBox>(x, y, w, h); };
    // A click reaches mouseSelect and a focus move reaches keyboardSelect, both with the box's
    // cell. Arrows report the cell just past the grid (column -1 or COLUMNS, row -1 or ROWS),
    // which turnPage reads as a page turn.
    auto onEvents = [this](const Box& box, int column, int row) {
        box->onClick.add(platform::core::Callback<>([this, column, row] { mouseSelect(column, row); }));
        box->onSelect.add(platform::core::Callback<>([this, column, row] { keyboardSelect(column, row); }));
    };
    // Sets one direction only; build calls it in pairs to link both ways.
    auto link = [](const Box& from, const Box& to, Direction dir) {
        switch (dir) {
            case Direction::Left: from->left = to; break;
            case Direction::Right: from->right = to; break;
            case Direction::Up: from->up = to; break;
            case Direction::Down: from->down = to; break;
        }
    };
    // Creates the four empty arrow lists up front, so boxAt's at() finds every direction.
    for (const Direction dir : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) arrowButtons[dir];
    // Cells are stored row-major, with cell (c, r) at 5 * r + c and 5 equal to COLUMNS; column 2,
    // row 1 is index 7.
    selectionButtons.resize(COLUMNS * ROWS);
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            // Cells step 30 px, so column 4, row 2 is the 15 x 15 box at (215, 109).
            const Box box = makeBox(95 + 30 * c, 49 + 30 * r, 15, 15);
            box->linkFrom = false;
            onEvents(box, c, r);
            // Joins the cell to its left neighbour both ways; the next check joins it to the cell
            // above.
            if (c > 0) {
                link(selectionButtons[5 * r + c - 1], box, Direction::Right);
                link(box, selectionButtons[5 * r + c - 1], Direction::Left);
            }
            if (r > 0) {
                link(selectionButtons[5 * (r - 1) + c], box, Direction::Down);
                link(box, selectionButtons[5 * (r - 1) + c], Direction::Up);
            }
            selectionButtons[5 * r + c] = box;
        }
        // Left and right arrows sit outside the row, at x 84 and 230. Their lists are indexed by
        // row, while the up and down lists are indexed by column.
        const Box leftArrow = makeBox(84, 30 * r + 52, 10, 9);
        onEvents(leftArrow, -1, r);
        leftArrow->linkable = false;
        link(leftArrow, selectionButtons[5 * r], Direction::Right);
        link(selectionButtons[5 * r], leftArrow, Direction::Left);
        arrowButtons[Direction::Left].push_back(leftArrow);
        const Box rightArrow = makeBox(230, 30 * r + 52, 10, 9);
        rightArrow->linkable = false;
        link(rightArrow, selectionButtons[5 * r + COLUMNS - 1], Direction::Left);
        onEvents(rightArrow, COLUMNS, r);
        link(selectionButtons[5 * r + COLUMNS - 1], rightArrow, Direction::Right);
        arrowButtons[Direction::Right].push_back(rightArrow);
    }
    for (int c = 0; c < COLUMNS; ++c) {
        // Up arrows sit at y 38 and down arrows at y 125, each 3 px right of its column's cells.
        const Box upArrow = makeBox(30 * c + 98, 38, 9, 10);
        upArrow->linkable = false;
        link(upArrow, selectionButtons[c], Direction::Down);
        onEvents(upArrow, c, -1);
        link(selectionButtons[c], upArrow, Direction::Up);
        arrowButtons[Direction::Up].push_back(upArrow);
        const Box downArrow = makeBox(30 * c + 98, 125, 9, 10);
        downArrow->linkable = false;
        link(downArrow, selectionButtons[5 * (ROWS - 1) + c], Direction::Up);
        onEvents(downArrow, c, ROWS);
        link(selectionButtons[5 * (ROWS - 1) + c], downArrow, Direction::Down);
        arrowButtons[Direction::Down].push_back(downArrow);
    }

    // The background goes on layer 100 and the preview frame on 99, each only if the atlas has it.
    if (auto back = stampIfAny("assets/gui/back.png")) addGraphic(back, 100);
    if (auto frame = stampIfAny("assets/gui/map/preview.png")) addGraphic(frame, 99, 22, 63);
    unknown = spriteIfAny(UNKNOWN_PICTURE);
    // The preview shows the unknown picture until select sets a room's own.
    previewEnt = std::make_shared<EngineEntity>(24, 65, unknown);
    // Holds the graphic list that displayPage rebuilds for each page, with the room marks and
    // links.
    connection = std::make_shared<EngineEntity>();
    add(connection);
    add(previewEnt);
    // select recentres x on 48 once the number's width is known.
    mapIndex = std::make_shared<render::BlitText>("digits_red", 22, 8, 0, 48);
    addGraphic(mapIndex);
    warpButton = gui::PictureFallback::button("assets/gui/map/warp", WARP_X, WARP_Y, [this] { onWarpClick(); },
                                              WARP_W, WARP_H);
    warpButton->setHint("#MAP_WARP_HINT");
    add(warpButton);
    warpButton->button->linkable = false;
    warpButton->hotkey = "jump";
    warpLock = stampIfAny("assets/gui/map/warp_locked.png");
    // The lock picture sits where the button is and is shown while the warp is off.
    warpLockEnt = addGraphic(warpLock, 0, WARP_X, WARP_Y);
    menuBar = gui::MenuBar::instance();

    areaName = std::make_shared<render::BlitText>("hooge", 45, 6, 193, 139);
    areaName->align = render::Align::Right;
    areaName->set_color(AREA_COLOUR);
    areaNameShadow = std::make_shared<render::BlitText>("hooge", 45, 6, 194, 140);
    areaNameShadow->align = render::Align::Right;
    areaNameShadow->set_color(SHADOW_COLOUR);
    // The shadow sits 1 px right and down and comes first in the list, so it is drawn below the
    // name.
    addGraphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{areaNameShadow, areaName}));

    // Both warp texts are sized to fit "WARP BUTTON INACTIVE" and centred on x 49; a measured
    // width of 80 puts the box at x 9.
    const auto size = render::BlitText::calculateDimensions("WARP BUTTON INACTIVE", "hooge");
    warp = std::make_shared<render::BlitText>("hooge", size.x, size.y, 49 - size.x / 2.0, 121);
    warp->align = render::Align::Center;
    warp->set_color(WARP_COLOUR);
    warpShadow = std::make_shared<render::BlitText>("hooge", size.x, size.y, warp->x + 1, 122);
    warpShadow->align = render::Align::Center;
    warpShadow->set_color(SHADOW_COLOUR);
    warpTextEnt = addGraphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{warpShadow, warp}));

    // activeMapImg marks the game's active room on its page; selection is the frame moved onto the
    // selected cell.
    activeMapImg = stampIfAny("assets/gui/map/node_active.png");
    selection = spriteIfAny("assets/gui/artefacts/selection.gif");
    selectionEnt = addGraphic(selection);
}

// ---------------------------------------------------------------------------------------------
// Scene slots

void MapMenu::begin() {
    if (!warp) return;  // never built: nothing to show
    // Silences select's click while the screen sets itself up; it is reset at the end of begin.
    gui::GuiController::noSoundOnce = true;
    menuBar->inject(this, true);
    menuBar->injectBack(this, true);
    const auto game = GameScene::i;
    // With keepFocus false, the active room's page is drawn and that room is selected and focused.
    if (game && game->activeMap) displayPage(game->activeMap->px, game->activeMap->py, false);
    if (auto* gui = controller()) gui->deselectable = false;
    // The warp is offered only once the warp memo is held; a dying hero sees it disabled.
    if (hasMemo(WARP_MEMO)) {
        if (heroDying()) {
            setWarpState(false);
        } else {
            setWarpState(true);
            gui::GuiController::activate(warpButton->button.get());
        }
    } else {
        // Without the memo, the warp text, the button and the lock all stay hidden.
        warp->visible = false;
        warpShadow->visible = false;
        showWarpButton(false);
        warpLockEnt->visible = false;
    }
    // The shadow repeats whatever warp text select or setWarpState left.
    warpShadow->set_text(warp->textRaw);
    gui::GuiController::noSoundOnce = false;
}

void MapMenu::end() {
    if (auto* gui = controller()) gui->clear();
    if (!warpButton) return;
    // Restores the button that showWarpButton(false) hid while the map was shown.
    warpButton->visible = true;
}

void MapMenu::update() {
    // The back action and the menu hotkeys reach the screen through its buttons and tab bar.
    SceneWrapper::update();
}

// ---------------------------------------------------------------------------------------------
// Pages, links and the selection

void MapMenu::displayPage(std::int32_t pageX, std::int32_t pageY, bool keepFocus) {
    // An unknown page changes nothing: the page shown stays, with its focus links.
    const auto pages = regions.get(pageX).as<platform::core::IntKeyMap>();
    const auto entry = pages ? pages->get(pageY).as<MapEntry>() : nullptr;
    if (!entry) return;

    // Uses "#MAP_AREA" with its <X> replaced by the area's own name, read from "#map_area_<name>"
    // in context "auto".
    const std::string area =
        platform::core::TextTools::replace(LocaleImpl::get("#MAP_AREA"), "<X>", LocaleImpl::get("#map_area_" + entry->name, "auto"));
    areaName->set_text(area);
    areaNameShadow->set_text(area);

    gui::GuiLinker::begin();
    // The focus set holds, in order, the warp button when visible, the tabs, each room's cell and
    // any page arrow, and the back button last.
    auto& selectables = *gui::GuiLinker::buttons;
    if (warpButton->visible) selectables.push_back(warpButton->button);
    if (menuBar)
        for (const auto& tab : menuBar->buttonList) selectables.push_back(tab->button);
    std::shared_ptr<MapNode> selectedRoom;
    Box selectedBox;
    // Each page gets a fresh list, so the marks and links of the page shown before are dropped.
    drawing = std::make_shared<render::ExtGraphiclist>();
    connection->set_graphic(drawing);
    // Both of its rooms hold each link; this list keeps a link from being drawn or updated twice.
    std::vector<const MapLink*> drawn;
    const auto game = GameScene::i;

    for (int c = 0; c < COLUMNS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            // The grid is indexed column first, while the boxes are row-major.
            const auto& room = entry->grid[c][r];
            if (!room) continue;
            const Box& box = selectionButtons[5 * r + c];
            selectables.push_back(box);
            // For the active room without an artefact, the active mark is placed on its cell, e.g.
            // column 1, row 0 at (128, 52). With an artefact, the mark is hidden and the visited
            // mark is drawn instead.
            if (game && room == game->activeMap) {
                if (activeMapImg) {
                    drawing->add(activeMapImg);
                    if (room->artefact) {
                        activeMapImg->visible = false;
                        if (room->nodeVisited) drawing->add(room->nodeVisited);
                    } else {
                        activeMapImg->visible = true;
                        activeMapImg->x = 30 * c + 98;
                        activeMapImg->y = 30 * r + 52;
                    }
                } else if (room->artefact && room->nodeVisited) {
                    drawing->add(room->nodeVisited);
                }
                // The active room becomes the page's selection only when the focus is not kept.
                if (!keepFocus) {
                    selectedRoom = room;
                    selectedBox = box;
                }
            } else if (const auto& mark = room->visited ? room->nodeVisited : room->node) {
                drawing->add(mark);
            }
            // Pairs each side's link with whether the room lies on that edge of the page, where
            // the link's arrow box becomes focusable.
            const std::pair<const std::shared_ptr<MapLink>*, bool> links[] = {
                {&room->left, c == 0}, {&room->right, c == COLUMNS - 1}, {&room->top, r == 0}, {&room->bottom, r == ROWS - 1}};
            const Direction sides[] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};
            for (int side = 0; side < 4; ++side) {
                const auto& link = *links[side].first;
                if (!link || std::find(drawn.begin(), drawn.end(), link.get()) != drawn.end()) continue;
                drawn.push_back(link.get());
                // The stamp's frames and place are set before it joins the drawing.
                updateLink(room, *link);
                if (link->stamp) drawing->add(link->stamp);
                if (links[side].second) {
                    const auto& arrows = arrowButtons[sides[side]];
                    selectables.push_back(arrows[side < 2 ? r : c]);
                }
            }
        }
    }
    if (menuBar) selectables.push_back(menuBar->back->button);
    gui::GuiLinker::end();
    if (auto* gui = controller()) gui->deselectable = false;
    // Runs only when the active room is on this page and the focus is not kept.
    if (selectedRoom) {
        select(selectedRoom);
        if (auto* gui = controller()) gui->activateKeyboardMode(selectedBox.get());
    }
}

void MapMenu::updateLink(const std::shared_ptr<MapNode>& room, MapLink& link) {
    // Nothing changes for a link without a stamp or whose other room is gone.
    const auto other = fromLink(room, link);
    if (!link.stamp || !other) return;
    render::ExtSprite& stamp = *link.stamp;
    // A link to another page column shows a page arrow on the room's side; a visited link from
    // column 0 shows prev_page_visited.gif at x 84. Only x is set, and y keeps the stamp's own
    // value.
    if (other->px != room->px) {
        const bool left = room->x == 0;
        changeFrames(stamp, visitedLook(left ? "prev_page" : "next_page", link.visited, ".gif"));
        stamp.x = left ? 84 : 230;
    } else if (other->py != room->py) {
        const bool up = room->y == 0;
        changeFrames(stamp, visitedLook(up ? "page_up" : "page_down", link.visited, ".gif"));
        stamp.y = up ? 38 : 125;
    } else {
        // On the same page the link is a vertical connector when the rows differ, and a horizontal
        // one otherwise.
        changeFrames(stamp, visitedLook(other->y != room->y ? "connection_v" : "connection_h", link.visited, ".png"));
    }
}

void MapMenu::select(const std::shared_ptr<MapNode>& room, bool sound) {
    if (!room) return;
    selected = room;
    if (selection) {
        // The frame sits 2 px up and left of the cell's box, so column 0, row 0 puts it at (93,
        // 47).
        selection->x = 30 * room->x + 93;
        selection->y = 30 * room->y + 47;
    }
    mapIndex->defaultFont = room->visited ? "digits_green" : "digits_red";
    mapIndex->set_text("");
    mapIndex->set_text(std::to_string(room->index));
    // Centres the number on x 48; a width of 10 puts it at x 43.
    mapIndex->x = 48 - mapIndex->width / 2.0;
    if (hasMemo(WARP_MEMO)) {
        warp->visible = true;
        warpShadow->visible = true;
        // The warp is on only for a visited room while the hero is not dying.
        setWarpState(room->visited && !heroDying());
    }
    // Unvisited rooms, and rooms without a preview, show the unknown picture.
    previewEnt->set_graphic(room->preview && room->visited ? room->preview : unknown);
    // The click sounds only when click sounds are on, not silenced once, and the caller asks for
    // it.
    if (gui::GuiController::clicksound && !gui::GuiController::noSoundOnce && sound) utils::SoundUtil::playSfx("click");
}

void MapMenu::setWarpState(bool on) {
    // The widgets exist only once the screen has been shown; its begin sets the state again.
    if (!warp || !warpShadow || !warpButton || !warpLockEnt) return;
    const std::string text = LocaleImpl::get(on ? "#MAP_WARP_ENABLED" : "#MAP_WARP_DISABLED");
    warp->set_text(text);
    warpShadow->set_text(text);
    showWarpButton(on);
    warpLockEnt->visible = !on;
}

// ---------------------------------------------------------------------------------------------
// Selection by keys and by the pointer, and the warp

void MapMenu::turnPage(std::int32_t& pageX, std::int32_t& pageY, std::int32_t& column, std::int32_t& row,
                       bool keepFocus) {
    // A coordinate just past the grid turns the page and wraps to the far edge: column -1 on page
    // (3, 2) shows page (2, 2) with column 4. A corner step turns two pages one after the other. A
    // missing page leaves the screen as it was, and mapAt then finds no room.
    if (column == -1) {
        displayPage(--pageX, pageY, keepFocus);
        column = COLUMNS - 1;
    } else if (column == COLUMNS) {
        displayPage(++pageX, pageY, keepFocus);
        column = 0;
    }
    if (row == -1) {
        displayPage(pageX, --pageY, keepFocus);
        row = ROWS - 1;
    } else if (row == ROWS) {
        displayPage(pageX, ++pageY, keepFocus);
        row = 0;
    }
}

void MapMenu::keyboardSelect(std::int32_t column, std::int32_t row) {
    auto* gui = controller();
    if (!selected || !gui) return;
    // In mouse mode, or with no move direction, the focus only returns to the selected room's
    // cell.
    if (gui->mouseMode || !gui->selectionVector) {
        focusBoxOf(selected);
        return;
    }
    const Direction dir = *gui->selectionVector;
    std::int32_t pageX = selected->px, pageY = selected->py;
    if (std::abs(column - selected->x) > 1 || std::abs(row - selected->y) > 1) {
        // The focus came from elsewhere (the warp button, the tabs): one step from the selection.
        column = selected->x;
        row = selected->y;
        const Box& from = boxAt(column, row);
        const auto next = dir == Direction::Left    ? from->selectLeft()
                          : dir == Direction::Right ? from->selectRight()
                          : dir == Direction::Up    ? from->selectUp()
                                                    : from->selectDown();
        // The step is taken only toward an active neighbour box; otherwise the selection stays and
        // nothing moves.
        if (next && gui::GuiController::isActive(next.get())) {
            switch (dir) {
                case Direction::Left: --column; break;
                case Direction::Right: ++column; break;
                case Direction::Down: ++row; break;
                case Direction::Up: --row; break;
            }
        }
        if (column == selected->x && row == selected->y) return;
    }
    // For example, with the selection at column 4, row 1 and the focus arriving on the right arrow
    // (5, 1), the next page is shown and its room at column 0, row 1 is selected.
    turnPage(pageX, pageY, column, row, true);
    const auto found = mapAt(pageX, pageY, column, row);
    // An empty target cell leaves the selection where it was, though a turned page stays shown.
    if (found && found != selected) {
        select(found);
        gui->select(boxAt(column, row).get());
    }
}

void MapMenu::mouseSelect(std::int32_t column, std::int32_t row) {
    auto* gui = controller();
    // Outside mouse mode, a click on a cell or an arrow acts as the warp button.
    if (gui && !gui->mouseMode) {
        onWarpClick();
        return;
    }
    if (!selected) return;
    std::int32_t pageX = selected->px, pageY = selected->py;
    // With keepFocus false, a turned page that holds the active room selects that room first; the
    // clicked room's selection then replaces it.
    turnPage(pageX, pageY, column, row, false);
    if (const auto found = mapAt(pageX, pageY, column, row)) select(found, false);
    // Any click here sets mouse mode, so the next focus event takes the mouse-mode path in
    // keyboardSelect.
    if (gui) gui->mouseMode = true;
}

void MapMenu::showWarpButton(bool on) {
    // The button follows its visibility in its own update too; the focus needs it at once.
    warpButton->visible = on;
    if (on)
        gui::GuiController::activate(warpButton->button.get());
    else
        gui::GuiController::deactivate(warpButton->button.get());
}

void MapMenu::onWarpClick() {
    auto* engine = platform::engine::EngineGlobals::engine;
    const auto game = GameScene::i;
    // Returns when the game is already the pending scene, so a second click does not warp twice.
    if (engine && engine->hasPendingScene() && engine->pendingScene() == game) return;
    // The warp runs only to a visited room, with the memo held and a live hero; either way the
    // screen then switches back to the game.
    if (selected && selected->visited && hasMemo(WARP_MEMO) && !heroDying() && game) {
        gui::GuiController::noSoundOnce = true;
        modules::visuals::SfxModule::playSound(platform::core::Value(sfx), 1.0);
        game->warp(selected);
    }
    if (engine) engine->set_scene(game);
}

// ---------------------------------------------------------------------------------------------
// Boxes

platform::core::Value MapMenu::get_arrowButtons() const {
    // Builds an object keyed by each direction's text form, holding that direction's arrow boxes.
    auto byDirection = std::make_shared<platform::core::DynamicObject>();
    for (const auto& [dir, boxes] : arrowButtons)
        byDirection->set(platform::core::ValueConvert<Direction>::to(dir).toText(),
                         platform::core::ValueConvert<std::vector<Box>>::to(boxes));
    return platform::core::Value(std::move(byDirection));
}

MapMenu::Box MapMenu::boxAt(std::int32_t column, std::int32_t row) const {
    // In-grid cells come from selectionButtons, and one step outside gives the arrow of that row
    // or column. Anything else, corners included, gives null: (-1, -1) looks up the left arrow of
    // row -1 and finds none.
    if (column >= 0 && column < COLUMNS && row >= 0 && row < ROWS) return selectionButtons[5 * row + column];
    const auto side = [this](Direction dir, std::int32_t at) -> Box {
        const auto& list = arrowButtons.at(dir);
        return at >= 0 && at < static_cast<std::int32_t>(list.size()) ? list[at] : nullptr;
    };
    if (column == -1) return side(Direction::Left, row);
    if (column == COLUMNS) return side(Direction::Right, row);
    if (row == -1) return side(Direction::Up, column);
    if (row == ROWS) return side(Direction::Down, column);
    return nullptr;
}

void MapMenu::focusBoxOf(const std::shared_ptr<MapNode>& room) {
    if (auto* gui = controller(); gui && room) gui->select(boxAt(room->x, room->y).get());
}

bool MapMenu::heroDying() const {
    const auto game = GameScene::i;
    // False when there is no game or no player.
    return game && game->player && game->player->get_dying();
}

}  // namespace scenes
