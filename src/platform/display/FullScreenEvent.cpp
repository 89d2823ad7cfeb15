/*
 * Text form of the event for logs, such as [FullScreenEvent fullScreen=true].
 */
#include "platform/display/FullScreenEvent.hpp"

namespace platform::display {

std::string FullScreenEvent::toText() const {
    return std::string("[FullScreenEvent fullScreen=") + (fullScreen ? "true" : "false") + "]";
}

}  // namespace platform::display
