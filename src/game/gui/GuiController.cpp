/*
 * Runs the single focus controller that menus, cutscene controls and HUD buttons share, and
 * exposes it to scripts. Elements register a hitbox in `rects`, `activate` appends them to
 * `activeOrdered_`, and each frame `update` runs either the keyboard step or the mouse step. The
 * keyboard step follows neighbour links and the jump action; the mouse step follows the pointer
 * and button 0. Both steps end in `clickPressed`, which clicks and plays the sound. `addLayer` and
 * `removeLayer` save and restore the reachable set, two flags and the focus. The static operations
 * act on `i`, which the constructor sets and the destructor clears.
 */
#include "game/gui/GuiController.hpp"

#include <algorithm>

#include "game/Controls.hpp"
#include "game/gui/components/ButtonComponent.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(gui::GuiController, "gui.GuiController", platform::core::Object) {
    using T = gui::GuiController;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.method("clear", &T::clear);
    c.method("update", &T::update);
    c.method("reset", &T::reset);
    c.method("addLayer", &T::addLayer);
    c.method("removeLayer", &T::removeLayer);
    c.method("activateMouseMode", &T::activateMouseMode);
    c.field("mouseMode", &T::mouseMode);
    c.field("canAutochangeMode", &T::canAutochangeMode);
    c.field("doUpdate", &T::doUpdate);
    c.field("deselectable", &T::deselectable);
    c.field("leftRightAllowed", &T::leftRightAllowed);
    c.field("suspendUpdate", &T::suspendUpdate);
    // The focused element by name is its component (every selectable of the screens is one).
    c.property("hover", [](T& t) -> platform::core::Value {
        // A focused element that is not a ButtonComponent reads as an empty value.
        auto* button = dynamic_cast<gui::components::ButtonComponent*>(t.hover);
        if (!button) return {};
        return platform::core::ValueConvert<std::shared_ptr<platform::core::Object>>::to(button->weak_from_this().lock());
    });
    c.field("selectionVector", &T::selectionVector);
    // Only a getter is given, and it reads empty while there is no controller.
    c.staticField("i", []() -> platform::core::Value {
        if (!T::i) return {};
        return platform::core::Value(std::static_pointer_cast<platform::core::Object>(T::i->weak_from_this().lock()));
    });
    // Selectables by name are their components.
    const auto selectable = [](const platform::core::Value& v) -> gui::ISelectable* {
        return v.as<gui::components::ButtonComponent>().get();
    };
    c.method("select", [selectable](T& t, const platform::core::Arguments& a) {
        t.select(selectable(a[0]));
        return platform::core::Value();
    });
    c.method("activateKeyboardMode", [selectable](T& t, const platform::core::Arguments& a) {
        t.activateKeyboardMode(selectable(a[0]));
        return platform::core::Value();
    });
    c.staticMethod("activate", [selectable](const platform::core::Arguments& a) {
        T::activate(selectable(a[0]));
        return platform::core::Value();
    });
    c.staticMethod("deactivate", [selectable](const platform::core::Arguments& a) {
        T::deactivate(selectable(a[0]));
        return platform::core::Value();
    });
    c.staticMethod("isActive", [selectable](const platform::core::Arguments& a) {
        return platform::core::Value(T::isActive(selectable(a[0])));
    });
    c.staticField(
        "clicksound", [] { return platform::core::Value(T::clicksound); },
        [](const platform::core::Value& v) { T::clicksound = v.isBool() && v.asBool(); });
    c.staticField(
        "noSoundOnce", [] { return platform::core::Value(T::noSoundOnce); },
        [](const platform::core::Value& v) { T::noSoundOnce = v.isBool() && v.asBool(); });
}

