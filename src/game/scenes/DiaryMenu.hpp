#pragma once
// The diary: its entries, unlocking them from the game, and the diary state block that travels
// inside the progress block:
//   Int32 count
//   count x (aligned text name, Int32 1 when unlocked else 0)
//   aligned text lastDiary (empty when none)
// Minimal: the screen itself (icons, picture, pages) is not here yet; the instance holds the
// state the screen will read (`lastDiary`, `diaryToOpen`).

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/scenes/DiaryEntry.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class DiaryMenu : public platform::engine::EngineScene {
    PM_CLASS(DiaryMenu)
public:
    /// The diary screen; lastDiary starts as the entry the files mark as the default one.
    DiaryMenu();

    /// The diary screen, null until the boot step "Scenes" makes it.
    static inline std::shared_ptr<DiaryMenu> i;
    /// The entries in file order.
    static inline std::vector<std::shared_ptr<DiaryEntry>> diary;
    /// The entries by name.
    static inline std::unordered_map<std::string, std::shared_ptr<DiaryEntry>> diaryNames;

    /// unlockDiaryExt with sound, save and notice.
    static void unlockDiary(const std::string& name);
    /// Unlocks a known, still locked entry and makes it `lastDiary`; then with `notify` shows the
    /// diary icon and the "#DIARY_UPDATED" notice on the HUD (whose click opens the entry), with
    /// the effect "diary" when `sound`; with `save` queues the in-game scene's checkpoint for the
    /// next frame. Nothing for an unknown or an unlocked entry.
    static void unlockDiaryExt(const std::string& name, bool sound, bool save, bool notify);
    /// The entry exists and is unlocked.
    static bool unlocked(const std::string& name);
    /// Locks every entry (a new game); lastDiary stays.
    static void reset();
    /// Opens the diary screen at the entry (the click on the unlock notice).
    static void onDiaryUpdateClick(const std::string& name);

    /// Writes the diary state block at the buffer's position.
    static void save(platform::core::ByteBuffer& bytes);

    /// A diary state block read but not applied yet.
    struct State {
        std::vector<std::pair<std::string, bool>> entries;
        std::string lastDiary;
    };
    /// Reads a diary state block; a block cut short throws EOFError.
    static State readState(platform::core::ByteBuffer& bytes);
    /// Applies a read block: each named entry that exists gets its flag (names the diary no
    /// longer lists are passed over, entries the block does not name keep theirs), then
    /// lastDiary.
    static void applyState(const State& state);
    /// readState, then applyState: nothing changes unless the whole block could be read.
    static void load(platform::core::ByteBuffer& bytes);

    /// The newest unlocked entry not looked at yet; empty when there is none.
    std::string lastDiary;
    /// The entry to open at the screen's next opening, or none.
    std::optional<std::string> diaryToOpen;
};

}  // namespace scenes
