#pragma once
// The mouse pointer over the program's windows: the system's hand while the engine asks for it
// (EngineCore::handCursor, which the menus set while an element is under the pointer or held)
// and the pointer is over the game's picture, the arrow otherwise (also over the margins around
// the picture). It looks at the engine once per frame of the host, after the frame has
// run; without an engine object it shows the arrow. Headless runs have no host and no pointer.
// Main thread only.

#include <SDL.h>

#include "platform/app/AppHost.hpp"
#include "platform/core/Callback.hpp"

namespace platform::engine {
class EngineCore;
}

namespace platform::app {

class PointerCursor {
public:
    /// Follows the engine's flag from the host's next frame on.
    explicit PointerCursor(AppHost& host);
    /// Stops following, puts the arrow back and frees the hand.
    ~PointerCursor();
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;

    /// Shows the hand (true) or the arrow; SDL is asked only when that changes.
    void show(bool hand);
    bool showsHand() const { return hand_; }
    /// The system hand cursor this object shows; null until the hand was first shown (or when
    /// the system has none, in which case the arrow stays).
    SDL_Cursor* handCursor() const { return handCursor_; }

    /// Whether the pointer lies on the engine's picture (not on the margins around it).
    static bool overPicture(const engine::EngineCore& engine);

private:
    AppHost& host_;
    core::Callback<> frame_;
    SDL_Cursor* handCursor_ = nullptr;
    bool hand_ = false;
};

}  // namespace platform::app
