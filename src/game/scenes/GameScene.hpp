#pragma once
// The in-game scene: the screen on which the game is played. There is one for the whole run, made
// by GameScene::create at boot and kept in GameScene::i. It owns what lives across rooms: the
// hero's entity, the room grid, the HUD and its coin counter, the text banner, the title menu, the
// conversation box, the full-screen fade overlay, the room-transition snapshot and the snapshot of
// the objects kept across rooms. Room loading rebuilds the room (its objects and tile layers) in
// place. Every field and operation is reachable by name (the level scripts' "game").
//
// Engine layers of its own entities (higher numbers draw behind lower ones): counter 1, text
// banner 1, border 4, fade overlay 5, transit snapshot 100, room tile layers from 1000 down,
// backdrop 1001.
//
// Level scripts run through the shared script host (utils::Scripter::run), whose globals hold
// this scene.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gui/Dialog.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/modules/Module.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/RoomMapWalker.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/scenes/SceneWrapper.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/Callback.hpp"
#include "platform/engine/EngineLinearMotion.hpp"

namespace modules {
class PlayerModule;
}
namespace modules::visuals {
class NoteDisplay;
}
namespace objects {
class CompactTileAtlas;
class MapLayer;
class ModularEntity;
class SingletoneSaver;
class TextDisplay;
}  // namespace objects
namespace platform::engine {
class EngineSound;
}
namespace platform::formats {
struct TiledLayer;
struct TiledObject;
}  // namespace platform::formats
namespace render {
class BlitText;
class ExtStamp;
class TransitRender;
}  // namespace render
namespace scenes::motions {
class AlphaTween;
}
namespace utils {
class SaveState;
class Scripter;
}  // namespace utils

namespace scenes {

class MapLink;

class GameScene : public SceneWrapper, private objects::RoomMapWalker {
    PM_CLASS(GameScene)
    struct Token {
        explicit Token() = default;
    };

public:
    using ModuleList = std::vector<std::shared_ptr<modules::Module>>;
    using EntityList = std::vector<std::shared_ptr<objects::ModularEntity>>;

    /// Colour of the backdrop while another scene replaces this one, 0xAARRGGBB.
    static constexpr std::uint32_t AWAY_COLOR = 0xFF1C374E;
    static constexpr const char* BORDER_PICTURE = "assets/gui/border.png";
    static constexpr const char* COUNTER_FONT = "digits_nes";
    static constexpr const char* BANNER_FONT = "main";

    /// Only GameScene::create makes a scene.
    explicit GameScene(Token);

    /// Makes the scene, makes it GameScene::i before anything of it is built (its entities find
    /// their scene and grid there), then builds it: the title menu, the conversation box, the
    /// coin counter, the room grid, the border, the backdrop entity, the hero, the text banner,
    /// the transit snapshot, the fade overlay with its tween, the singleton saver, the HUD and a
    /// new inventory (Progress::inventory). Needs ImageUtil::whiteReg; without the border
    /// picture the border entity has no graphic.
    static std::shared_ptr<GameScene> create();

    /// The single in-game scene; null until it has been made.
    static inline std::shared_ptr<GameScene> i;
    /// Set: the first start opens no title menu.
    static inline bool noMainMenu = false;

    // ---- engine slots

    /// Each time the scene becomes current: the backdrop colour it left with (when a room was not
    /// loaded since), the GUI in mouse mode without automatic switching, the HUD inactive; on the
    /// first start a 1.0 s fade in from black and gameBoot queued for the next frame; the room's
    /// music; the title menu again when it was shown.
    void begin() override;
    /// Each time another scene replaces it: remembers the backdrop's target colour, closes the
    /// conversation box, fades the backdrop to AWAY_COLOR, lets the GUI switch modes again.
    void end() override;
    /// The frame step: while a fade runs or the game is finishing only the entities and the
    /// backdrop are updated; otherwise first the conversation box, the HUD toggle, the menu
    /// hotkeys (not under the cutscene lock), the reset hotkey (asked every frame; acted on only
    /// without the cutscene lock and the hero's text locks), the camera following a transit slide.
    void update() override;

    /// The deferred first-start step: the title menu unless noMainMenu is set.
    void gameBoot();

    // ---- fades, counter, banner, theme

