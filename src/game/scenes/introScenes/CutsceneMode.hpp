#pragma once
// What the cutscene player shows: nothing yet, a text page, or a program part.

#include "platform/core/ClassBuilder.hpp"

namespace scenes::introScenes {

enum class CutsceneMode { MNone, MText, MProgram };

}  // namespace scenes::introScenes

PM_ENUM(scenes::introScenes::CutsceneMode)
