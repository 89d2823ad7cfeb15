/*
 * Each override runs the engine's own step for this scene first and then, when the backdrop scene
 * exists, the same step on Scenes::global.
 */
#include "game/scenes/SceneWrapper.hpp"

#include "game/Scenes.hpp"

// Only updateTweens is registered for scripts here.
PM_REGISTER_CLASS(scenes::SceneWrapper, "scenes.SceneWrapper", platform::engine::EngineScene) {
    c.method("updateTweens", &scenes::SceneWrapper::updateTweens);
}

namespace scenes {

void SceneWrapper::updateTweens() {
    EngineScene::updateTweens();
    if (Scenes::global) Scenes::global->updateTweens();
}

void SceneWrapper::update() {
    EngineScene::update();
    if (Scenes::global) Scenes::global->update();
}

void SceneWrapper::updateLists(bool shouldAdd) {
    EngineScene::updateLists(shouldAdd);
    if (Scenes::global) Scenes::global->updateLists(shouldAdd);
}

void SceneWrapper::render() {
    EngineScene::render();
    if (Scenes::global) Scenes::global->render();
}

}  // namespace scenes
