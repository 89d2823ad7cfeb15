#pragma once
// The event that AlphaTween and PositionTween raise on themselves after every step, once the new
// value has been applied. It carries no data: listeners read the tween or its target. Listen with
// EngineTween::addEventListener(ExtEvent::UPDATE, ...).

#include <string>

#include "platform/core/ClassBuilder.hpp"
#include "platform/display/NamedEvent.hpp"

namespace scenes::motions {

class ExtEvent : public platform::display::NamedEvent {
    PM_CLASS(ExtEvent)
public:
    static constexpr const char* UPDATE = "exte_update";

    explicit ExtEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : NamedEvent(std::move(type), bubbles, cancelable) {}
};

}  // namespace scenes::motions
