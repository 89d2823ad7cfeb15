/*
 * Implements a floor, ceiling or wall button that joins every other live button of the room in one
 * parity state. Contacts reported by the cell's grid call press or release. Each of these swaps
 * the two pictures, sets `pressed`, then calls toggleObjects, which makes every registered gate
 * toggle and raises onStateUpdate. The static `gates` and `buttons` lists hold weak pointers.
 * Buttons add and remove themselves as their entity enters and leaves, and newMap empties both
 * lists. Loading replays a changed saved flag with `disabled` set, so only the button itself
 * changes.
 */
#include "game/modules/interactive/GateButton.hpp"

#include <algorithm>

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/utils/ImageUtil.hpp"

namespace {
using T = modules::interactive::GateButton;
using platform::core::Arguments;
using platform::core::Value;

// Builds a script array from a weak list, keeping order and skipping expired entries; a list of
// three with one expired gives an array of two.
template <class M>
Value liveList(const std::vector<std::weak_ptr<M>>& list) {
    std::vector<Value> out;
    for (const auto& weak : list)
        if (auto module = weak.lock()) out.push_back(Value(std::static_pointer_cast<platform::core::Object>(module)));
    return Value::array(std::move(out));
}
}  // namespace

// Exposes the button to scripts; the constructor's first argument is the wall direction, Down when
// omitted.
PM_REGISTER_CLASS(modules::interactive::GateButton, "modules.interactive.GateButton", modules::Module) {
    c.checkedWrites();
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<utils::structs::Direction>(0, utils::structs::Direction::Down));
    });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.field("dir", &T::dir);
    c.field("pressed", &T::pressed);
    c.property("target", &T::get_target, &T::set_target).takes<std::optional<std::string>>();
    c.requiredField("on", &T::on);
    c.requiredField("off", &T::off);
    c.field("disabled", &T::disabled);
    c.method("press", &T::press);
    c.method("release", &T::release);
    c.method("toggleObjects", &T::toggleObjects);
    c.method("onContact", &T::onContact);
    c.method("onContactEnd", &T::onContactEnd);
    // Read-only and recomputed on every read, so it always reflects the current `pressed` flags.
    c.staticField("state", [] { return Value(T::get_state()); });
    // The setter stores weak copies of the given objects, so the list does not keep them alive.
    c.staticVariable<std::vector<std::shared_ptr<modules::interactive::Gate>>>(
        "gates", [] { return liveList(T::gates); },
        [](const std::vector<std::shared_ptr<modules::interactive::Gate>>& gates) { T::gates.assign(gates.begin(), gates.end()); });
    c.staticVariable<std::vector<std::shared_ptr<T>>>(
        "buttons", [] { return liveList(T::buttons); },
        [](const std::vector<std::shared_ptr<T>>& buttons) { T::buttons.assign(buttons.begin(), buttons.end()); });
    c.staticEvent("onStateUpdate", &T::onStateUpdate);
    c.staticMethod("newMap", &T::newMap);
    c.staticMethod("updateState", &T::updateState);
}

namespace modules::interactive {

namespace {

using Contact = platform::core::Callback<const GateButton::EntityRef&>;
using utils::structs::Direction;

// Removes this module's entries together with every expired one, so the list also compacts as a
// side effect.
template <class M>
void dropFromList(std::vector<std::weak_ptr<M>>& list, const M* module) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [module](const std::weak_ptr<M>& weak) {
                                  const auto locked = weak.lock();
                                  return !locked || locked.get() == module;
                              }),
               list.end());
}

}  // namespace

// Left and Right use the side pictures; Up and Down use the floor pictures, flipped for the
// ceiling.
GateButton::GateButton(Direction dir) : dir(dir) {
    disabled = false;
    const bool side = dir == Direction::Left || dir == Direction::Right;
    on = utils::ImageUtil::image(side ? "assets/objects/block/button_side_down.png"
                                      : "assets/objects/block/button_down.png");
    off = utils::ImageUtil::sprite(side ? "assets/objects/block/button_side.gif" : "assets/objects/block/button.gif");
    // Right and floor buttons sit 12 pixels down their cell; right is mirrored left-right,
    // ceiling top-bottom.
    const double y = dir == Direction::Right || dir == Direction::Down ? 12 : 0;
    // `off` is upcast so both pictures get the same position and flips in one pass.
    for (render::ExtImage* picture : {on.get(), static_cast<render::ExtImage*>(off.get())}) {
        picture->x = 0;
        picture->y = y;
        picture->flipped = dir == Direction::Right;
        picture->upsided = dir == Direction::Up;
    }
}

