/*
 * Switches the system pointer between the hand and the arrow once per host frame, from the
 * engine's handCursor flag and where the pointer lies on the picture. show remembers the current
 * choice so SDL is called only on a change; the hand cursor is created on first use and freed with
 * the object.
 */
#include "platform/app/PointerCursor.hpp"

#include "platform/app/MainThread.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace platform::app {

PointerCursor::PointerCursor(AppHost& host) : host_(host) {
    // The engine is looked up anew each frame, since the global may be null.
    frame_ = core::Callback<>([this] {
        const engine::EngineCore* engine = engine::EngineGlobals::engine;
        show(engine && engine->handCursor && overPicture(*engine));
    });
    host_.onFrame.add(frame_);
}

bool PointerCursor::overPicture(const engine::EngineCore& engine) {
    // The game's picture: at the engine's offset, as large as the screen scaled to the window.
    const engine::EngineScreen& screen = engine::EngineGlobals::screen();
    const double x = engine::EngineInput::mouseWindowX() - engine.x;
    const double y = engine::EngineInput::mouseWindowY() - engine.y;
    // Half-open test: the pixel at x == screen width is already margin.
    return x >= 0 && y >= 0 && x < screen.width() && y < screen.height();
}

PointerCursor::~PointerCursor() {
    host_.onFrame.remove(frame_);
    show(false);
    // Freed only after show(false) has put the arrow back, so SDL no longer uses it.
    if (handCursor_) SDL_FreeCursor(handCursor_);
}

void PointerCursor::show(bool hand) {
    if (hand == hand_) return;
    requireMainThread("PointerCursor::show");
    if (hand && !handCursor_) handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // hand_ stays false, so the next frame tries to create the hand again.
    if (hand && !handCursor_) return;   // no hand on this system: the arrow stays
    SDL_SetCursor(hand ? handCursor_ : SDL_GetDefaultCursor());
    hand_ = hand;
}

}  // namespace platform::app
