#pragma once
// A button drawn as one of several sets of graphics chosen by its state ("idle", "hover",
// "press", "disabled"), itself a graphic list placed on screen as an entity's graphic.
// Minimal: only the idle set is shown; the hot key clicks it (each frame, while the focus
// controller runs), `click` runs the onClick callback, and pressedOffset is kept. Focus, hover,
// press and the selectable part come with the focus controller.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "game/render/ExtGraphiclist.hpp"
#include "platform/display/Rect.hpp"

namespace gui::components {

class ComposedButton : public render::ExtGraphiclist {
    PM_CLASS(ComposedButton)
public:
    using Set = GraphicArray;
    using Handler = std::function<void()>;

    /// A missing hover set is the idle set, a missing press set the hover set, a missing
    /// disabled set the idle set.
    ComposedButton(const Set& idle, const std::optional<Set>& hover = std::nullopt,
                   const std::optional<Set>& press = std::nullopt, const platform::display::Rect& rect = {},
                   const std::optional<Set>& disabled = std::nullopt);

    /// Runs onClick.
    virtual void click();
    /// The hot key (when set and the focus controller runs) clicks the button; then the list's
    /// own update.
    void update() override;
    /// Always active.
    void updateCheck() override;

    platform::display::Rect _rectBase;
    std::map<std::string, Set> states;
    int pressedOffset = 0;
    /// The name of the Controls hotkey that clicks the button; empty for none.
    std::string hotkey;
    Handler onClick;
};

}  // namespace gui::components
