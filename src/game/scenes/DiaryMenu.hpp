#pragma once
// The diary entries and the diary screen.
// Minimal: the entry list and the entries by name, which the boot step "Diary" fills, and
// unlocking an entry from the game; the diary state block and the screen come with the
// collection screens.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/scenes/DiaryEntry.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class DiaryMenu : public platform::engine::EngineScene {
    PM_CLASS(DiaryMenu)
public:
    DiaryMenu() = default;

    /// The entries in file order.
    static inline std::vector<std::shared_ptr<DiaryEntry>> diary;
    /// The entries by name.
    static inline std::unordered_map<std::string, std::shared_ptr<DiaryEntry>> diaryNames;

    /// unlockDiaryExt with sound, save and notice.
    static void unlockDiary(const std::string& name);
    /// Unlocks a known, still locked entry, and then: with `sound` plays the effect "diary", with
    /// `save` queues the in-game scene's checkpoint for the next frame, with `notify` shows the HUD
    /// notice "#DIARY_UPDATED". Nothing for an unknown or unlocked entry.
    static void unlockDiaryExt(const std::string& name, bool sound, bool save, bool notify);
    /// The entry exists and is unlocked.
    static bool unlocked(const std::string& name);
};

}  // namespace scenes
