#pragma once
// The world-map screen and the tables of the room graph: rooms by name, pages by page column
// and row, interface themes by ambient name. The boot steps "UI themes" and "Map data" fill the
// tables; they are only read afterwards.
//
// The screen shows one page of the world map at a time: the rooms of the page as marks in a 5 x 3
// grid (cell (c, r) at x 95 + 30c, y 49 + 30r), the links between them, page arrows where a link
// leads to another page, the page's area name, the selected room's number and preview, and, once
// the hero owns the warp device (memo "__warpDevice"), the warp to the selected room. Each cell
// and each page arrow has a hit box; only the boxes of rooms, and the arrows where a link leaves
// the page, are reachable by the focus controller. A box that takes the focus runs keyboardSelect,
// a click on it mouseSelect, with the box's column and row (column -1 and 5, row -1 and 3 are the
// arrows).
//
// The tab bar shared by the pause screens and its back button join the screen when it begins.
// The warp button is an image button (hover picture, hint "#MAP_WARP_HINT", hotkey "jump") that
// the focus reaches only while it is shown; the "back" action is read in update, and the menu
// hotkeys work as in the game.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/scenes/MenuScene.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace gui {
class MenuBar;
}
namespace gui::components {
class SimpleBox;
}
namespace gui::shared {
class Button;
}
namespace platform::engine {
class EngineEntity;
class EngineSound;
}  // namespace platform::engine
namespace render {
class BlitText;
class ExtGraphiclist;
class ExtSprite;
class ExtStamp;
}  // namespace render

namespace scenes {

class MapLink;
class MapNode;

class MapMenu : public MenuScene {
    PM_CLASS(MapMenu)
    struct Token {
        explicit Token() = default;
    };

public:
    using Box = std::shared_ptr<gui::components::SimpleBox>;

    static constexpr const char* WARP_MEMO = "__warpDevice";
    static constexpr const char* UNKNOWN_PICTURE = "assets/gui/map/unknown.gif";

    /// Only MapMenu::create makes the screen; a screen made here has no boxes or pictures.
    explicit MapMenu(Token = Token{});

    /// Makes the screen, makes it MapMenu::i, then builds its boxes and pictures. Pictures that
    /// the atlas lacks are left out.
    static std::shared_ptr<MapMenu> create();

    /// Room name to its MapNode.
    static inline platform::core::TextKeyMap index;
    /// Page column to an IntKeyMap of page row to the page's MapEntry.
    static inline platform::core::IntKeyMap regions;
    /// Ambient name to the folder of its interface theme (texts).
    static inline platform::core::TextKeyMap uiPath;
    /// The world-map screen; null until it is made.
    static inline std::shared_ptr<MapMenu> i;

    /// The room in cell (column, row) of page (pageX, pageY); null when no room was placed on that
    /// page, the cell is empty or lies outside the page's 5 x 3 cells.
    static std::shared_ptr<MapNode> mapAt(std::int32_t pageX, std::int32_t pageY, std::int32_t column,
                                          std::int32_t row);
    /// The room at the other end of the link: its `right` when its `left` is this very room, else
    /// its `left`.
    static std::shared_ptr<MapNode> fromLink(const std::shared_ptr<MapNode>& room, const MapLink& link);
    /// The room of that name; null when there is none.
    static std::shared_ptr<MapNode> room(std::string_view name);

    // ---- scene slots

    /// Each time the screen opens: the page of the current room with that room selected, the
    /// warp shown as available (and focused), locked (while the hero dies) or, without the warp
    /// device, not at all. Before the first room nothing is selected.
    void begin() override;
    /// The back button goes, the focus is dropped, the warp button is shown again.
    void end() override;
    /// The scene's step, the "back" action and the menu hotkeys.
    void update() override;

    // ---- the screen

    /// Shows the page: its area name, its rooms' marks and links, the current-room marker, the
    /// boxes that can take the focus; unless keepFocus, the current room (when on this page) is
    /// selected and focused. A page without rooms changes nothing.
    void displayPage(std::int32_t pageX, std::int32_t pageY, bool keepFocus = false);
    /// Selects the room: the cursor on its cell, its number (green once visited, else red), the
    /// warp state for it, its preview once visited (else the unknown picture), the click sound.
    void select(const std::shared_ptr<MapNode>& room, bool sound = true);
    /// The warp button and its text for an available warp, or the locked picture and text.
    void setWarpState(bool on);
    /// Gives the link's picture the look and place it has seen from the room: a page arrow at the
    /// page's edge when the other room lies on another page, else a connector; the "_visited"
    /// look once the hero passed through it.
    void updateLink(const std::shared_ptr<MapNode>& room, MapLink& link);
    /// The focus came to the box of (column, row) by a key move: selects the room there, changing
    /// the page through an arrow box; a focus from elsewhere steps from the selected room.
    void keyboardSelect(std::int32_t column, std::int32_t row);
    /// The box of (column, row) was clicked: in mouse mode selects the room there (an arrow box
    /// turns the page); a keyboard "click" is the warp action.
    void mouseSelect(std::int32_t column, std::int32_t row);
    /// The warp action: to the selected room when it was visited, the warp device is owned and the
    /// hero is not dying; in every case back to the game. Once the screen is closing, a second
    /// warp action in the same frame (the hotkey and the focused button's own click) does nothing.
    void onWarpClick();

    // ---- fields, in declaration order

    std::shared_ptr<render::ExtSprite> unknown;
    std::shared_ptr<platform::engine::EngineEntity> previewEnt;
    std::shared_ptr<gui::shared::Button> warpButton;
    std::shared_ptr<render::ExtStamp> warpLock;
    /// The tab bar shared by the pause screens.
    std::shared_ptr<gui::MenuBar> menuBar;
    std::shared_ptr<render::BlitText> mapIndex;
    std::shared_ptr<render::BlitText> areaName;
    std::shared_ptr<render::BlitText> areaNameShadow;
    /// Holds the drawing of the displayed page.
    std::shared_ptr<platform::engine::EngineEntity> connection;
    std::shared_ptr<render::ExtStamp> activeMapImg;
    /// The box of every cell, index 5 x row + column.
    std::vector<Box> selectionButtons;
    /// The page-arrow boxes: Left and Right by row, Up and Down by column.
    std::map<utils::structs::Direction, std::vector<Box>> arrowButtons;
    std::shared_ptr<render::ExtSprite> selection;
    std::shared_ptr<MapNode> selected;
    std::shared_ptr<render::BlitText> warp;
    std::shared_ptr<render::BlitText> warpShadow;
    std::shared_ptr<platform::engine::EngineSound> sfx;

    /// `arrowButtons` by name: an object of the lists "Left", "Right", "Up" and "Down".
    platform::core::Value get_arrowButtons() const;

    /// The box of (column, row), page arrows included; null outside.
    Box boxAt(std::int32_t column, std::int32_t row) const;

private:
    void build();
    /// The page's turn through an arrow: the page and the column or row on the new page.
    void turnPage(std::int32_t& pageX, std::int32_t& pageY, std::int32_t& column, std::int32_t& row, bool keepFocus);
    bool heroDying() const;
    /// Shows or hides the warp button, its place in the focus's reach with it.
    void showWarpButton(bool on);
    void focusBoxOf(const std::shared_ptr<MapNode>& room);

    std::shared_ptr<render::ExtGraphiclist> drawing;
    std::shared_ptr<platform::engine::EngineEntity> warpLockEnt;
    std::shared_ptr<platform::engine::EngineEntity> warpTextEnt;
    std::shared_ptr<platform::engine::EngineEntity> selectionEnt;
};

}  // namespace scenes
