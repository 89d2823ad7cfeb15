#pragma once
// The first scene of the engine: the preloader that boots the game resources.
// Minimal: an empty scene; the boot worker, its steps and the progress screen are not here yet.

#include "platform/engine/EngineScene.hpp"

class NativePreloader : public platform::engine::EngineScene {
    PM_CLASS(NativePreloader)
public:
    NativePreloader() = default;
};
