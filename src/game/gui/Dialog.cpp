#include "game/gui/Dialog.hpp"

#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(gui::Dialog, "gui.Dialog", platform::core::Object) {
    using T = gui::Dialog;
    c.field("shown", &T::shown);
    c.field("busy", &T::busy);
    c.field("accepted", &T::accepted);
    c.method("update", &T::update);
    c.method("hide", &T::hide);
}

namespace gui {

void Dialog::show(const std::vector<std::string>& text, const std::string& face) {
    lines = text;
    portrait = face;
    shown = true;
    busy = true;
}

void Dialog::showAccept(const std::vector<std::string>& text, const std::string& face) {
    show(text, face);
    accepted = false;
}

void Dialog::hide() {
    shown = false;
    busy = false;
    if (scenes::GameScene::i) scenes::GameScene::i->hideCoins();
    const platform::core::Callback<> complete = std::move(onComplete);
    onComplete = {};
    if (complete) complete();
}

}  // namespace gui
