#pragma once
// How the application host opens a window.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::app {

struct WindowConfig {
    int antialiasing = 0;          // multisample count; 0 = none
    std::uint32_t background = 0;  // 0xRRGGBB of the stage
    bool borderless = false;
    bool depthBuffer = false;
    int display = 0;               // the display the window opens on
    bool fullscreen = false;
    bool hardware = true;          // drawn with OpenGL
    int height = 480;
    std::string parameters = "{}";
    bool resizable = true;
    bool stencilBuffer = true;
    std::string title;
    bool vsync = false;
    int width = 768;
    std::optional<int> x;          // absent: the host centres the window on its display
    std::optional<int> y;
};

}  // namespace platform::app
