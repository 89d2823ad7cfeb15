#pragma once
// A map cutscene: a cutscene part that plays a room map as a staged scene. The map (a TMX file,
// named by its asset path) is built like a room at init; show puts its layers and objects into
// the player's scene and runs the map's "load" level script with this part as `this`. The
// script ends the part with `next()` (the player fades to the next command) or `fast()` (it
// plays it at once). Hiding takes the room out again; shown again, the part is built anew from
// the map read at init.

#include <memory>
#include <string>

#include "game/gui/components/ComposedButton.hpp"
#include "game/scenes/introScenes/ICutscene.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/formats/TiledMap.hpp"

namespace objects {
class MapLoader;
}

namespace scenes::introScenes {

class MapCutscene : public platform::core::Object, public ICutscene {
    PM_CLASS(MapCutscene)
public:
    MapCutscene() = default;
    ~MapCutscene() override;

    /// Reads and builds the map named by args' "name"; errors of the asset layer and the map
    /// reader pass through. With args' "buttons" true, makes the skip button.
    void init(CutsceneMenu& menu, const platform::core::Value& args) override;
    void show() override;
    void hide() override;
    /// For the map's scripts: the player's next command, with a fade where one is due.
    void next();
    /// For the map's scripts: the player's next command at once.
    void fast();
    /// Drops the builder with its script host: the host's globals hold this part as `this`, so
    /// the player lets go of its map parts this way when it goes.
    void release();

    std::shared_ptr<objects::MapLoader> loader;
    CutsceneMenu* owner = nullptr;
    bool hidden = true;
    std::shared_ptr<gui::components::ComposedButton> skip;
    std::shared_ptr<platform::engine::EngineEntity> skipEnt;

private:
    /// The map read at init: hiding takes the room out of the builder, so a part shown again
    /// (after going back) is built anew from it.
    std::shared_ptr<const platform::formats::TiledMap> map_;
    std::string path_;
};

}  // namespace scenes::introScenes
