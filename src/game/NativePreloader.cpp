#include "game/NativePreloader.hpp"

PM_REGISTER_CLASS(NativePreloader, "NativePreloader", platform::engine::EngineScene) {}
