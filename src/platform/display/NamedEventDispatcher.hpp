#pragma once
// Listeners by event type. Per type the rules of core::TypedEvent hold: priority order (equal
// priorities in the order of adding), adding a listener that is already there (same callback
// identity) changes nothing, a dispatch works on the listeners as they were when it began.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Callback.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/display/NamedEvent.hpp"

namespace platform::display {

class NamedEventDispatcher : public core::Object {
public:
    using Listener = core::Callback<NamedEvent&>;

    void addEventListener(const std::string& type, Listener listener, int priority = 0);
    void removeEventListener(const std::string& type, const Listener& listener);
    bool hasEventListener(const std::string& type) const;

    /// Sets the event's target to this dispatcher and calls the type's listeners in order.
    void dispatchEvent(NamedEvent& event);

private:
    // Held by shared_ptr so that a listener may remove the last listener of a type (and with it
    // the map entry) while that type is being dispatched.
    std::map<std::string, std::shared_ptr<core::TypedEvent<NamedEvent&>>, std::less<>> listeners_;
};

}  // namespace platform::display
