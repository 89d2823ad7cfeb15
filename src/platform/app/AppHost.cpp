/*
 * Starts SDL, opens one AppWindow per configured window and then drives everything from exec,
 * which calls runFrame repeatedly and paces it against SDL's performance counter. handleEvent is
 * the only place SDL events become the host's typed events, using windowById to route window
 * events and padByInstance to map a controller's joystick instance to a pad number. Pads live in
 * pads_ as slots: a slot whose controller is null is free and is reused by the next connection.
 * sdlSystems_ doubles as the "created" flag: create refuses to run twice, and the destructor tears
 * down SDL only when it is non-zero.
 */
#include "platform/app/AppHost.hpp"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/AppTimer.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/VirtualKeys.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/SystemServices.hpp"

namespace platform::app {

namespace {

#if defined(__SANITIZE_ADDRESS__)
/// Keeps the loaded OpenGL driver modules (GLX or EGL) mapped after SDL closes the display. The driver
/// keeps a few small blocks until the process ends; once its module is unmapped the leak
/// checker can no longer tell whose they are, and SanitizerSuppressions.cpp cannot match them.
void pinGraphicsDrivers() {
    // Visits every loaded module. RTLD_NOLOAD only takes a new reference on a module already
    // mapped, and RTLD_NODELETE keeps it mapped after the last dlclose; returning 0 lets the walk
    // continue to the next module.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libEGL") || std::strstr(name, "libgbm"))) {
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#endif

// SDL numbers buttons from 1 (left 1, middle 2, right 3). Any other button is shifted down by one,
// so SDL's first extra button, 4, is reported as 3.
int mouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_MIDDLE: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        default: return button - 1;
    }
}

}  // namespace

// The preloader listener is removed even when create never ran. Pads and windows are released
// before SDL_Quit because they still hold SDL objects.
AppHost::~AppHost() {
    if (preloader_) preloader_->onComplete.remove(preloaderListener_);
    if (sdlSystems_ == 0) return;
    requireMainThread("AppHost::~AppHost");
    display::SystemServices::setExitHandler(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    pinGraphicsDrivers();   // before the last window goes: SDL may unload the GL library with it
#endif
    for (std::size_t i = 0; i < pads_.size(); ++i) closePad(static_cast<int>(i));
    windows_.clear();
    SDL_QuitSubSystem(sdlSystems_);
    SDL_Quit();   // also closes SDL's system-bus connection
}

void AppHost::create(const AppConfig& config) {
    requireMainThread("AppHost::create");
    // sdlSystems_ is set only after SDL has started, so a create that failed to start SDL can be
    // retried.
    if (sdlSystems_ != 0) throw core::Error("The application host is already created");
    config_ = config;
    if (config_.windows.empty()) throw core::Error("The application configuration has no window");

    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    // When game controllers cannot be started, the host runs with video alone and never receives
    // controller events.
    if (SDL_InitSubSystem(systems) != 0) {
        systems = SDL_INIT_VIDEO;   // no game controllers on this machine
        if (SDL_InitSubSystem(systems) != 0) throw core::Error(std::string("Could not start SDL: ") + SDL_GetError());
    }
    sdlSystems_ = systems;

    for (const WindowConfig& w : config_.windows) {
        // Every window gets the configured fps as its frame rate.
        windows_.push_back(std::make_shared<AppWindow>(w, static_cast<double>(config_.fps)));
    }
    windows_.front()->makeCurrent();
    // The handler captures this; the destructor clears it before the windows go.
    display::SystemServices::setExitHandler([this](int code) { exit(code); });
}

void AppHost::setPreloader(std::shared_ptr<AppPreloader> preloader) {
    if (preloader_) preloader_->onComplete.remove(preloaderListener_);
    preloader_ = std::move(preloader);
    preloaderComplete_ = false;
    if (!preloader_) return;
    // Dropping preloader_ here lets the host release the preloader as soon as it reports
    // completion.
    preloaderListener_ = core::Callback<>([this] {
        preloaderComplete_ = true;
        preloader_ = nullptr;
    });
    preloader_->onComplete.add(preloaderListener_, true);
}

// Both values are atomics so any thread may call this; the code is stored before the flag so the
// loop never sees the flag without it.
void AppHost::exit(int code) {
    exitCode_.store(code);
    exitRequested_.store(true);
}

int AppHost::exec() {
    requireMainThread("AppHost::exec");
    if (windows_.empty()) throw core::Error("The application host has no window");
    // An exit asked for before the loop started (during start-up) ends it before the first
    // frame; the request is used up when the loop returns.
    running_.store(true);
    // The guard's destructor also runs when a frame's error leaves exec, so running_ is cleared
    // and a pending exit request is consumed either way.
    struct Stop {
        AppHost& host;
        ~Stop() {
            host.running_.store(false);
            host.exitRequested_.store(false);
        }
    } stop{*this};

    // next holds the ideal counter tick of the next frame. With a frequency of 1e9 and a rate of
    // 60, the interval is about 16,666,667 ticks; a frame that finishes 6 ms early sleeps 6 ms.
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    double next = static_cast<double>(SDL_GetPerformanceCounter());
    while (!exitRequested_.load()) {
        try {
            runFrame();
        } catch (...) {
            // Reports and ends the process when a crash reporter is active; rethrows otherwise.
            CrashReporter::uncaughtError(std::current_exception());
        }
        // An exit asked for during the frame ends the loop without the sleep.
        if (exitRequested_.load()) break;
        const double rate = windows_.front()->stage().frameRate;
        // The rate is read again on every frame, so a stage rate change applies at once. A
        // non-positive or non-finite rate falls back to 60.
        const double interval = ticksPerSecond / (rate > 0 && std::isfinite(rate) ? rate : 60.0);
        next += interval;
        const double now = static_cast<double>(SDL_GetPerformanceCounter());
        if (next > now) {
            const double ms = (next - now) * 1000.0 / ticksPerSecond;
            // Waits under 1 ms are skipped and the next frame starts at once.
            if (ms >= 1.0) SDL_Delay(static_cast<Uint32>(ms));
        } else if (now - next > interval) {
            // More than one interval late: the schedule restarts from now instead of running
            // frames back to back.
            next = now;   // far behind: do not try to catch up
        }
    }
    // exchange leaves 0 behind, so a later exec does not return a stale code.
    const int code = exitCode_.exchange(0);
    return code;
}

void AppHost::runFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // Posted calls run after this frame's input, so they see the state those events produced.
    MainThread::drain();
    AppTimer::runDue();
    for (const auto& window : windows_) window->stage().enterFrame();
    onFrame.dispatch();
}

