/*
 * Registers the selectable with the script class system and implements it. Each input method only
 * dispatches its matching event, and click alone consults enabled. The constructor and destructor
 * keep the focus controller's registry in step with the component's lifetime.
 */
#include "game/gui/components/ButtonComponent.hpp"

#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(gui::components::ButtonComponent, "gui.components.ButtonComponent", platform::core::Object) {
    using T = gui::components::ButtonComponent;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("linkable", &T::linkable);
    c.field("linkHorizontal", &T::linkHorizontal);
    c.field("linkVertical", &T::linkVertical);
    c.field("linkTo", &T::linkTo);
    c.field("linkFrom", &T::linkFrom);
    c.field("enabled", &T::enabled);
    c.method("select", &T::select);
    c.method("deselect", &T::deselect);
    c.method("releaseOutside", &T::releaseOutside);
    c.method("press", &T::press);
    c.method("click", &T::click);
    c.event("onSelect", &T::onSelect);
    c.event("onDeselect", &T::onDeselect);
    c.event("onReleaseOutside", &T::onReleaseOutside);
    c.event("onRelease", &T::onRelease);
    c.event("onPress", &T::onPress);
    c.event("onClick", &T::onClick);
}

namespace gui::components {

// From construction on, the controller holds this raw pointer, and the destructor's forget removes
// it. Copying is deleted, so each registered pointer stands for exactly one object.
ButtonComponent::ButtonComponent() { GuiController::registerSelectable(this); }

ButtonComponent::~ButtonComponent() { GuiController::forget(this); }

void ButtonComponent::select() { onSelect.dispatch(); }

void ButtonComponent::deselect() { onDeselect.dispatch(); }

void ButtonComponent::releaseOutside() { onReleaseOutside.dispatch(); }

void ButtonComponent::press() { onPress.dispatch(); }

// onRelease always fires, so owners see the press end even while disabled. onClick fires only
// while enabled.
void ButtonComponent::click() {
    onRelease.dispatch();
    if (enabled) onClick.dispatch();
}

// The shared rectangle is changed in place, so anyone already holding hitbox() sees the move.
void ButtonComponent::setRect(double x, double y, double width, double height) {
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
}

}  // namespace gui::components
