#pragma once
// The in-game scene: holds the room being played and answers the components' questions about it.
// Minimal: the room grid, the active room, the hero's component and entity, the HUD, the component
// look-ups by cell, the end-of-game flag and the title menu; loading a room only reads its map
// (building the room comes later), a screen fade is only recorded (its callback is not run), and
// the room changes, the death and the restart only do their part on the hero: no room is saved,
// loaded or reloaded, and there is no slide. Making the hero, checkpoints and the rest of the
// scene are not here yet.

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "game/gui/GameGui.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/modules/Module.hpp"
#include "game/objects/GameMap.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/core/Callback.hpp"
#include "platform/engine/EngineScene.hpp"

namespace modules {
class PlayerModule;
}
namespace objects {
class ModularEntity;
}

namespace scenes {

class GameScene : public platform::engine::EngineScene {
    PM_CLASS(GameScene)
public:
    using ModuleList = std::vector<std::shared_ptr<modules::Module>>;

    /// Makes the room grid and adds it to the scene as an entity.
    GameScene();

    /// The single in-game scene; null until it has been made.
    static inline std::shared_ptr<GameScene> i;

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

    /// The objects of the current room built from its map.
    std::vector<std::shared_ptr<objects::ModularEntity>> mapObjects;
    /// The grid of the room currently loaded.
    std::shared_ptr<objects::GameMap> map;
    /// The room being played; null until the first room is loaded.
    std::shared_ptr<MapNode> activeMap;
    /// The hero's component; null until the hero is made.
    std::shared_ptr<modules::PlayerModule> player;
    /// The hero's entity; null until the hero is made.
    std::shared_ptr<objects::ModularEntity> playerOwner;
    /// The HUD, made with the scene.
    std::shared_ptr<gui::GameGui> gui;
    /// A room is being reloaded (from `die` or `onRestartClick` to the end of their fade).
    bool reloading = false;

    /// A room change: holds the hero with "transit" and "transit_animation" until onTransitEnd.
    /// Minimal: no snapshot, no save of the old room, no loading and no slide.
    void transit(std::shared_ptr<MapNode> room);
    /// The end of a room change's slide: releases "transit" and "transit_animation".
    void onTransitEnd();
    /// Leaves the room through its top or bottom edge while the hero climbs a ladder (nothing when
    /// the hero is not climbing): `transit`, the hero one row beyond the edge it enters through
    /// (row -1 climbing down, row 10 climbing up), then the hero's climbLadder with its axis and
    /// true. Minimal: the linked room is not entered; the hero goes on climbing in this room.
    void transitVertical();
    /// Warps into the room: the fade (unless `noFade`), the room becomes the active one, the hero's
    /// mildReset, the hero on (x, y) or a neighbour it can stand in when a cell is given (none of
    /// them: onRestartClick), then the hero's warp. Minimal: the old room is not saved and the new
    /// one is not loaded.
    void warp(std::shared_ptr<MapNode> room, int x = 0, int y = 0, bool noFade = false);
    /// The hero's death: unless reloading, `reloading` set, the 0.4 s fade towards onDyingDone,
    /// the hero's component inactive meanwhile.
    void die();
    /// The fade of a death is opaque: the hero active again and reset, `reloading` cleared.
    /// Minimal: the room's state is not reloaded.
    void onDyingDone();
    /// The room restart: `reloading` set, the 0.4 s fade towards onRestartFade, the hero's
    /// component inactive meanwhile. Minimal: no reset sound, the room's leave state is kept.
    void onRestartClick();
    /// The fade of a restart is opaque: `reloading` cleared, the hero active again, reset and
    /// warping. Minimal: the room is not reloaded and the hero keeps its cell.
    void onRestartFade();

    /// One request of fadeScreen.
    struct FadeRequest {
        std::int32_t colour = 0;
        platform::core::Callback<> callback;
        double duration = 0.5;
        bool fadeIn = false;
    };

    /// Loads the room into the scene. Minimal: reads its map through Boot::bootMap (once per run)
    /// and makes it the active room; building the room comes later. Error for a null room.
    void loadMap(std::shared_ptr<MapNode> room);
    /// Fades the full-screen overlay of the colour (0xRRGGBB): with fadeIn from opaque to clear
    /// (the callback is not used), otherwise from clear to opaque, running the callback at the
    /// end. Minimal: the request is only recorded in `fades`.
    void fadeScreen(std::int32_t colour, platform::core::Callback<> callback = {}, double duration = 0.5,
                    bool fadeIn = false);
    /// Every fadeScreen request so far, oldest first.
    std::vector<FadeRequest> fades;
    /// The end of the game is in progress.
    bool finishing = false;
    /// The title menu shown over this scene, made with the scene.
    std::shared_ptr<gui::MainMenu> mainMenu = std::make_shared<gui::MainMenu>();
};

}  // namespace scenes
