#pragma once
// The base of every game scene (the in-game scene, the cutscene player, the end-of-demo scene and,
// through MenuScene, every menu screen). It runs the backdrop scene (Scenes::global) beside
// itself: each frame step first does the engine's step for this scene, then the same step for
// the backdrop, so the backdrop's bars draw after, and over, everything of the current scene.

#include "platform/engine/EngineScene.hpp"

namespace scenes {

class SceneWrapper : public platform::engine::EngineScene {
    PM_CLASS(SceneWrapper)
public:
    SceneWrapper() = default;

    /// This scene's tweens, then the backdrop's.
    void updateTweens() override;
    /// This scene's entities, then the backdrop's.
    void update() override;
    /// This scene's queued removals (and additions with shouldAdd), then the backdrop's.
    void updateLists(bool shouldAdd = true) override;
    /// This scene's visible layers, then the backdrop's entities into the same frame.
    void render() override;
};

}  // namespace scenes
