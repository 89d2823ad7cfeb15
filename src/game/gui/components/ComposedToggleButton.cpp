/*
 * Adds an on/off state to the composed button. The constructor stores four toggled sets beside the
 * plain ones. `click` flips the state after the base click and dispatches onToggle, while
 * `set_toggled` changes it silently. Both then show the set named with the suffix "_t" while
 * toggled.
 */
#include "game/gui/components/ComposedToggleButton.hpp"

PM_REGISTER_CLASS(gui::components::ComposedToggleButton, "gui.components.ComposedToggleButton",
                  gui::components::ComposedButton) {
    using T = gui::components::ComposedToggleButton;
    c.property("toggled", &T::get_toggled, &T::set_toggled);
    c.event("onToggle", &T::onToggle);
}

namespace gui::components {

ComposedToggleButton::ComposedToggleButton(const Set& idle, const std::optional<Set>& hover,
                                           const std::optional<Set>& press, const std::optional<Set>& idleT,
                                           const std::optional<Set>& hoverT, const std::optional<Set>& pressT,
                                           const platform::display::Rect& rect, const std::optional<Set>& disabled,
                                           const std::optional<Set>& disabledT)
    : ComposedButton(idle, hover, press, rect, disabled) {
    // Order matters: each later default reads idleSet or hoverSet, so these two are computed
    // first.
    const Set idleSet = idleT ? *idleT : idle;
    const Set hoverSet = hoverT ? *hoverT : idleSet;
    states["idle_t"] = idleSet;
    states["hover_t"] = hoverSet;
    states["press_t"] = pressT ? *pressT : hoverSet;
    states["disabled_t"] = disabledT ? *disabledT : idleSet;
}

void ComposedToggleButton::click() {
    ComposedButton::click();
    // A disabled button keeps its state and dispatches nothing.
    if (_isDisabled) return;
    _isToggled = !_isToggled;
    // The new set is shown before the dispatch, so onToggle handlers already find the matching
    // look.
    selectDisplayState();
    onToggle.dispatch(_isToggled);
}

void ComposedToggleButton::selectDisplayState() { showSet(stateName(_isToggled ? "_t" : "")); }

void ComposedToggleButton::set_toggled(bool value) {
    // An unchanged value returns early and skips the redisplay.
    if (value == _isToggled) return;
    _isToggled = value;
    selectDisplayState();
}

}  // namespace gui::components
