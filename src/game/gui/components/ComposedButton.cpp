/*
 * Turns one set of graphics per state into a button. The constructor fills the four state sets
 * with fallbacks, shows idle and subscribes its reactions to the selectable's events. Each
 * reaction updates the pressed and hovered flags first, even while disabled, and only then, unless
 * disabled, shows the set chosen by stateName and runs the owner's handler. Because the flags stay
 * current, re-enabling the button shows the right set. update polls the hotkey, and renderAtlas
 * shifts y around the base draw.
 */
#include "game/gui/components/ComposedButton.hpp"

#include "game/Controls.hpp"
#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(gui::components::ComposedButton, "gui.components.ComposedButton", render::ExtGraphiclist) {
    using T = gui::components::ComposedButton;
    c.property("isDisabled", &T::get_isDisabled, &T::set_isDisabled);
    c.field("pressedOffset", &T::pressedOffset);
    c.field("hotkey", &T::hotkey);
    c.method("click", &T::click);
    c.method("selectDisplayState", &T::selectDisplayState);
}

namespace gui::components {

ComposedButton::ComposedButton(const Set& idleSet, const std::optional<Set>& hoverSet,
                               const std::optional<Set>& pressSet, const platform::display::Rect& rect,
                               const std::optional<Set>& disabledSet)
    : _rectBase(rect) {
    button->setRect(rect.x, rect.y, rect.width, rect.height);
    // The fallbacks chain: a missing press set takes hover, which may itself already be idle, so a
    // button given only idle shows idle in every state.
    const Set hover = hoverSet ? *hoverSet : idleSet;
    states["idle"] = idleSet;
    states["hover"] = hover;
    states["press"] = pressSet ? *pressSet : hover;
    states["disabled"] = disabledSet ? *disabledSet : idleSet;
    showSet("idle");
    active = true;
    button->onSelect.add([this] { select(); });
    button->onDeselect.add([this] { deselect(); });
    button->onReleaseOutside.add([this] { releaseOutside(); });
    // It subscribes to onRelease, not onClick, so its own _isDisabled decides whether the
    // callbacks run. _isPressed is cleared even when disabled.
    button->onRelease.add([this] { click(); });
    button->onPress.add([this] { press(); });
}

void ComposedButton::select() {
    _isHovered = true;
    if (_isDisabled) return;
    selectDisplayState();
    if (onHover) onHover();
}

void ComposedButton::deselect() {
    _isHovered = false;
    if (_isDisabled) return;
    selectDisplayState();
    if (onOut) onOut();
}

void ComposedButton::press() {
    _isPressed = true;
    if (_isDisabled) return;
    selectDisplayState();
    if (onPress) onPress();
}

void ComposedButton::releaseOutside() {
    // Hover is cleared as well, and both onRelease and onOut run, since the press ended off the
    // button.
    _isPressed = false;
    _isHovered = false;
    if (_isDisabled) return;
    selectDisplayState();
    if (onRelease) onRelease();
    if (onOut) onOut();
}

void ComposedButton::click() {
    _isPressed = false;
    if (_isDisabled) return;
    selectDisplayState();
    if (onRelease) onRelease();
    if (onClick) onClick();
}

// Disabled wins over every other state. Hovered and pressed gives "press", and pressed without
// hover gives "hover". With suffix "_t", hovered and pressed gives "press_t".
std::string ComposedButton::stateName(const std::string& suffix) const {
    if (_isDisabled) return "disabled" + suffix;
    if (_isHovered) return (_isPressed ? "press" : "hover") + suffix;
    if (_isPressed) return "hover" + suffix;
    return "idle" + suffix;
}

void ComposedButton::selectDisplayState() { showSet(stateName("")); }

void ComposedButton::showSet(const std::string& name) {
    const auto found = states.find(name);
    // An unknown name leaves the current members shown, for example a "_t" name on a button with
    // no toggled sets.
    if (found == states.end()) return;
    _graphics = found->second;
    // _count is kept equal to the number of graphics in the shown set.
    _count = static_cast<int>(_graphics.size());
}

void ComposedButton::set_isDisabled(bool value) {
    if (value == _isDisabled) return;
    // The selectable's enabled flag mirrors the inverse of _isDisabled, so a controller click on a
    // disabled button dispatches no onClick on the component.
    button->enabled = !value;
    _isDisabled = value;
    selectDisplayState();
}

void ComposedButton::update() {
    // The hotkey is polled only while a controller exists and runs updates. It is taken before
    // click, and click itself returns early when disabled.
    if (!hotkey.empty() && GuiController::i && GuiController::i->doUpdate && Controls::hotkey(hotkey)) {
        Controls::take(hotkey);
        click();
    }
    ExtGraphiclist::update();
}

void ComposedButton::renderAtlas(int layer, const platform::display::Point2D& point,
                                 const platform::display::Point2D& camera) {
    // For example, with pressedOffset 2 and y at 10, the button draws at 12, and y is then put
    // back to 10 so the stored position never changes.
    const bool lowered = !_isDisabled && _isPressed && _isHovered;
    if (lowered) y += pressedOffset;
    ExtGraphiclist::renderAtlas(layer, point, camera);
    if (lowered) y -= pressedOffset;
}

void ComposedButton::updateEntity(platform::engine::EngineEntity* entity) {
    ExtGraphiclist::updateEntity(entity);
    // Every set gets the entity, not just the one shown, so a later showSet needs no extra
    // updateEntity.
    for (const auto& [name, set] : states) initDisplayList(set);
}

// This overrides the base check, so the button stays active even when the shown set is empty.
void ComposedButton::updateCheck() { active = true; }

void ComposedButton::initDisplayList(const Set& set) {
    // Null graphics in a set are skipped.
    for (const auto& graphic : set)
        if (graphic) graphic->updateEntity(get_entity());
}

}  // namespace gui::components
