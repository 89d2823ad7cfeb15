/*
 * Registers the three cutscene modes by name with the class system.
 */
#include "game/scenes/introScenes/CutsceneMode.hpp"

PM_REGISTER_ENUM(scenes::introScenes::CutsceneMode, "scenes.introScenes.CutsceneMode", "MNone", "MText", "MProgram")
