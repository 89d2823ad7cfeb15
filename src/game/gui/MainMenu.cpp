#include "game/gui/MainMenu.hpp"

PM_REGISTER_CLASS(gui::MainMenu, "gui.MainMenu", platform::core::Object) {
    using T = gui::MainMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("shown", &T::shown);
    c.method("show", &T::show);
}

namespace gui {

void MainMenu::show() { shown = true; }

}  // namespace gui