    /// Fades the full-screen overlay of the colour (0xRRGGBB): from clear to opaque, then back
    /// over the same duration with the callback run once at full opacity; with fadeIn only from
    /// opaque to clear (the callback is not used). Dropped, callback and all, while a fade runs.
    void fadeScreen(std::int32_t color, platform::core::Callback<> callback = {}, double duration = 0.5,
                    bool fadeIn = false);
    /// The end of any overlay tween: at full opacity the fade back starts with the same duration,
    /// then the pending callback runs once.
    void onScreenFade(platform::engine::EngineTween& tween);
    /// The counter shows "cx" and the coins (slides in when hidden; with autoHide it hides 3 s
    /// after it is in).
    void showCoins(bool autoHide = true);
    /// The counter shows "CX" and the crystals in the crystal digits of its font.
    void showCrystalls(bool autoHide = true);
    /// The counter is in: it hides 3.0 s later.
    void coinsShown(platform::engine::EngineTween& tween);
    /// Slides the counter out (nothing when it is hidden).
    void hideCoins();
    /// Shows the text on the banner: upper-cased and word-wrapped to the screen less 10 pixels.
    void showText(const std::string& text);
    /// Applies the theme of the current room's ambient: the HUD pictures, the border picture and
    /// the backdrop colour of its theme folder; a room whose ambient has no theme keeps the last.
    void updateUI();

    // ---- grid queries

