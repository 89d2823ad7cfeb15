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

ComposedButton::ComposedButton(const Set& idle, const std::optional<Set>& hover, const std::optional<Set>& press,
                               const platform::display::Rect& rect, const std::optional<Set>& disabled)
    : ExtGraphiclist(idle), _rectBase(rect) {
    const Set& h = hover ? *hover : idle;
    states["idle"] = idle;
    states["hover"] = h;
    states["press"] = press ? *press : h;
    states["disabled"] = disabled ? *disabled : idle;
    active = true;
}

void ComposedButton::click() {
    if (onClick) onClick();
}

void ComposedButton::update() {
    const bool controllerRuns = !Main::instance || !Main::instance->gui || Main::instance->gui->doUpdate;
    if (!hotkey.empty() && controllerRuns && Controls::hotkey(hotkey)) click();
    ExtGraphiclist::update();
}

void ComposedButton::updateCheck() { active = true; }

}  // namespace gui::components
