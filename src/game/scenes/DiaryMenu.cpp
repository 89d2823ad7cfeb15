/*
 * Implements the diary screen and the static diary state behind it. The constructor builds the
 * screen once over the entries in `diary`. begin refreshes the icon row from the unlock flags and
 * picks the entry to open; the row's onSelect, bound to switchToDiary, leads on to showEntry and
 * showText. The static unlock functions change flags on the shared entries through `diaryNames`
 * and reach the screen through `i`, so they also work while the screen is not shown. save writes
 * the state block, and load reads it whole with readState before applyState changes anything.
 */
#include "game/scenes/DiaryMenu.hpp"

#include <algorithm>

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"

// Exposes to scripts the static entry list and unlock functions, the screen instance `i` as a
// static getter, the carets, and the page methods.
PM_REGISTER_CLASS(scenes::DiaryMenu, "scenes.DiaryMenu", scenes::MenuScene) {
    using T = scenes::DiaryMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.staticList("diary", &T::diary);
    c.staticMethod("unlockDiary", &T::unlockDiary);
    c.staticMethod("unlockDiaryExt", &T::unlockDiaryExt);
    c.staticMethod("unlocked", &T::unlocked);
    c.staticMethod("reset", &T::reset);
    c.staticMethod("onDiaryUpdateClick", &T::onDiaryUpdateClick);
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    c.field("lastDiary", &T::lastDiary);
    c.field("entryTextCaret", &T::entryTextCaret);
    c.field("iconsCaret", &T::iconsCaret);
    c.method("switchToDiary", &T::switchToDiary);
    c.method("showText", &T::showText);
    c.method("nextText", &T::nextText);
    c.method("prevText", &T::prevText);
}

namespace scenes {

namespace {

// Builds one page text in the diary font and width at (x, y) in that colour. The constructor uses
// it twice: once for the text, and once for its shadow one pixel to the lower right.
std::shared_ptr<render::BlitText> pageText(double x, double y, int color) {
    auto page = std::make_shared<render::BlitText>(DiaryMenu::TEXT_FONT, DiaryMenu::TEXT_WIDTH, 50, x, y);
    page->set_color(color);
    return page;
}

}  // namespace

// The state-only instance sets lastDiary and nothing else. display, list, text and the buttons
// stay null, so begin, update and the page methods must not run on it.
DiaryMenu::DiaryMenu(StateOnly) : lastDiary(Boot::defaultDiary) {}

DiaryMenu::DiaryMenu() : lastDiary(Boot::defaultDiary) {
    unknownDisplay = utils::ImageUtil::stamp("assets/diary/icons/unknown.png");
    // Makes one question-mark stamp per entry known now. Each stamp goes into both iconList and
    // questionMarks, so begin can put it back in the row whenever that entry is locked. Entries
    // added to `diary` later get no slot, and begin's loop stops at iconList's size.
    for (std::size_t n = 0; n < diary.size(); ++n) {
        auto mark = utils::ImageUtil::stamp("assets/gui/navigation/hints.png");
        iconList.push_back(mark);
        questionMarks.push_back(mark);
    }
    // The icon row; selecting an icon shows that entry.
    list = std::make_shared<gui::components::ScrollList>(38, *this);
    list->onSelect.add(platform::core::Callback<int>::bind(this, &DiaryMenu::switchToDiary));
    // The background picture goes on BACKGROUND_LAYER, behind everything else; the picture entity
    // sits at (16, 60).
    addGraphic(utils::ImageUtil::stamp("assets/gui/diary/bg.png"), BACKGROUND_LAYER);
    display = std::make_shared<platform::engine::EngineEntity>(16, 60);
    add(display);

    // The text and its shadow share one graphic list, with the shadow listed first; both always
    // get the same wrapped text.
    text = pageText(85, 72, 0x56B8FD);
    textShadow = pageText(86, 73, 0x091726);
    addGraphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{textShadow, text}));

    // The page buttons also answer the "up" and "down" hotkeys; showText decides whether they are
    // visible.
    scrollUp = std::make_shared<gui::shared::Button>("assets/gui/diary/scroll_up", 197, 119, [this] { prevText(); }, 12, 13);
    add(scrollUp);
    scrollUp->hotkey = "up";
    scrollDown =
        std::make_shared<gui::shared::Button>("assets/gui/diary/scroll_down", 219, 119, [this] { nextText(); }, 12, 13);
    add(scrollDown);
    scrollDown->hotkey = "down";

    menuBar = gui::MenuBar::instance();

    // When the files name no default entry, the first entry counts as the one shown last.
    if (lastDiary.empty() && !diary.empty()) lastDiary = diary.front()->name;
    // An unknown default entry opens the first one.
    iconsCaret = std::max(0, indexOf(lastDiary));
    list->setList(iconList);
    // An empty diary has nothing to show: no entry, no text, no page buttons.
    if (diary.empty())
        showText(0);
    else
        list->switchTo(iconsCaret);
}

