#pragma once
// An event identified by a text type ("enterFrame", "resize", "addedToStage", ...), dispatched
// by a NamedEventDispatcher. Subclasses carry extra data.

#include <string>

#include "platform/core/Object.hpp"

namespace platform::display {

class NamedEventDispatcher;

class NamedEvent : public core::Object {
public:
    explicit NamedEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

    std::string type;
    bool bubbles;
    bool cancelable;
    /// The dispatcher the event was dispatched on; set by dispatchEvent.
    NamedEventDispatcher* target = nullptr;

    std::string toText() const override;
};

}  // namespace platform::display
