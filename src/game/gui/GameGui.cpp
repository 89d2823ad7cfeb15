#include "game/gui/GameGui.hpp"

#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(gui::GameGui, "gui.GameGui", platform::core::Object) {
    using T = gui::GameGui;
    c.field("guiMode", &T::guiMode);
    c.readonlyField("noticeEnt", &T::noticeEnt);
    c.method("setMode", &T::setMode);
    c.method("useNotice", &T::useNotice);
    c.method("removeNotice", &T::removeNotice);
    c.method("updateUI", &T::updateUI);
    c.readonlyField("themeFolder", &T::themeFolder);
}

namespace gui {

GameGui::GameGui(scenes::GameScene* game) : game(game) {}

void GameGui::setMode(GuiMode mode) { guiMode = mode; }

void GameGui::updateUI(const std::string& folder) { themeFolder = folder; }

bool GameGui::noticeShown() const { return noticeEnt->get_scene() != nullptr; }

void GameGui::showNotice(const std::string& text, platform::core::Callback<> handler) {
    if (!game || noticeShown()) return;
    noticeTextRaw = text;
    noticeHandler = std::move(handler);
    game->add(noticeEnt);
}

void GameGui::removeNotice() {
    if (auto* scene = noticeEnt->get_scene()) scene->remove(noticeEnt);
    noticeHandler = {};
}

void GameGui::useNotice(bool use) {
    if (!noticeShown()) return;
    const platform::core::Callback<> handler = noticeHandler;
    removeNotice();
    if (use && handler) handler();
}

}  // namespace gui
