#pragma once
// An invisible rectangular selectable that remembers whether it has the focus and whether it is
// held. Icon strips, room cells and list entries use it; `show` and `hide` put it into and take it
// out of the controller's current layer directly, without neighbour links.

#include "game/gui/components/ButtonComponent.hpp"

namespace gui::components {

class SimpleBox : public ButtonComponent {
    PM_CLASS(SimpleBox)
public:
    SimpleBox(double x = 0, double y = 0, double width = 0, double height = 0);

    void select() override;
    void deselect() override;
    void press() override;
    void releaseOutside() override;
    void click() override;

    /// Makes the box reachable in the controller's current layer.
    void show();
    /// Takes the box out of the controller's current layer.
    void hide();

    /// Held from its press until its click or its release outside.
    bool pressed = false;
    /// It is the controller's focused element.
    bool hover = false;
};

}  // namespace gui::components