AppWindow* AppHost::windowById(Uint32 id) const {
    for (const auto& w : windows_) {
        if (w->id() == id) return w.get();
    }
    return nullptr;
}

int AppHost::padByInstance(SDL_JoystickID instance) const {
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].controller && pads_[i].instance == instance) return static_cast<int>(i);
    }
    return -1;
}

void AppHost::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // The same controller can be reported twice at start-up; the second handle is closed.
    if (padByInstance(instance) >= 0) {   // already open (reported twice at start-up)
        SDL_GameControllerClose(controller);
        return;
    }
    // Reusing the first free slot keeps pad numbers low. With pads 0 and 1 open, after pad 0
    // disconnects the next controller becomes pad 0.
    auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller == nullptr; });
    if (free == pads_.end()) free = pads_.insert(pads_.end(), Pad{});
    *free = Pad{controller, instance, 0, 0};
    onGamepadConnect.dispatch(static_cast<int>(free - pads_.begin()));
}

void AppHost::closePad(int pad) {
    Pad& p = pads_[static_cast<std::size_t>(pad)];
    if (!p.controller) return;
    SDL_GameControllerClose(p.controller);
    // The reset clears the hat and sets the instance back to -1.
    p = Pad{};
}

void AppHost::handleEvent(const SDL_Event& event) {
    requireMainThread("AppHost::handleEvent");
    switch (event.type) {
        case SDL_QUIT:
            exit(0);
            break;
        case SDL_WINDOWEVENT: {
            AppWindow* window = windowById(event.window.windowID);
            if (!window) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    window->syncStage();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // Closing any other window is ignored.
                    if (window == windows_.front().get()) exit(0);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats are dropped. A code of 0 means the key has no virtual-key code, and it is
            // not reported.
            if (event.key.repeat) break;
            const int code = VirtualKeys::fromKey(event.key.keysym.sym, event.key.keysym.scancode);
            if (code == 0) break;
            if (event.type == SDL_KEYDOWN) {
                onKeyDown.dispatch(code);
            } else {
                onKeyUp.dispatch(code);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            onMouseMove.dispatch(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            onMouseDown.dispatch(mouseButton(event.button.button), event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            onMouseUp.dispatch(mouseButton(event.button.button), event.button.x, event.button.y);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openPad(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int pad = padByInstance(event.cdevice.which);
            if (pad < 0) break;
            // The slot is freed before the dispatch, so listeners already see the pad gone.
            closePad(pad);
            onGamepadDisconnect.dispatch(pad);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int pad = padByInstance(event.cbutton.which);
            if (pad < 0) break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            Pad& p = pads_[static_cast<std::size_t>(pad)];
            // The direction pad is reported only as a hat, never as buttons. A release clears its
            // axis only while that axis still shows its own direction: hold left (-1), press right
            // (1), then release left, and hatX stays 1.
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    p.hatX = down ? -1 : (p.hatX == -1 ? 0 : p.hatX);
                    onGamepadHat.dispatch(pad, p.hatX, p.hatY);
                    return;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    p.hatX = down ? 1 : (p.hatX == 1 ? 0 : p.hatX);
                    onGamepadHat.dispatch(pad, p.hatX, p.hatY);
                    return;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    p.hatY = down ? -1 : (p.hatY == -1 ? 0 : p.hatY);
                    onGamepadHat.dispatch(pad, p.hatX, p.hatY);
                    return;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    p.hatY = down ? 1 : (p.hatY == 1 ? 0 : p.hatY);
                    onGamepadHat.dispatch(pad, p.hatX, p.hatY);
                    return;
                default:
                    break;
            }
            const int button = VirtualKeys::fromControllerButton(event.cbutton.button);
            if (button < 0) break;
            if (down) {
                onGamepadButtonDown.dispatch(pad, button);
            } else {
                onGamepadButtonUp.dispatch(pad, button);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int pad = padByInstance(event.caxis.which);
            if (pad < 0) break;
            // SDL axes span -32768 to 32767. Dividing by 32767 gives just below -1 at the low end,
            // and the clamp brings that back to -1; triggers, 0 to 32767, map to 0 to 1.
            const double value = std::clamp(event.caxis.value / 32767.0, -1.0, 1.0);
            onGamepadAxis.dispatch(pad, event.caxis.axis, value);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform::app