// A linear search of `diary` by name that passes over null slots; with duplicate names the first
// one wins.
int DiaryMenu::indexOf(const std::string& name) {
    for (std::size_t n = 0; n < diary.size(); ++n)
        if (diary[n] && diary[n]->name == name) return static_cast<int>(n);
    return -1;
}

// For example, name "cave" and page 2 give "#diary_cave_2".
std::string DiaryMenu::pageKey(const std::string& name, int page) {
    return "#diary_" + name + "_" + std::to_string(page);
}

// Hides the HUD's diary icon while the diary is open. The steps between GuiLinker::begin and
// GuiLinker::end put the tab bar, the row's arrows and the page buttons into one linked button
// set.
void DiaryMenu::begin() {
    if (GameScene::i && GameScene::i->gui) GameScene::i->gui->hideDiary();
    gui::GuiLinker::begin();
    // A slot shows the entry's icon only when the entry is unlocked and has one; otherwise it
    // shows that slot's question mark.
    for (std::size_t n = 0; n < diary.size() && n < iconList.size(); ++n)
        iconList[n] = diary[n]->unlocked && diary[n]->icon ? diary[n]->icon : questionMarks[n];
    menuBar->inject(this);
    menuBar->injectBack(this);
    if (gui::GuiLinker::buttons) {
        for (const auto& button : {list->left, list->right, scrollUp, scrollDown})
            gui::GuiLinker::buttons->push_back(button->button);
    }
    if (gui::GuiController::i) gui::GuiController::i->deselectable = false;
    gui::GuiLinker::end();
    // The row is given the refreshed icons before an entry is picked.
    list->setList(iconList);

    // Picks the entry to open: first a notice click's diaryToOpen, then the unseen lastDiary, then
    // iconsCaret. A request that is used is cleared, so it opens only once. For example, with
    // lastDiary "cave" at index 3, the screen opens index 3 and lastDiary is emptied.
    int target = iconsCaret;
    if (diaryToOpen) {
        target = indexOf(*diaryToOpen);
        diaryToOpen.reset();
    } else if (!lastDiary.empty()) {
        target = indexOf(lastDiary);
        lastDiary.clear();
    }
    // A name the diary does not list opens the entry shown last.
    if (target < 0) target = iconsCaret;
    // With an empty diary, target is 0, which is not below the size, so no switch happens.
    if (target < static_cast<int>(diary.size())) list->switchTo(target);
    MenuScene::begin();
}

// Clears the focus controller, then runs EngineScene::end directly.
void DiaryMenu::end() {
    if (gui::GuiController::i) gui::GuiController::i->clear();
    platform::engine::EngineScene::end();
}

// The focus is put back on the row's right arrow every frame, whatever moved it.
void DiaryMenu::update() {
    MenuScene::update();
    list->update();
    if (gui::GuiController::i) gui::GuiController::i->select(list->right->button.get());
}

// Indices out of range are ignored, among them any index from an empty row.
void DiaryMenu::switchToDiary(int index) {
    if (index < 0 || index >= static_cast<int>(diary.size())) return;
    showEntry(diary[static_cast<std::size_t>(index)]);
}

// Showing an entry counts as seeing it: if it is lastDiary, lastDiary is emptied. iconsCaret
// follows the entry, and becomes 0 when the name is not in `diary`.
void DiaryMenu::showEntry(const std::shared_ptr<DiaryEntry>& entry) {
    if (!entry) return;
    if (lastDiary == entry->name) lastDiary.clear();
    iconsCaret = std::max(0, indexOf(entry->name));
    activeEntry = entry;
    display->set_graphic(entry->unlocked ? entry->display : unknownDisplay);
    showText(0);
}

// The caret takes the page even when nothing can be shown. A locked or missing entry shows no text
// and hides both buttons.
void DiaryMenu::showText(int page) {
    entryTextCaret = page;
    if (!activeEntry || !activeEntry->unlocked) {
        text->set_text(std::nullopt);
        textShadow->set_text(std::nullopt);
        scrollUp->visible = false;
        scrollDown->visible = false;
        return;
    }
    // The text comes from the locale, not from entry->text, whose size only gives the page count;
    // it is wrapped here to the page width. For example, with 3 pages, page 0 shows only the down
    // button, page 1 shows both, and page 2 shows only the up button.
    const std::string wrapped =
        render::BlitText::wordWrapText(LocaleImpl::get(pageKey(activeEntry->name, page), "auto"), TEXT_FONT, TEXT_WIDTH);
    text->set_text(wrapped);
    textShadow->set_text(wrapped);
    const int pages = static_cast<int>(activeEntry->text.size());
    scrollUp->visible = page > 0;
    scrollDown->visible = page < pages - 1;
}