    /// Appends to `into`, for each entity on the tile of cell (x, y) in the tile's order, its
    /// component of exactly that class when it has one; returns `into`. The cell is not wrapped
    /// (Error outside the grid).
    ModuleList& modulesAt(const platform::core::ClassInfo& cls, int x, int y, ModuleList& into) const;
    /// The same into a new list.
    ModuleList modulesAt(const platform::core::ClassInfo& cls, int x, int y) const;
    /// The component of that class of the first entity on the tile of cell (x, y) that has one.
    std::shared_ptr<modules::Module> moduleAt(const platform::core::ClassInfo& cls, int x, int y) const;
    template <class T>
    std::shared_ptr<T> moduleAt(int x, int y) const {
        return std::static_pointer_cast<T>(moduleAt(T::staticClass(), x, y));
    }
    /// Appends to `into`, for each entity of mapObjects in list order, its component of exactly
    /// that class when it has one; returns `into`. The hero and the scene's own entities are not
    /// among the room's objects.
    ModuleList& getModules(const platform::core::ClassInfo& cls, ModuleList& into) const;
    ModuleList getModules(const platform::core::ClassInfo& cls) const;
    template <class T>
    std::vector<std::shared_ptr<T>> getModules() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& module : getModules(T::staticClass())) found.push_back(std::static_pointer_cast<T>(module));
        return found;
    }
    /// Decides whether an entity takes part in traceLine.
    using EntityFilter = std::function<bool(const std::shared_ptr<objects::ModularEntity>&)>;
    /// Walks the cells from (x0, y0) towards (x1, y1), one step of (sign dx, sign dy) at a time,
    /// the end cell included (a start equal to the end examines nothing), and returns the first
    /// entity with a grid component that passes the filter (when given) and carries one of the
    /// type names in its grid types or in the types of its temporary solid cells; null when none.
    /// A line that is neither straight nor diagonal misses its end: the walk then stops where it
    /// leaves the grid.
    std::shared_ptr<objects::ModularEntity> traceLine(const std::vector<std::string>& types, int x0, int y0, int x1,
                                                      int y1, const EntityFilter& filter = nullptr) const;

    // ---- rooms

    /// Replaces the room: the old room's objects, tile layers and temporary objects leave the
    /// scene, the grid is cleared, the new room's map is read (Boot::bootMap) and built: its
    /// backdrop, its tile layers (engine layers 1000, 997, ... in map order; invisible ones give
    /// cell types and ladder exits but are not drawn), an Exit at each top- or bottom-row ladder
    /// cell, its objects from the object registry, the hero placed on the start marker when it
    /// has no cell yet (cell 0, 0). Then the room's music, its visit, its clean state (before any
    /// saved state), load, and the checkpoint queued for the next frame. Errors: no room, no
    /// tileset picture, or an object that cannot be built ("Invalid number of arguments for
    /// object <class> at gid <id>", after the cause is traced; the room stays half built).
    void loadMap(std::shared_ptr<MapNode> room);
    /// Restores the current room's saved state (its leave state, else its clean state, then its
    /// global state) and runs the script of its map property "load".
    void load();
    /// Tells every object of the room that it was reset (a death or restart reload).
    void resetCallback();
    /// The save point: the room's leave and global states and the snapshot of the objects kept
    /// across rooms (restored by a death and a restart), then the save record written on the next
    /// frame; nothing while the game is finishing or before the first room.
    void checkpoint();
    /// Leaves through the left door: the old room's picture to the right of the new room, the
    /// slide, the hero on the new room's right door. Nothing while a saved state is being
    /// restored, or when the room has no room beyond its left edge.
    void transitLeft();
    /// The mirror image of transitLeft.
    void transitRight();
    /// Leaves through the top or bottom row while the hero climbs a ladder (nothing when it does
    /// not): the transit to the room beyond that edge, the hero one row beyond the opposite edge
    /// of the new room (row -1 climbing down, row 10 climbing up), then the hero's climb into it.
    /// With no room beyond that edge the hero climbs on from the opposite edge of this room, as
    /// it does where no exit stands.
    void transitVertical();
    /// The room change with the slide: the snapshot of the old room, its leave and global states,
    /// loadMap, the border moving with the camera, the hero's gravity back to normal (raising its
    /// reverse event with false), the locks "transit" and "transit_animation", and a 0.75 s
    /// back-in-out camera slide from where the caller put the camera to (0, 0).
    void transit(std::shared_ptr<MapNode> room);
    /// Puts the hero on the door of the new room on the `dir` side nearest its row (first in list
    /// order among the nearest, fewer than 10 rows away), the door ignoring it, and starts the
    /// hero's step into the room; stopDoorLock follows the end of that step. No such door: the
    /// hero keeps its cell.
    void scanDoor(utils::structs::Direction dir);
    /// The end of the hero's first step: every door of the room stops ignoring the hero.
    void stopDoorLock();
    /// The end of the slide: the snapshot hidden, the hero free, the border fixed to the screen
    /// again, the camera at (0, 0); a hero left in row -1 or 10 goes on vertically a second later.
    void onTransitEnd();
    /// The vertical follow-up: row -1 climbs up, row 10 climbs down, any other row nothing.
    void transitBack();
    /// Warps into the room: a 0.2 s black fade with the old room's snapshot (only while this
    /// scene is current and no other fade runs), the old room's states (unless finishing),
    /// loadMap, the hero's mildReset, the hero on the target cell (x, y) or beside it, else (no
    /// cell: x = y = 0) on the room's start or beside it (a cell it can stand in: the cell, the
    /// left or the right one over the floor below the cell, or the one above over the cell); no
    /// such cell restarts the room; then the hero's warp.
    void warp(std::shared_ptr<MapNode> room, int x = 0, int y = 0, bool noFade = false);
    /// The warp fade is opaque: the snapshot is hidden.
    void onWarpFade();

    // ---- death, restart, checkpoints and the end of the game

    /// The hero's death: unless a fade is under way or a reload runs, `reloading` set, the 0.4 s
    /// fade towards onDyingDone, the hero's component inactive meanwhile.
    void die();
    /// The fade of a death is opaque: the hero active again and reset, the room's ambient loops
    /// stopped, the room reloaded (its leave state, else its clean state, then its global state
    /// and its "load" script), the objects' reset queued for the next frame, the objects kept
    /// across rooms back as the last checkpoint left them, `reloading` cleared.
    void onDyingDone();
    /// The room restart: nothing while a fade is on screen. The reset sound, the room's leave
    /// state forgotten, the 0.4 s fade towards onRestartFade, `reloading` set, the hero's
    /// component inactive meanwhile. A fade to opaque asked for in the same frame (not on screen
    /// yet) carries the restart to its opaque point, unless it is a reload's own; any other fade
    /// just asked for drops the request.
    void onRestartClick();
    /// The fade of a restart is opaque: the room's leave state forgotten, `reloading` cleared,
    /// ambient loops and the scripts' alarms and tweens stopped, the room reloaded from its clean
    /// and global states, the objects' reset queued, the objects kept across rooms back as the
    /// last checkpoint left them, the hero reset on the room's start cell with its warp.
    void onRestartFade();
    /// The end of the game: the hero held ("finish"), `finishing` set (the frame step and the
    /// checkpoints stop), a 2.0 s fade towards onFinished, the GUI ignoring input.
    void finish(bool secret = false);
    /// The finish fade is opaque: its fade back shortened to 0.4 s, the ending (the secret one
    /// when `isSecret`), the GUI back, the HUD hidden, the hero free, the ambient loops stopped.
    /// `finishing` stays set until the ending comes back to the game.
    void onFinished();

    // ---- fields, in declaration order

    /// The hero's entity and its component; they live for the whole run.
    std::shared_ptr<objects::ModularEntity> playerOwner;
    std::shared_ptr<modules::PlayerModule> player;
    /// The cell of the current room's player-start object.
    std::int32_t playerStartX = 0;
    std::int32_t playerStartY = 0;
    /// The room grid, reused by every room.
    std::shared_ptr<objects::GameMap> map;
    /// The text banner.
    std::shared_ptr<objects::TextDisplay> textDisp;
    std::vector<std::string> textBuffer;
    /// The objects kept across rooms: the hero's entity, then the singleton saver.
    EntityList singletoneObjects;
    std::shared_ptr<objects::SingletoneSaver> singletoneSaver;
    /// One more than the highest object id met while building the current room.
    std::int32_t guidCounter = 0;
    /// The objects of the current room built from its map.
    EntityList mapObjects;
    /// The drawn tile layers of the current room.
    std::vector<std::shared_ptr<objects::MapLayer>> tileLayers;
    /// Other entities of the current room; they leave the scene with the room.
    std::vector<std::shared_ptr<platform::engine::EngineEntity>> temporaryObjects;
    /// The room shown before the current one, and the current one; null before the first room.
    std::shared_ptr<MapNode> prevMap;
    std::shared_ptr<MapNode> activeMap;
    /// The current room's objects by object id.
    std::map<std::int32_t, std::shared_ptr<objects::ModularEntity>> guids;
    /// The snapshot of singletoneObjects taken at every checkpoint.
    std::shared_ptr<utils::SaveState> singletoneReset;
    /// The current room's links, copied from its MapNode when it loads; null where there is none.
    std::shared_ptr<MapLink> leftMap;
    std::shared_ptr<MapLink> rightMap;
    std::shared_ptr<MapLink> topMap;
    std::shared_ptr<MapLink> bottomMap;
    /// The previous room's picture during a transit or a warp.
    std::shared_ptr<render::TransitRender> transitImage;
    /// The camera slide of a transit under way, or null.
    std::shared_ptr<platform::engine::EngineLinearMotion> transitMotion;
    /// The full-screen colour overlay and its alpha tween.
    std::shared_ptr<render::ExtStamp> fadingOverlay;
    std::shared_ptr<motions::AlphaTween> fadingOverlayAlpha;
    /// Called once when a fade-out reaches full opacity; empty when none is pending.
    platform::core::Callback<> fadingOverlayCallback;
    /// The HUD.
    std::shared_ptr<gui::GameGui> gui;
    /// The restart sound, made on the first restart.
    std::shared_ptr<platform::engine::EngineSound> resetSound;
    /// The end of the game is in progress.
    bool finishing = false;
    /// The title menu shown over this scene.
    std::shared_ptr<gui::MainMenu> mainMenu;
    /// The conversation box.
    std::shared_ptr<gui::Dialog> dialog;
    /// The found-note overlay, on an entity of its own in this scene for the scene's whole life.
    std::shared_ptr<modules::visuals::NoteDisplay> noteDisplay;
    /// Holds the room's backdrop picture (set by room loading), and the screen border picture.
    std::shared_ptr<platform::engine::EngineEntity> background;
    std::shared_ptr<platform::engine::EngineEntity> border;
    /// A death or restart reload is running.
    bool reloading = false;
    /// The coin or crystal counter.
    std::shared_ptr<render::BlitText> coinDisplay;
    /// Set and cleared by the level scripts: no menu hotkeys, no reset, doors, warp pads and HUD
    /// buttons ignore the hero.
    bool cutsceneLock = false;
    /// The backdrop colour (0xRRGGBB) remembered by end and restored by begin; room loading
    /// clears it.
    std::optional<std::uint32_t> color;
    /// True until the first begin.
    bool firstBoot = true;
    /// The ending that finish chose.
    bool isSecret = false;
    /// The host that runs the rooms' level scripts (the shared one, made on first use). Held
    /// weakly: the host's globals hold this scene.
    std::weak_ptr<utils::Scripter> scripter;

    /// The object ids as a table (IntKeyMap) of entities, for scripts.
    /// `color` by name: an Int, or null.
    platform::core::Value get_color() const;
    platform::core::Value set_color(const platform::core::Value& value);

