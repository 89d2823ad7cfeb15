#pragma once
// The in-game scene: holds the room being played and answers the components' questions about it.
// Minimal: the room grid, the active room, the hero's component, the component look-ups by
// cell, the end-of-game flag and the title menu; loading a room only reads its map (building the
// room comes later), a screen fade is only recorded, and making the hero, transits, checkpoints
// and the rest of the scene are not here yet.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/gui/MainMenu.hpp"
#include "game/modules/Module.hpp"
#include "game/objects/GameMap.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/core/Callback.hpp"
#include "platform/engine/EngineScene.hpp"

namespace modules {
class PlayerModule;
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

    /// The grid of the room currently loaded.
    std::shared_ptr<objects::GameMap> map;
    /// The room being played; null until the first room is loaded.
    std::shared_ptr<MapNode> activeMap;
    /// The hero's component; null until the hero is made.
    std::shared_ptr<modules::PlayerModule> player;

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
