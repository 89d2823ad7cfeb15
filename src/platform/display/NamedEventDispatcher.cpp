/*
 * Keeps one TypedEvent per event type in a map. It is made on the first add for that type and
 * erased when its last listener is removed, so a type without listeners has no entry. Ordering,
 * duplicate and snapshot rules come from TypedEvent.
 */
#include "platform/display/NamedEventDispatcher.hpp"

namespace platform::display {

void NamedEventDispatcher::addEventListener(const std::string& type, Listener listener, int priority) {
    auto& slot = listeners_[type];
    if (!slot) slot = std::make_shared<core::TypedEvent<NamedEvent&>>();
    slot->add(std::move(listener), false, priority);
}

void NamedEventDispatcher::removeEventListener(const std::string& type, const Listener& listener) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    it->second->remove(listener);
    if (it->second->size() == 0) listeners_.erase(it);
}

bool NamedEventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && it->second->size() > 0;
}

void NamedEventDispatcher::dispatchEvent(NamedEvent& event) {
    // The target is set even when no listener waits for this type.
    event.target = this;
    auto it = listeners_.find(event.type);
    if (it == listeners_.end()) return;
    // The local copy keeps the TypedEvent alive through the dispatch. `it` is not used afterwards,
    // since a listener may erase its entry.
    const std::shared_ptr<core::TypedEvent<NamedEvent&>> keep = it->second;
    keep->dispatch(event);
}

}  // namespace platform::display
