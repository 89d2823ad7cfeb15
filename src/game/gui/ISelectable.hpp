#pragma once
// A focusable element of a menu or of the HUD. The focus controller calls these operations; the
// linker reads and writes the neighbour links of its one implementation, ButtonComponent.

#include <memory>

#include "platform/display/Rect.hpp"

namespace gui {

class ISelectable {
public:
    virtual ~ISelectable() = default;

    /// The hitbox in logical screen pixels. The controller keeps the object it got at
    /// registration; owners move the element by changing that rectangle in place.
    virtual std::shared_ptr<platform::display::Rect> hitbox() = 0;
    /// The neighbour in that direction, or null.
    virtual std::shared_ptr<ISelectable> selectRight() = 0;
    virtual std::shared_ptr<ISelectable> selectLeft() = 0;
    virtual std::shared_ptr<ISelectable> selectUp() = 0;
    virtual std::shared_ptr<ISelectable> selectDown() = 0;
    /// The element gained the focus.
    virtual void select() = 0;
    /// The element lost the focus.
    virtual void deselect() = 0;
    /// The press on the element ended without a click.
    virtual void releaseOutside() = 0;
    virtual void press() = 0;
    /// The press ended with a click.
    virtual void click() = 0;
};

}  // namespace gui
