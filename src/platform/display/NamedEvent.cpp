/*
 * Text form for logs, such as [Event type="resize"].
 */
#include "platform/display/NamedEvent.hpp"

namespace platform::display {

std::string NamedEvent::toText() const { return "[Event type=\"" + type + "\"]"; }

}  // namespace platform::display