void DiaryMenu::nextText() {
    // Also with no page at all there is no next one.
    if (activeEntry && entryTextCaret + 1 < static_cast<int>(activeEntry->text.size())) showText(entryTextCaret + 1);
}

void DiaryMenu::prevText() {
    // Stops at page 0.
    if (activeEntry && entryTextCaret > 0) showText(entryTextCaret - 1);
}

void DiaryMenu::unlockDiary(const std::string& name) { unlockDiaryExt(name, true, true, true); }

// Only the first unlock of a known entry does anything. Calling again with the same name neither
// notifies nor saves, and an unknown name changes nothing.
void DiaryMenu::unlockDiaryExt(const std::string& name, bool sound, bool save, bool notify) {
    const auto found = diaryNames.find(name);
    if (found == diaryNames.end() || !found->second || found->second->unlocked) return;
    found->second->unlocked = true;
    // When the screen exists, its next opening lands on this entry.
    if (i) i->lastDiary = name;
    const auto game = GameScene::i;
    // The notice and the checkpoint both need the in-game scene, and the notice also needs its
    // HUD; without the scene, only the flag and lastDiary change.
    if (notify && game && game->gui) {
        game->gui->showDiary();
        game->gui->showNotice(LocaleImpl::get("#DIARY_UPDATED"), [name] { onDiaryUpdateClick(name); },
                              sound ? std::optional<std::string>("diary") : std::nullopt);
    }
    // The checkpoint runs on the next frame through Main::next, not inside the caller.
    if (save && game) Main::next(Main::Callback::bind(game.get(), &GameScene::checkpoint));
}

bool DiaryMenu::unlocked(const std::string& name) {
    const auto found = diaryNames.find(name);
    return found != diaryNames.end() && found->second && found->second->unlocked;
}

void DiaryMenu::reset() {
    for (const auto& entry : diary) entry->unlocked = false;
}

// Does nothing before the screen exists. Otherwise the request is kept in diaryToOpen, and begin
// reads it once the screen becomes the engine's scene.
void DiaryMenu::onDiaryUpdateClick(const std::string& name) {
    if (!i) return;
    i->diaryToOpen = name;
    if (Main::instance) Main::instance->set_scene(i);
}

// Writes every entry in file order, locked ones included, so the count matches the pairs that
// follow. For example, two entries with only the second unlocked and no screen give: 2, (first,
// 0), (second, 1), then an empty text.
void DiaryMenu::save(platform::core::ByteBuffer& bytes) {
    bytes.writeInt(static_cast<std::int32_t>(diary.size()));
    for (const auto& entry : diary) {
        Util::writeAlignedUTF(bytes, entry->name);
        bytes.writeInt(entry->unlocked ? 1 : 0);
    }
    Util::writeAlignedUTF(bytes, i ? i->lastDiary : std::string());
}

// Keeps the start position for the error text. The whole block is read into a State first, so a
// block cut short throws before any flag changes.
DiaryMenu::State DiaryMenu::readState(platform::core::ByteBuffer& bytes) {
    const std::size_t start = bytes.position();
    try {
        State state;
        const std::int32_t count = bytes.readInt();
        // Each pair takes at least 8 bytes, so a damaged count ends at the end of the buffer.
        for (std::int32_t n = 0; n < count; ++n) {
            std::string name = Util::readAlignedUTF(bytes);
            const bool on = bytes.readInt() == 1;
            state.entries.emplace_back(std::move(name), on);
        }
        state.lastDiary = Util::readAlignedUTF(bytes);
        return state;
    } catch (const platform::core::EOFError& e) {
        // The EOFError is thrown again with the block's start position added to its text.
        throw platform::core::EOFError("The diary state block at position " + std::to_string(start) +
                                       " ends early: " + e.what());
    }
}

// Names the diary does not list are passed over; without a screen, the block's lastDiary is
// dropped.
void DiaryMenu::applyState(const State& state) {
    for (const auto& [name, on] : state.entries) {
        const auto found = diaryNames.find(name);
        if (found != diaryNames.end() && found->second) found->second->unlocked = on;
    }
    if (i) i->lastDiary = state.lastDiary;
}

void DiaryMenu::load(platform::core::ByteBuffer& bytes) { applyState(readState(bytes)); }

}  // namespace scenes
