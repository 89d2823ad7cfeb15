#pragma once
// The achievement list and its operations: unlocking, progress counters and the achievements
// record of the save.
// Minimal: the achievements screen itself is not here yet.

#include <memory>
#include <string>
#include <vector>

#include "game/scenes/Achievement.hpp"
#include "platform/core/Value.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class AchievementsMenu : public platform::engine::EngineScene {
    PM_CLASS(AchievementsMenu)
public:
    AchievementsMenu() = default;

    /// Every achievement in file order; the boot step "Global config" fills it.
    static inline std::vector<std::shared_ptr<Achievement>> data;
    /// Index of the achievement unlocked last.
    static inline int last = 0;

    /// Unlocks the first achievement of that id unless it is achieved already: reports it to the
    /// store client, sets `achieved` and `last` and shows the "#ACHIEVEMENT_UNLOCKED" notice on the
    /// HUD, whose click opens the achievements screen. Unknown ids do nothing.
    static void unlock(const std::string& id);
    /// Adds to the first achievement of that id (not when achieved): unlocks it at `total`, else
    /// reports the progress once when the counter passes 75 %, 50 % or 25 % of `total`.
    static void progress(const std::string& id, int add, int total);
    /// Sets the field "achievements" of `record` to one object per achievement ("achieved",
    /// "id", "progress").
    static void save(const platform::core::Value& record);
    /// Restores the progress counters from an achievements record; achieved flags are not read.
    /// A record without a list under "achievements" changes nothing.
    static void load(const platform::core::Value& record);
    /// Makes the achievements screen current (the click on an unlock notice).
    static void onAchievementClick();

private:
    static std::shared_ptr<Achievement> find(const std::string& id, int* index = nullptr);
    static void markUnlocked(Achievement& achievement, int index);
};

}  // namespace scenes
