#include "game/scenes/CutsceneMenu.hpp"

#include "game/Main.hpp"

PM_REGISTER_CLASS(scenes::CutsceneMenu, "scenes.CutsceneMenu", platform::engine::EngineScene) {
    using T = scenes::CutsceneMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("scriptPath", &T::scriptPath);
    c.field("backScene", &T::backScene);
    c.method("loadScript", &T::loadScript);
    c.method("finish", &T::finish);
}

namespace scenes {

void CutsceneMenu::loadScript(const std::string& path) { scriptPath = path; }

void CutsceneMenu::finish() {
    if (backScene) {
        if (!Main::instance) throw platform::core::Error("CutsceneMenu.finish: the main object does not exist");
        Main::instance->set_scene(backScene);
    }
    if (doneCallback) doneCallback();
}

}  // namespace scenes
