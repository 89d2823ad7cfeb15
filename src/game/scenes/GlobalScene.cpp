#include "game/scenes/GlobalScene.hpp"

PM_REGISTER_CLASS(scenes::GlobalScene, "scenes.GlobalScene", platform::engine::EngineScene) {
    c.method("updateBackgroundSize", &scenes::GlobalScene::updateBackgroundSize);
}
