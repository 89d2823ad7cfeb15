#pragma once
// The base of every menu screen. Each time a menu becomes current it mutes the click sound until
// the next frame (so the click that opened it makes no second sound), drops a pending request to
// skip a click sound two frames later, and fades the backdrop to the menu colour.

#include <cstdint>

#include "game/scenes/SceneWrapper.hpp"

namespace scenes {

class MenuScene : public SceneWrapper {
    PM_CLASS(MenuScene)
public:
    /// The backdrop colour of every menu, 0xRRGGBB.
    static constexpr std::uint32_t MENU_COLOR = 0x1C374E;

    MenuScene() = default;

    /// GuiController::clicksound off, enableClickSound queued for the next frame (once),
    /// enableClickSound2 two frames later, the engine's begin, then the backdrop fades to
    /// MENU_COLOR.
    void begin() override;
    /// The click sound plays again.
    void enableClickSound();
    /// A pending request to skip the next click sound is dropped.
    void enableClickSound2();
};

}  // namespace scenes