namespace gui {

using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using utils::structs::Direction;

// Tests may replace this; `clickPressed` skips the sound when it is empty.
std::function<void(const std::string&)> GuiController::playSfx = [](const std::string& name) {
    utils::SoundUtil::playSfx(name);
};

void GuiController::boot() {
    clicksound = true;
    noSoundOnce = false;
}

GuiController::GuiController() {
    recordPointer();
    mouseZoom = EngineGlobals::screen().scaleX;
    // The newest controller becomes `i`; the destructor clears `i` only if it still points at this
    // controller.
    i = this;
    // Four in-order variants each (the second twice), at most four at once, a new click cutting
    // the oldest, none closer than 0.03 s. The controller plays "click"; the conversation box
    // plays "click_old".
    utils::SoundUtil::registerSfx("click", {"click", "click 1", "click 3", "click 1"}, 1, 4, true, 0.03);
    utils::SoundUtil::registerSfx("click_old", {"p4/click", "p4/click 1", "p4/click 3", "p4/click 1"}, 1, 4, true, 0.03);
}

GuiController::~GuiController() {
    if (i == this) i = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The reachable set

void GuiController::registerSelectable(ISelectable* element) {
    // The first hitbox is kept, and registering the element again does not replace it.
    if (!i || !element || i->rects.count(element)) return;
    i->rects.emplace(element, element->hitbox());
}

void GuiController::activate(ISelectable* element) {
    if (!i || !element) return;
    auto found = i->rects.find(element);
    // Activation registers an unknown element first. The entry shares the rect pointer, so
    // changing the rect in place also moves the element in the reachable set.
    if (found == i->rects.end()) found = i->rects.emplace(element, element->hitbox()).first;
    // Activating twice keeps the element's first position in the order.
    if (i->findActive(element) != i->activeOrdered_.end()) return;
    i->activeOrdered_.push_back({found->second, element});
}

bool GuiController::isActive(ISelectable* element) {
    return i && element && i->findActive(element) != i->activeOrdered_.end();
}

void GuiController::deactivate(ISelectable* element) {
    if (!i || !element || !i->rects.count(element)) return;
    GuiController& c = *i;
    const auto found = c.findActive(element);
    if (found == c.activeOrdered_.end()) return;
    c.activeOrdered_.erase(found);
    if (c.hover != element) return;
    if (!c.mouseMode) {
        // In keyboard mode the focus goes to the first neighbour that exists, tried left, right,
        // down, up; `select` deselects the old element.
        for (auto neighbour : {element->selectLeft(), element->selectRight(), element->selectDown(), element->selectUp()}) {
            if (!neighbour) continue;
            c.select(neighbour.get());
            return;
        }
    }
    element->deselect();
    // Checked again because the deselect callback may call back into the controller.
    if (c.hover == element) c.hover = nullptr;
    c.setHandCursor(false);
}

void GuiController::forget(ISelectable* element) {
    if (!i || !element) return;
    GuiController& c = *i;
    c.rects.erase(element);
    // Saved layers are cleaned as well, so popping a layer never refocuses an element that is
    // gone.
    const auto drop = [element](std::vector<ActiveEntry>& list) {
        std::erase_if(list, [element](const ActiveEntry& e) { return e.element == element; });
    };
    drop(c.activeOrdered_);
    for (GuiLayer& layer : c.layers) {
        drop(layer.order);
        if (layer.hover == element) layer.hover = nullptr;
    }
    if (c.hover == element) c.hover = nullptr;
    if (c.pressed == element) c.pressed = nullptr;
}

std::shared_ptr<platform::display::Rect> GuiController::rectOf(ISelectable* element) const {
    const auto found = rects.find(element);
    return found == rects.end() ? nullptr : found->second;
}

std::vector<ActiveEntry>::iterator GuiController::findActive(ISelectable* element) {
    return std::find_if(activeOrdered_.begin(), activeOrdered_.end(),
                        [element](const ActiveEntry& e) { return e.element == element; });
}

// ---------------------------------------------------------------------------------------------
// Focus, layers, modes

void GuiController::select(ISelectable* element) {
    // Selecting the element that already has the focus does nothing, so its select and deselect
    // callbacks do not repeat.
    if (element == hover) return;
    if (ISelectable* old = hover) old->deselect();
    hover = element;
    if (!element) return;
    element->select();
    // An element still held regains its pressed look when the focus comes back to it. `hover` is
    // checked again since the select callback may have moved it.
    if (element == pressed && hover == element) element->press();
}

void GuiController::reset() {
    // `pressed` and `hover` are cleared before their callbacks run, so a callback that calls
    // `reset` again finds nothing left to release.
    if (ISelectable* held = pressed) {
        pressed = nullptr;
        held->releaseOutside();
        setHandCursor(false);
    }
    if (ISelectable* focused = hover) {
        hover = nullptr;
        focused->deselect();
        setHandCursor(false);
    }
    suspendUpdate = true;
}

void GuiController::clear() {
    activeOrdered_.clear();
    layers.clear();
    deselectable = true;
    leftRightAllowed = true;
    reset();
    // The pointer is recorded before `pointerAtRest` is set, so only movement after this point
    // counts.
    recordPointer();
    pointerAtRest = true;
}

void GuiController::addLayer() {
    // A popup that opens takes the keys held now: the press that opened it (or one held from
    // before) is not also an answer to it.
    Controls::takeAll();
    // The layer keeps a copy of the set, the flags and the focus; `reset` then drops the focus,
    // and the popup starts empty with default flags.
    layers.push_back(GuiLayer{activeOrdered_, deselectable, leftRightAllowed, hover});
    reset();
    deselectable = true;
    leftRightAllowed = true;
    activeOrdered_.clear();
}

void GuiController::removeLayer() {
    if (layers.empty()) return;
    // Anything held inside the popup is released before the saved state returns, and the saved
    // focus is selected again, running its select callback.
    reset();
    GuiLayer saved = std::move(layers.back());
    layers.pop_back();
    deselectable = saved.deselectable;
    leftRightAllowed = saved.leftRightAllowed;
    activeOrdered_ = std::move(saved.order);
    if (saved.hover) select(saved.hover);
}

void GuiController::activateKeyboardMode(ISelectable* element) {
    if (ISelectable* held = pressed) {
        pressed = nullptr;
        held->releaseOutside();
    }
    // Recording the pointer here stops a still pointer from counting as movement and switching
    // straight back to mouse mode.
    recordPointer();
    mouseZoom = EngineGlobals::screen().scaleX;
    select(element);
    mouseMode = false;
}

void GuiController::activateMouseMode() {
    mouseMode = true;
    if (ISelectable* held = pressed) {
        pressed = nullptr;
        held->releaseOutside();
    }
    // With `deselectable` false the focus survives the switch to mouse mode.
    if (hover && deselectable) {
        ISelectable* focused = hover;
        hover = nullptr;
        focused->deselect();
    }
}

// ---------------------------------------------------------------------------------------------
// The frame step

void GuiController::update() {
    if (!doUpdate || activeOrdered_.empty()) return;
    if (mouseMode) {
        updateMouseMode();
    } else {
        updateKeyboardMode();
    }
}

void GuiController::updateKeyboardMode() {
    const double zoom = EngineGlobals::screen().scaleX;
    // A change of screen scale refreshes the recorded pointer and scale.
    if (mouseZoom != zoom) {
        recordPointer();
        mouseZoom = zoom;
    }
    // With automatic switching, no focus or a moved pointer hands this frame to the mouse step
    // instead.
    if (canAutochangeMode && (!hover || pointerMoved())) {
        updateMouseMode();
        mouseMode = true;
        return;
    }
    recordPointer();

    // Both axes are read in one frame, so a diagonal input moves twice, for example right and then
    // down. `selectionVector` holds the direction during the move and is cleared at the end.
    const int horizontal = Controls::horizontalTimeout();
    if (horizontal != 0 && leftRightAllowed && hover) {
        selectionVector = horizontal < 0 ? Direction::Left : Direction::Right;
        moveTo(horizontal < 0 ? hover->selectLeft() : hover->selectRight());
    }
    const int vertical = Controls::verticalTimeout();
    if (vertical != 0 && hover) {
        selectionVector = vertical > 0 ? Direction::Down : Direction::Up;
        moveTo(vertical > 0 ? hover->selectDown() : hover->selectUp());
    }
    // With nothing focused the jump action has nothing to press.
    if (Controls::jumpPress() && hover) {
        // A press and a release in the same frame press and click in one step.
        pressed = hover;
        hover->press();
    }
    if (pressed && Controls::jumpRelease()) clickPressed();
    selectionVector.reset();
}

void GuiController::updateMouseMode() {
    const int px = EngineInput::mouseX();
    const int py = EngineInput::mouseY();
    EngineGlobals::point = {static_cast<double>(px), static_cast<double>(py)};
    const bool pressedNow = EngineInput::mousePressed(0);
    const bool releasedNow = EngineInput::mouseReleased(0);

    ISelectable* found = nullptr;
    // The last matching entry wins, so among overlapping hitboxes the element activated later is
    // the one on top. If A is activated before B and the point is inside both, B is chosen.
    for (const ActiveEntry& entry : activeOrdered_)
        if (entry.rect->contains(px, py)) found = entry.element;
    mouseMode = true;

    // A screen that has just opened keeps the focus it chose until the mouse itself is used.
    if (pointerAtRest && (pointerMoved() || pressedNow || releasedNow)) pointerAtRest = false;
    if (pointerAtRest) found = nullptr;

    if (found) {
        select(found);
        if (pressedNow) {
            pressed = found;
            found->press();
        }
    } else if (deselectable && !pointerAtRest) {
        select(nullptr);
    }

    if (releasedNow && pressed) {
        const auto rect = rectOf(pressed);
        // The release clicks when the held element has the focus or the pointer is still inside
        // its hitbox; otherwise it is released outside.
        if (pressed == hover || (rect && rect->contains(px, py))) {
            clickPressed();
        } else {
            ISelectable* held = pressed;
            pressed = nullptr;
            held->releaseOutside();
        }
    }

    // After a `reset`, this step ends once clicks are handled, skipping the hand cursor and the
    // switch to keyboard mode.
    if (suspendUpdate) {
        suspendUpdate = false;
        return;
    }
    setHandCursor(hover || pressed);

    // Key or pad input switches to keyboard mode. It focuses the first reachable element if
    // nothing has the focus and runs the keyboard step in this same frame.
    if (canAutochangeMode && mouseMode &&
        (EngineInput::check(-1) || EngineInput::released(-1) || Controls::joystickInput())) {
        if (!hover && !activeOrdered_.empty()) select(activeOrdered_.front().element);
        recordPointer();
        mouseMode = false;
        updateKeyboardMode();
    }
    // Recording the pointer at the end makes the next frame compare against the current position.
    recordPointer();
}

void GuiController::clickPressed() {
    // The press ends before the click runs, so a click that resets the controller (a popup, a
    // scene switch) does not also release the element outside.
    ISelectable* held = pressed;
    pressed = nullptr;
    held->click();
    if (clicksound && !noSoundOnce && playSfx) playSfx("click");
    // The one-time silence is used up by every click, even when no sound would have played.
    noSoundOnce = false;
}

void GuiController::moveTo(const std::shared_ptr<ISelectable>& target) {
    // Targets outside the current layer are ignored, so a neighbour link into a covered layer
    // leads nowhere.
    if (!target || findActive(target.get()) == activeOrdered_.end()) return;
    if (ISelectable* held = pressed) {
        pressed = nullptr;
        held->releaseOutside();
    }
    select(target.get());
}

void GuiController::recordPointer() {
    mouseX = EngineInput::mouseX();
    mouseY = EngineInput::mouseY();
    mouseDesktopX = EngineInput::mouseDesktopX();
    mouseDesktopY = EngineInput::mouseDesktopY();
}

bool GuiController::pointerMoved() const {
    // Only the desktop position counts, so a window that moves under a still pointer is not taken
    // as movement.
    return EngineInput::mouseDesktopX() != mouseDesktopX || EngineInput::mouseDesktopY() != mouseDesktopY;
}

void GuiController::setHandCursor(bool on) {
    if (EngineGlobals::engine) EngineGlobals::engine->handCursor = on;
}

}  // namespace gui
