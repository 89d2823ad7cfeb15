#include "game/gui/Dialog.hpp"

#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(gui::Dialog, "gui.Dialog", platform::core::Object) {
    using T = gui::Dialog;
    c.field("shown", &T::shown);
    c.method("update", &T::update);
    c.method("hide", &T::hide);
}

namespace gui {

void Dialog::hide() {
    shown = false;
    if (scenes::GameScene::i) scenes::GameScene::i->hideCoins();
}

}  // namespace gui
