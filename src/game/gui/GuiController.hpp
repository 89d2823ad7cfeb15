#pragma once
// The one focus controller of every menu, cutscene control and HUD button.
//
// It knows the reachable elements of the current layer (in activation order), the focused one
// (`hover`) and the held one (`pressed`), and runs in keyboard/pad mode (the direction actions
// follow each element's neighbour links, the jump action presses and clicks) or in mouse mode
// (the pointer focuses the topmost element under it, the button presses and clicks). With
// `canAutochangeMode` it switches by itself: pointer movement leads to mouse mode, a key or pad
// input to keyboard mode. Modal popups push a layer: the reachable set, two flags and the focus
// are saved and come back when the layer is popped; the elements below are unreachable meanwhile.
//
// Elements are known by identity. `rects` keeps the hitbox each element had at registration; an
// element is moved by changing that rectangle in place. A ButtonComponent that is destroyed is
// forgotten everywhere (registry, reachable sets, focus, press), so nothing points at it after.
//
// Main thread only, inside the frame; element callbacks may call back into the controller.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/gui/GuiLayer.hpp"
#include "game/gui/ISelectable.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace gui {

class GuiController : public platform::core::Object {
    PM_CLASS(GuiController)
public:
    /// Records the pointer and the screen's scale, becomes `i`.
    GuiController();
    ~GuiController() override;
    GuiController(const GuiController&) = delete;
    GuiController& operator=(const GuiController&) = delete;

    // Operations on `i` (nothing happens while there is no controller).
    /// Remembers the element's hitbox.
    static void registerSelectable(ISelectable* element);
    /// Makes the element reachable in the current layer (after the ones already there).
    static void activate(ISelectable* element);
    static bool isActive(ISelectable* element);
    /// Takes the element out of the current layer; a focused one passes the focus on in
    /// keyboard mode or loses it in mouse mode. A held element stays held.
    static void deactivate(ISelectable* element);
    /// Drops every trace of an element that is going away.
    static void forget(ISelectable* element);

    /// The step of one frame (nothing while `doUpdate` is false or nothing is reachable).
    virtual void update();
    /// Moves the focus to the element (null: no focus).
    void select(ISelectable* element);
    /// Releases the held element outside, drops the focus and skips the rest of the next mouse step.
    void reset();
    /// Empties the reachable set and the layer stack, then reset.
    virtual void clear();
    /// Pushes a modal layer: the current set, flags and focus are saved; an empty set starts.
    void addLayer();
    /// Pops the newest modal layer and restores what it saved (nothing when there is none).
    void removeLayer();
    /// Keyboard/pad mode, focused on the element.
    void activateKeyboardMode(ISelectable* element);
    void activateMouseMode();
    void updateKeyboardMode();
    void updateMouseMode();

    /// The reachable set of the current layer, in activation order.
    const std::vector<ActiveEntry>& activeOrdered() const { return activeOrdered_; }
    /// The hitbox registered for the element, or null.
    std::shared_ptr<platform::display::Rect> rectOf(ISelectable* element) const;

    /// The single controller; not owned (the main object holds it).
    static inline GuiController* i = nullptr;
    /// A click on a focused element plays the effect "click".
    static inline bool clicksound = true;
    /// Silences the next click; every click clears it.
    static inline bool noSoundOnce = false;
    /// Plays an effect by name; the sound front end unless a test replaces it.
    static std::function<void(const std::string&)> playSfx;
    /// The statics at their values at program start.
    static void boot();

    std::unordered_map<ISelectable*, std::shared_ptr<platform::display::Rect>> rects;
    ISelectable* hover = nullptr;
    ISelectable* pressed = nullptr;
    std::vector<GuiLayer> layers;
    /// In mouse mode, a pointer over no element takes the focus away.
    bool deselectable = true;
    /// The horizontal direction actions move the focus.
    bool leftRightAllowed = true;
    /// The controller may switch between the modes by itself.
    bool canAutochangeMode = false;
    bool mouseMode = true;
    int mouseX = 0;
    int mouseY = 0;
    /// The screen's horizontal scale when the pointer was recorded.
    double mouseZoom = 1;
    /// The pointer's desktop position when it was recorded: only a change of it is a movement
    /// of the mouse (a window that moves or grows under a still pointer changes mouseX and
    /// mouseY, and the system may report that frames after the zoom change that caused it).
    double mouseDesktopX = 0;
    double mouseDesktopY = 0;
    /// The step runs only while set; hotkeys of the widgets act only while set.
    bool doUpdate = true;
    /// Set by reset: the next mouse step ends after its clicks.
    bool suspendUpdate = false;
    /// Set by clear (a new screen): until the mouse moves or a mouse button is used, a pointer
    /// resting over the screen leaves the focus where the screen put it.
    bool pointerAtRest = false;
    /// The direction of the keyboard move being carried out, else none.
    std::optional<utils::structs::Direction> selectionVector;

private:
    std::vector<ActiveEntry>::iterator findActive(ISelectable* element);
    void recordPointer();
    /// The mouse moved since the pointer was recorded.
    bool pointerMoved() const;
    void setHandCursor(bool on);
    /// The click of the held element, with the click-sound rule.
    void clickPressed();
    /// Moves the focus to target when it is reachable, releasing a held element outside first.
    void moveTo(const std::shared_ptr<ISelectable>& target);

    std::vector<ActiveEntry> activeOrdered_;
};

}  // namespace gui
