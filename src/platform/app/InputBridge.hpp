#pragma once
// Feeds the input events of an application host into the engine's input state (EngineInput):
// keys by virtual-key code, the pointer in drawing-surface pixels (the engine turns them into
// positions on the game's screen), mouse buttons (the host's left, middle, right become the
// engine's main, middle, secondary) and game pads (connection, buttons, sticks, direction pad).
// Main thread only.

#include <vector>

#include "platform/app/AppHost.hpp"

namespace platform::app {

class InputBridge {
public:
    /// Listens to the host's input events; `window` converts window coordinates into drawing
    /// surface pixels (they differ on high-density displays); null: taken as equal.
    InputBridge(AppHost& host, AppWindow* window);
    /// Stops listening.
    ~InputBridge();
    InputBridge(const InputBridge&) = delete;
    InputBridge& operator=(const InputBridge&) = delete;

    /// The engine's mouse button of a host mouse button.
    static int engineButton(int hostButton);

private:
    void pointer(int x, int y);

    AppHost& host_;
    AppWindow* window_;
    core::Callback<int> keyDown_, keyUp_, padConnect_, padDisconnect_;
    core::Callback<int, int> mouseMove_, padButtonDown_, padButtonUp_;
    core::Callback<int, int, int> mouseDown_, mouseUp_, padHat_;
    core::Callback<int, int, double> padAxis_;
};

}  // namespace platform::app
