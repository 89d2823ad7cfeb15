#pragma once
// A composed button with an on/off state: while toggled it shows the sets "idle_t", "hover_t",
// "press_t" and "disabled_t". A click (not disabled) flips the state and dispatches onToggle;
// `set_toggled` shows a stored state without dispatching.

#include "game/gui/components/ComposedButton.hpp"
#include "platform/core/TypedEvent.hpp"

namespace gui::components {

class ComposedToggleButton : public ComposedButton {
    PM_CLASS(ComposedToggleButton)
public:
    /// Toggled sets default like the plain ones: a missing toggled idle set is the idle set,
    /// missing toggled hover and disabled sets the toggled idle set, a missing toggled press set
    /// the toggled hover set.
    ComposedToggleButton(const Set& idle, const std::optional<Set>& hover = std::nullopt,
                         const std::optional<Set>& press = std::nullopt,
                         const std::optional<Set>& idleT = std::nullopt,
                         const std::optional<Set>& hoverT = std::nullopt,
                         const std::optional<Set>& pressT = std::nullopt, const platform::display::Rect& rect = {},
                         const std::optional<Set>& disabled = std::nullopt,
                         const std::optional<Set>& disabledT = std::nullopt);

    /// The composed click (callbacks see the state before the flip), then unless disabled the
    /// flip, the shown set and onToggle.
    void click() override;
    void selectDisplayState() override;

    bool get_toggled() const { return _isToggled; }
    /// Shows the new state; never dispatches onToggle.
    void set_toggled(bool value);

    platform::core::TypedEvent<bool> onToggle;
    bool _isToggled = false;
};

}  // namespace gui::components
