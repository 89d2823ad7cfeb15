#pragma once
// A button drawn as one of several sets of graphics chosen by its state: "idle", "hover" (has the
// focus), "press" (held while focused) and "disabled". It is itself a graphic list whose members
// are swapped for the set of the current state; its owner shows it as an entity's graphic and
// hands its `button` to the linker or activates it.
//
// The selectable's events become state changes and owner callbacks; the button listens to the
// selectable's onRelease (not onClick), so its own disabled flag decides whether the callbacks
// run. A hotkey clicks it directly, without the controller and so without the click sound.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/gui/components/ButtonComponent.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "platform/display/Rect.hpp"

namespace gui::components {

class ComposedButton : public render::ExtGraphiclist {
    PM_CLASS(ComposedButton)
public:
    using Set = GraphicArray;
    using Handler = std::function<void()>;

    /// A missing hover set is the idle set, a missing press set the hover set, a missing
    /// disabled set the idle set. The selectable's hitbox takes the rectangle's values.
    ComposedButton(const Set& idle, const std::optional<Set>& hover = std::nullopt,
                   const std::optional<Set>& press = std::nullopt, const platform::display::Rect& rect = {},
                   const std::optional<Set>& disabled = std::nullopt);

    // Reactions to the selectable's events.
    void select();
    void deselect();
    void press();
    void releaseOutside();
    /// The press ended on the button: unless disabled, onRelease then onClick.
    virtual void click();
    /// Shows the set of the current state.
    virtual void selectDisplayState();

    /// Clicks on the hotkey (while the controller runs), then updates the members.
    void update() override;
    /// Draws pressedOffset pixels lower while pressed and focused (and not disabled).
    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;
    /// Also gives the graphics of the sets not shown the entity.
    void updateEntity(platform::engine::EngineEntity* entity) override;
    /// The button stays active whatever its members are.
    void updateCheck() override;
    /// Gives each graphic of the set the button's entity.
    void initDisplayList(const Set& set);

    bool get_isDisabled() const { return _isDisabled; }
    /// A change enables or disables the selectable's click and shows the matching set.
    void set_isDisabled(bool value);

    std::shared_ptr<ButtonComponent> button = std::make_shared<ButtonComponent>();
    platform::display::Rect _rectBase;
    std::map<std::string, Set> states;
    bool _isPressed = false;
    bool _isHovered = false;
    bool _isDisabled = false;
    /// Pixels the graphics are drawn lower while the button is pressed and focused.
    int pressedOffset = 0;
    /// The name of the Controls hotkey that clicks the button; empty for none.
    std::string hotkey;
    Handler onClick;
    Handler onPress;
    Handler onRelease;
    Handler onHover;
    Handler onOut;

protected:
    /// The state's set name, with the suffix of the toggled family ("" or "_t").
    std::string stateName(const std::string& suffix) const;
    /// Makes the named set the shown members.
    void showSet(const std::string& name);
};

}  // namespace gui::components
