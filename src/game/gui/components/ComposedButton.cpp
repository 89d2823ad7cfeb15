#include "game/gui/components/ComposedButton.hpp"

#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(gui::components::ComposedButton, "gui.components.ComposedButton", render::ExtGraphiclist) {
    using T = gui::components::ComposedButton;
    c.field("pressedOffset", &T::pressedOffset);
    c.method("click", &T::click);
}

namespace gui::components {

ComposedButton::ComposedButton(const GraphicArray& idle, const GraphicArray& hover, const GraphicArray& press,
                               const platform::display::Rect& rect, const GraphicArray& disabled)
    : ExtGraphiclist(idle), _rectBase(rect) {
    const GraphicArray& h = hover.empty() ? idle : hover;
    states["idle"] = idle;
    states["hover"] = h;
    states["press"] = press.empty() ? h : press;
    states["disabled"] = disabled.empty() ? idle : disabled;
    active = true;
}

void ComposedButton::click() {
    if (onClick) onClick();
}

void ComposedButton::update() {
    const bool controllerRuns = !Main::instance || !Main::instance->gui || Main::instance->gui->doUpdate;
    if (hotkey && controllerRuns && Controls::hotkey(*hotkey)) click();
    ExtGraphiclist::update();
}

void ComposedButton::updateCheck() { active = true; }

}  // namespace gui::components
