#include "game/scenes/DiaryMenu.hpp"

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/FieldAccess.hpp"

PM_REGISTER_CLASS(scenes::DiaryMenu, "scenes.DiaryMenu", platform::engine::EngineScene) {
    using T = scenes::DiaryMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.staticMethod("unlockDiary", &T::unlockDiary);
    c.staticMethod("unlockDiaryExt", &T::unlockDiaryExt);
    c.staticMethod("unlocked", &T::unlocked);
    c.staticMethod("reset", &T::reset);
    c.staticMethod("onDiaryUpdateClick", &T::onDiaryUpdateClick);
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    c.field("lastDiary", &T::lastDiary);
}

namespace scenes {

DiaryMenu::DiaryMenu() : lastDiary(Boot::defaultDiary) {}

void DiaryMenu::unlockDiary(const std::string& name) { unlockDiaryExt(name, true, true, true); }

void DiaryMenu::unlockDiaryExt(const std::string& name, bool sound, bool save, bool notify) {
    const auto found = diaryNames.find(name);
    if (found == diaryNames.end() || !found->second || found->second->unlocked) return;
    found->second->unlocked = true;
    if (i) i->lastDiary = name;
    const auto game = GameScene::i;
    if (notify && game && game->gui) {
        // The HUD's diary icon, where the HUD offers it.
        const platform::core::Value hud(std::static_pointer_cast<platform::core::Object>(game->gui));
        if (platform::core::FieldAccess::has(hud, "showDiary")) platform::core::FieldAccess::call(hud, "showDiary");
        game->gui->showNotice(LocaleImpl::get("#DIARY_UPDATED"), [name] { onDiaryUpdateClick(name); });
        // Minimal: the HUD's notice takes no sound yet; "diary" (when `sound`) goes with it once
        // it does.
        (void)sound;
    }
    if (save && game) Main::next(Main::Callback::bind(game.get(), &GameScene::checkpoint));
}

bool DiaryMenu::unlocked(const std::string& name) {
    const auto found = diaryNames.find(name);
    return found != diaryNames.end() && found->second && found->second->unlocked;
}

void DiaryMenu::reset() {
    for (const auto& entry : diary) entry->unlocked = false;
}

void DiaryMenu::onDiaryUpdateClick(const std::string& name) {
    if (!i) return;
    i->diaryToOpen = name;
    if (Main::instance) Main::instance->set_scene(i);
}

void DiaryMenu::save(platform::core::ByteBuffer& bytes) {
    bytes.writeInt(static_cast<std::int32_t>(diary.size()));
    for (const auto& entry : diary) {
        Util::writeAlignedUTF(bytes, entry->name);
        bytes.writeInt(entry->unlocked ? 1 : 0);
    }
    Util::writeAlignedUTF(bytes, i ? i->lastDiary : std::string());
}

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
        throw platform::core::EOFError("The diary state block at position " + std::to_string(start) +
                                       " ends early: " + e.what());
    }
}

void DiaryMenu::applyState(const State& state) {
    for (const auto& [name, on] : state.entries) {
        const auto found = diaryNames.find(name);
        if (found != diaryNames.end() && found->second) found->second->unlocked = on;
    }
    if (i) i->lastDiary = state.lastDiary;
}

void DiaryMenu::load(platform::core::ByteBuffer& bytes) { applyState(readState(bytes)); }

}  // namespace scenes
