#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(gui::GuiController, "gui.GuiController", platform::core::Object) {
    using T = gui::GuiController;
    c.method("clear", &T::clear);
    c.method("update", &T::update);
}
