#include "game/SaveManager.hpp"

#include "platform/core/TraceLog.hpp"

void SaveManager::load() { PM_TRACE("SaveManager: load"); }
