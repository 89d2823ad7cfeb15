#pragma once
// The diary entries and the diary screen.
// Minimal: only the entry list and the entries by name, which the boot step "Diary" fills;
// unlocking, the diary state block and the screen come with the collection screens.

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
};

}  // namespace scenes
