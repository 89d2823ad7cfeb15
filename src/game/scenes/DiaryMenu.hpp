#pragma once
// The diary: its entries, unlocking them from the game, and the diary state block that travels
// inside the progress block:
//   Int32 count
//   count x (aligned text name, Int32 1 when unlocked else 0)
//   aligned text lastDiary (empty when none)
//
// The one instance is the diary screen, one of the pause screens: a row of entry icons (a
// question mark for a locked entry), the shown entry's picture and one page of its text, with
// two page buttons. The page texts come from the locale context "auto" under
// "#diary_<name>_<page>"; the entry file gives only the number of pages. The screen opens on
// the entry a notice click asked for, else on the newest unseen entry, else on the entry shown
// last.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ScrollList.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/DiaryEntry.hpp"
#include "game/scenes/MenuScene.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes {

class DiaryMenu : public MenuScene {
    PM_CLASS(DiaryMenu)
public:
    /// The layer of the screen's background picture, behind everything else.
    static constexpr int BACKGROUND_LAYER = 100;
    /// Width of the page text, pixels; the pages are wrapped to it.
    static constexpr int TEXT_WIDTH = 150;
    static constexpr const char* TEXT_FONT = "hooge";

    /// The diary screen, built over the entries read so far; lastDiary starts as the entry the
    /// files mark as the default one (the first entry when none is marked) and is cleared
    /// again by showing it.
    DiaryMenu();
    /// Only the diary state (lastDiary, diaryToOpen), without the screen and its pictures: for
    /// driving unlocks and the state block where no screen is shown. Such an instance must not
    /// become the current scene.
    struct StateOnly {};
    explicit DiaryMenu(StateOnly);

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

    /// Hides the HUD's diary icon, fills the icon row (locked entries as question marks),
    /// links the row's arrows, the page buttons and the tab bar, and shows the entry to open.
    void begin() override;
    void end() override;
    /// The scene, the icon row's slide; the focus stays on the row's right arrow.
    void update() override;

    /// Shows the entry at that index of `diary` (the icon row's onSelect).
    void switchToDiary(int index);
    /// Shows the entry's picture (the unknown one while locked) and its first page.
    void showEntry(const std::shared_ptr<DiaryEntry>& entry);
    /// Shows page n of the shown entry: its locale text, and the page buttons that lead on.
    void showText(int page);
    /// The next page, when there is one.
    void nextText();
    /// The previous page, when there is one.
    void prevText();

    /// The index in `diary` of the named entry; -1 when there is none.
    static int indexOf(const std::string& name);
    /// The locale key of page n of an entry.
    static std::string pageKey(const std::string& name, int page);

    /// The entity at (16, 60) whose graphic is the shown picture.
    std::shared_ptr<platform::engine::EngineEntity> display;
    std::shared_ptr<gui::MenuBar> menuBar;
    std::shared_ptr<render::BlitText> text;
    std::shared_ptr<render::BlitText> textShadow;
    /// The newest unlocked entry not looked at yet; empty when there is none.
    std::string lastDiary;
    /// The entry shown; null before the first one (and with an empty diary).
    std::shared_ptr<DiaryEntry> activeEntry;
    /// The page shown, from 0.
    int entryTextCaret = 0;
    std::shared_ptr<gui::components::ScrollList> list;
    /// Index of the entry shown last.
    int iconsCaret = 0;
    /// The icon shown per entry, and the locked icon per entry.
    render::ExtGraphiclist::GraphicArray iconList;
    render::ExtGraphiclist::GraphicArray questionMarks;
    /// The picture of a locked entry.
    std::shared_ptr<render::ExtStamp> unknownDisplay;
    std::shared_ptr<gui::shared::Button> scrollUp;
    std::shared_ptr<gui::shared::Button> scrollDown;
    /// The entry to open at the screen's next opening, or none.
    std::optional<std::string> diaryToOpen;
};

}  // namespace scenes