private:
    void build();

    // The walk over the room's map (RoomMapWalker): one ladder exit per edge cell however many
    // tile layers mark it; an object that cannot be set up stops the load, naming its class.
    objects::GameMap& roomGrid() override { return *map; }
    bool wantsLadderExit(int column, int row) override;
    void makeLadderExit(int column, int row, int depth) override;
    void addTileLayer(const std::shared_ptr<objects::MapLayer>& layer) override;
    bool isPlayerMarker(const ObjectInitData& entry) const override;
    void placePlayer(const platform::formats::TiledObject& object, int depth) override;
    void makeObject(const ObjectInitData& entry, const platform::formats::TiledObject& object, std::int32_t objectId,
                    int depth) override;
    /// The ladder-exit keys made while the current room loads.
    std::vector<std::int32_t> ladderKeys_;
    /// Puts the hero on the first neighbour of (x, y) it can stand in: left or right over the
    /// floor below (x, y), or above over (x, y); false when none will do.
    bool placeHeroBeside(int x, int y);
    /// Runs a level script by name with no target.
    void runScript(const std::string& name);
    /// The hero holds a lock of a note, a sign or a dialog.
    bool textLocked() const;
    /// Slides the counter in when it is hidden.
    void slideCounterIn(bool autoHide);
    /// A fade is on screen, or asked for and about to be.
    bool fadeUnderWay() const;
    /// After a reload: the hero no longer waits for a slide that is not running.
    void releaseTransitHold();
};

}  // namespace scenes
