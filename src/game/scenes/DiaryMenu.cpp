#include "game/scenes/DiaryMenu.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/SoundUtil.hpp"

PM_REGISTER_CLASS(scenes::DiaryMenu, "scenes.DiaryMenu", platform::engine::EngineScene) {
    using T = scenes::DiaryMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.staticMethod("unlockDiary", &T::unlockDiary);
    c.staticMethod("unlockDiaryExt", &T::unlockDiaryExt);
    c.staticMethod("unlocked", &T::unlocked);
}

namespace scenes {

void DiaryMenu::unlockDiary(const std::string& name) { unlockDiaryExt(name, true, true, true); }

void DiaryMenu::unlockDiaryExt(const std::string& name, bool sound, bool save, bool notify) {
    const auto found = diaryNames.find(name);
    if (found == diaryNames.end() || !found->second || found->second->unlocked) return;
    found->second->unlocked = true;
    if (sound) utils::SoundUtil::playSfx("diary");
    if (save) Main::next([] {
        if (GameScene::i) GameScene::i->checkpoint();
    });
    if (notify && GameScene::i && GameScene::i->gui) GameScene::i->gui->showNotice(LocaleImpl::get("#DIARY_UPDATED"));
}

bool DiaryMenu::unlocked(const std::string& name) {
    const auto found = diaryNames.find(name);
    return found != diaryNames.end() && found->second && found->second->unlocked;
}

}  // namespace scenes
