#include "platform/app/PointerCursor.hpp"

#include "platform/app/MainThread.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace platform::app {

PointerCursor::PointerCursor(AppHost& host) : host_(host) {
    frame_ = core::Callback<>([this] {
        const engine::EngineCore* engine = engine::EngineGlobals::engine;
        show(engine && engine->handCursor);
    });
    host_.onFrame.add(frame_);
}

PointerCursor::~PointerCursor() {
    host_.onFrame.remove(frame_);
    show(false);
    if (handCursor_) SDL_FreeCursor(handCursor_);
}

void PointerCursor::show(bool hand) {
    if (hand == hand_) return;
    requireMainThread("PointerCursor::show");
    if (hand && !handCursor_) handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (hand && !handCursor_) return;   // no hand on this system: the arrow stays
    SDL_SetCursor(hand ? handCursor_ : SDL_GetDefaultCursor());
    hand_ = hand;
}

}  // namespace platform::app