// Folds the flags of live buttons by negation. With A pressed, B released and C pressed the result
// goes false, true, true, false, so it ends false; expired buttons are skipped.
bool GateButton::get_state() {
    bool state = false;
    for (const auto& weak : buttons)
        if (const auto button = weak.lock(); button && button->pressed) state = !state;
    return state;
}

void GateButton::newMap() {
    gates.clear();
    buttons.clear();
}

void GateButton::updateState() {
    // Loops over a copy, so the loop stays valid if a toggle changes the static list.
    const auto list = gates;
    for (const auto& weak : list)
        if (const auto gate = weak.lock()) gate->toggle();
}

// Both contact handlers are wrapped with guarded so the grid's events call back into this module;
// the pressed picture starts hidden and `pressed` starts cleared.
void GateButton::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<visuals::RenderModule>();
    draw->add("on", on);
    draw->add("off", off);
    grid->onContacted.add(LevelObjectUtil::guarded(this, &GateButton::onContact));
    grid->onContactEnd.add(LevelObjectUtil::guarded(this, &GateButton::onContactEnd));
    on->visible = false;
    pressed = false;
}

void GateButton::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    // `target` is only set when the property is present; otherwise it keeps its current value.
    if (const auto value = LevelObjectUtil::text(properties, "target")) target = *value;
}

// Dropping first keeps an entity that is added again from being listed twice; shared_from_this
// needs the module to be owned by a shared_ptr.
void GateButton::entityAdded() {
    Module::entityAdded();
    dropFromList(buttons, this);
    buttons.push_back(std::static_pointer_cast<GateButton>(shared_from_this()));
}

void GateButton::entityRemoved() {
    Module::entityRemoved();
    dropFromList(buttons, this);
}

// For floor and ceiling buttons the hero counts only under matching gravity. A hero without a
// gravity module counts as not reversed, so it presses a floor button and not a ceiling one. An
// already pressed button ignores further arrivals, so a second object does not toggle the gates
// again.
void GateButton::onContact(const EntityRef& other) {
    if (!other) return;
    bool hero = other->hasFast<PlayerModule>();
    if (hero && (dir == Direction::Down || dir == Direction::Up)) {
        const auto grav = other->getFast<base::GravityModule>();
        const bool reversed = grav && grav->reverseGravity;
        hero = dir == Direction::Down ? !reversed : reversed;
    }
    if ((other->hasFast<base::PushableModule>() || hero) && !pressed) press();
}

// The hero's gravity is not checked here, so a hero leaving releases the button even if it could
// not have pressed it.
void GateButton::onContactEnd(const EntityRef& other) {
    if (!other) return;
    if ((other->hasFast<base::PushableModule>() || other->hasFast<PlayerModule>()) && pressed) release();
}

Value GateButton::get_target() const { return target ? Value(*target) : Value(); }

// A null value clears `target`; any other value is stored as its text. The incoming value is
// returned unchanged.
Value GateButton::set_target(const Value& value) {
    if (value.isNull())
        target.reset();
    else
        target = value.toText();
    return value;
}

void GateButton::press() {
    on->visible = true;
    off->visible = false;
    // Must be set before toggleObjects, because get_state reads this flag.
    pressed = true;
    toggleObjects();
    // A press that only restores a saved state is not the player's: it does not count.
    if (!disabled) scenes::AchievementsMenu::progress("PLEASE", 1, 100);
}

void GateButton::release() {
    on->visible = false;
    off->visible = true;
    pressed = false;
    toggleObjects();
}

void GateButton::toggleObjects() {
    // A disabled button neither toggles the gates nor raises the event.
    if (disabled) return;
    updateState();
    onStateUpdate.dispatch(get_state());
}

void GateButton::save(platform::core::ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeBool(pressedKey, pressed);
}

// Unknown keys are skipped. When the saved flag differs from the current one, the opposite action
// runs with `disabled` set. For example, saved true with current false calls press: the pressed
// picture shows and `pressed` becomes true, but the gates are not toggled and the achievement is
// not counted. `disabled` is cleared again afterwards.
void GateButton::load(platform::core::ByteBuffer& stream) {
    Module::load(stream);
    FieldBlockReader block(stream);
    while (block.next()) {
        if (block.key() != pressedKey) {
            block.skip();
            continue;
        }
        const bool old = pressed;
        const bool loaded = block.readBool();
        if (loaded == old) continue;
        disabled = true;
        if (old)
            release();
        else
            press();
        disabled = false;
    }
}

}  // namespace modules::interactive
