#pragma once
// The application object: opens the program's window from the application configuration and
// runs the native event loop. Each frame of the loop, in this order: SDL's events are
// translated into the input events below (and into window size and full-screen changes of the
// stages), the calls posted to the main thread run, the timers that are due run (AppTimer),
// every window's stage dispatches "enterFrame", and onFrame is dispatched. The loop runs at the
// program window's stage frame rate. An error that escapes a frame goes to the active crash
// reporter (CrashReporter), which reports it and ends the process; without one it leaves exec.
// Main thread only.

#include <SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/app/AppConfig.hpp"
#include "platform/app/AppPreloader.hpp"
#include "platform/app/AppWindow.hpp"
#include "platform/core/TypedEvent.hpp"

namespace platform::app {

class AppHost {
public:
    AppHost() = default;
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    /// Starts SDL and opens the windows of the configuration; core::Error when that fails.
    /// From then on SystemServices::exit ends this host's loop.
    void create(const AppConfig& config);
    const AppConfig& config() const { return config_; }

    /// Hands the host the preloader: the host listens for its completion (before any listener
    /// added later) and lets it go when it completes.
    void setPreloader(std::shared_ptr<AppPreloader> preloader);
    /// Whether the preloader given to setPreloader has completed.
    bool preloaderComplete() const { return preloaderComplete_; }

    /// The open windows; the first is the program window.
    const std::vector<std::shared_ptr<AppWindow>>& windows() const { return windows_; }

    /// Runs the event loop until exit is called or the program window is closed; returns the
    /// exit code (0 when the window was closed).
    int exec();
    /// Ends the loop after the current frame with the code (any thread).
    void exit(int code);
    bool running() const { return running_.load(); }

    // Input, as the window reports it. Keys are virtual-key codes (see VirtualKeys); key
    // repeats are not reported.
    core::TypedEvent<int> onKeyDown;
    core::TypedEvent<int> onKeyUp;
    /// Pointer position in window pixels.
    core::TypedEvent<int, int> onMouseMove;
    /// Button (0 left, 1 middle, 2 right, further buttons 3, 4, ...), x, y in window pixels.
    core::TypedEvent<int, int, int> onMouseDown;
    core::TypedEvent<int, int, int> onMouseUp;
    /// Pad number (0 for the first pad connected; numbers are reused after a disconnect).
    core::TypedEvent<int> onGamepadConnect;
    core::TypedEvent<int> onGamepadDisconnect;
    /// Pad number, button number (see VirtualKeys).
    core::TypedEvent<int, int> onGamepadButtonDown;
    core::TypedEvent<int, int> onGamepadButtonUp;
    /// Pad number, axis (0 left x, 1 left y, 2 right x, 3 right y, 4 left trigger, 5 right
    /// trigger), value from -1 to 1 (triggers 0 to 1).
    core::TypedEvent<int, int, double> onGamepadAxis;
    /// Pad number, direction pad x and y, each -1, 0 or 1.
    core::TypedEvent<int, int, int> onGamepadHat;
    /// Once per frame, after the stages' "enterFrame".
    core::TypedEvent<> onFrame;

    /// Handles one SDL event as the loop does (used by the loop and by tests).
    void handleEvent(const SDL_Event& event);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
        int hatX = 0;
        int hatY = 0;
    };

    void runFrame();
    AppWindow* windowById(Uint32 id) const;
    int padByInstance(SDL_JoystickID instance) const;
    void openPad(int deviceIndex);
    void closePad(int pad);

    AppConfig config_;
    std::shared_ptr<AppPreloader> preloader_;
    core::Callback<> preloaderListener_;
    bool preloaderComplete_ = false;
    std::vector<std::shared_ptr<AppWindow>> windows_;
    std::vector<Pad> pads_;
    Uint32 sdlSystems_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> exitRequested_{false};
    std::atomic<int> exitCode_{0};
};

}  // namespace platform::app
