#pragma once
// The backdrop scene shared by every screen.
// Minimal: only the backdrop fitting that the window layout calls; the backdrop itself is not
// here yet.

#include "platform/engine/EngineScene.hpp"

namespace scenes {

class GlobalScene : public platform::engine::EngineScene {
    PM_CLASS(GlobalScene)
public:
    GlobalScene() = default;

    /// Stretches the backdrop over the whole window around the centred logical screen.
    virtual void updateBackgroundSize() {}
};

}  // namespace scenes
