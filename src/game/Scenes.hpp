#pragma once
// The registry of the scene instances that have no static of their own class, and the story
// sequences.
// Minimal: only the backdrop scene; the other scenes and the sequences are not here yet.

#include <memory>

#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GlobalScene.hpp"

class Scenes {
public:
    /// The backdrop scene; null until the last boot step makes it.
    static inline std::shared_ptr<scenes::GlobalScene> global;
    /// The achievements screen; null until the last boot step makes it.
    static inline std::shared_ptr<scenes::AchievementsMenu> achievements;
};
