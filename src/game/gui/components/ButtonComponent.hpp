#pragma once
// The selectable part that every kind of button holds (in a field named `button`): a hitbox, four
// neighbour links, six events and six flags. Owners give it a look by listening to its events.
//
// A new component registers itself with the focus controller, so the controller knows its hitbox
// from then on; it becomes reachable only when activated. A component that goes away takes
// itself out of the controller.

#include <memory>

#include "game/gui/ISelectable.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TypedEvent.hpp"

namespace gui::components {

class ButtonComponent : public platform::core::Object, public ISelectable {
    PM_CLASS(ButtonComponent)
public:
    ButtonComponent();
    ~ButtonComponent() override;
    ButtonComponent(const ButtonComponent&) = delete;
    ButtonComponent& operator=(const ButtonComponent&) = delete;

    std::shared_ptr<platform::display::Rect> hitbox() override { return rect; }
    std::shared_ptr<ISelectable> selectRight() override { return right.lock(); }
    std::shared_ptr<ISelectable> selectLeft() override { return left.lock(); }
    std::shared_ptr<ISelectable> selectUp() override { return up.lock(); }
    std::shared_ptr<ISelectable> selectDown() override { return down.lock(); }

    /// Dispatches onSelect.
    void select() override;
    /// Dispatches onDeselect.
    void deselect() override;
    /// Dispatches onReleaseOutside.
    void releaseOutside() override;
    /// Dispatches onPress.
    void press() override;
    /// Dispatches onRelease, then onClick while enabled.
    void click() override;

    /// Sets the hitbox in place (the rectangle object stays the same).
    void setRect(double x, double y, double width, double height);

    /// The hitbox, (0, 0, 0, 0) when created; moved in place, never replaced.
    const std::shared_ptr<platform::display::Rect> rect = std::make_shared<platform::display::Rect>();
    std::weak_ptr<ISelectable> right;
    std::weak_ptr<ISelectable> left;
    std::weak_ptr<ISelectable> up;
    std::weak_ptr<ISelectable> down;

    platform::core::TypedEvent<> onSelect;
    platform::core::TypedEvent<> onDeselect;
    platform::core::TypedEvent<> onReleaseOutside;
    platform::core::TypedEvent<> onRelease;
    platform::core::TypedEvent<> onPress;
    platform::core::TypedEvent<> onClick;

    /// Takes part in automatic linking at all.
    bool linkable = true;
    /// The linker looks for left and right neighbours of it.
    bool linkHorizontal = true;
    /// The linker looks for up and down neighbours of it.
    bool linkVertical = true;
    /// Other elements may get it as a neighbour.
    bool linkTo = true;
    /// It gets links of its own.
    bool linkFrom = true;
    /// A click dispatches onClick.
    bool enabled = true;
};

}  // namespace gui::components
