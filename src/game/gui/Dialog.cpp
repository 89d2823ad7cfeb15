#include "game/gui/Dialog.hpp"

#include "game/LocaleImpl.hpp"
#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(gui::Dialog, "gui.Dialog", platform::core::Object) {
    using T = gui::Dialog;
    c.field("shown", &T::shown);
    c.method("update", &T::update);
    c.method("hide", &T::hide);
    c.field("busy", &T::busy);
    c.field("accepted", &T::accepted);
    c.field("texts", &T::texts);
    c.field("dialogSound", &T::dialogSound);
    c.method("setDiary", &T::setDiary);
    c.method("setLocaleKeys", &T::setLocaleKeys);
    c.method("show", &T::show);
}

namespace gui {

void Dialog::hide() {
    const bool wasShown = shown;
    shown = false;
    busy = false;
    dialogSound = "dialog";
    if (scenes::GameScene::i) scenes::GameScene::i->hideCoins();
    if (!wasShown) return;
    auto complete = std::move(onComplete);
    onComplete = {};
    if (complete) complete();
}

void Dialog::show(std::vector<std::string> pages, const std::string& icon) {
    if (shown) return;
    if (keys) {
        for (std::size_t i = 0; i < keys->size(); ++i) {
            if (i >= pages.size()) pages.resize(i + 1);
            pages[i] = LocaleImpl::get((*keys)[i], "auto");
        }
    }
    texts = std::move(pages);
    iconName = icon;
    lines = texts;
    portrait = icon;
    shown = true;
    busy = true;
}

void Dialog::showAccept(const std::vector<std::string>& pages, const std::string& icon) {
    show(pages, icon);
    accepted = false;
}

}  // namespace gui
