/*
 * Tracks focus in `hover` and the held state in `pressed` by setting each flag before the matching
 * base method runs. `show` and `hide` hand the box itself to the controller's static activate and
 * deactivate.
 */
#include "game/gui/components/SimpleBox.hpp"

#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(gui::components::SimpleBox, "gui.components.SimpleBox", gui::components::ButtonComponent) {
    using T = gui::components::SimpleBox;
    // The scripting constructor takes x, y, width and height, each defaulting to 0.
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<double>(0, 0), a.get<double>(1, 0), a.get<double>(2, 0), a.get<double>(3, 0));
    });
    c.field("pressed", &T::pressed);
    c.field("hover", &T::hover);
    c.method("show", &T::show);
    c.method("hide", &T::hide);
}

namespace gui::components {

SimpleBox::SimpleBox(double x, double y, double width, double height) { setRect(x, y, width, height); }

void SimpleBox::select() {
    // Set first, so anything the base call triggers already reads the new flag.
    hover = true;
    ButtonComponent::select();
}

void SimpleBox::deselect() {
    hover = false;
    ButtonComponent::deselect();
}

void SimpleBox::press() {
    pressed = true;
    ButtonComponent::press();
}

void SimpleBox::releaseOutside() {
    pressed = false;
    ButtonComponent::releaseOutside();
}

void SimpleBox::click() {
    // A click ends the hold just as a release outside does.
    pressed = false;
    ButtonComponent::click();
}

void SimpleBox::show() { GuiController::activate(this); }

void SimpleBox::hide() { GuiController::deactivate(this); }

}  // namespace gui::components
