#pragma once
// The stage's "fullScreen" event: the window entered or left full screen.

#include "platform/display/NamedEvent.hpp"

namespace platform::display {

class FullScreenEvent : public NamedEvent {
public:
    static constexpr const char* FULL_SCREEN = "fullScreen";

    explicit FullScreenEvent(bool fullScreen) : NamedEvent(FULL_SCREEN), fullScreen(fullScreen) {}

    bool fullScreen;

    std::string toText() const override;
};

}  // namespace platform::display
