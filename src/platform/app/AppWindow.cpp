/*
 * Opens an SDL window with an OpenGL 2.1 double-buffered context and creates the DisplayStage
 * sized to its drawable pixels. The constructor sets GL attributes first, creates the window
 * (retrying without multisampling), then the context, then the stage. The accessors pass
 * WindowControl queries straight to SDL. resize, setFullscreen and the host call syncStage so the
 * stage's size and full-screen flag follow the window.
 */
#include "platform/app/AppWindow.hpp"

#include <SDL.h>

#include <algorithm>

#include "platform/app/MainThread.hpp"
#include "platform/core/Error.hpp"

namespace platform::app {

namespace {

// Appends SDL's last error text to the message and throws core::Error.
[[noreturn]] void sdlFailure(const std::string& what) {
    throw core::Error(what + ": " + SDL_GetError());
}

}  // namespace

AppWindow::AppWindow(const WindowConfig& config, double frameRate) {
    requireMainThread("AppWindow::AppWindow");
    // Clears attributes left by an earlier window so only the settings below apply.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.stencilBuffer ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBuffer ? 24 : 0);
    // Multisampling is requested only for a positive sample count; otherwise the reset defaults
    // stay.
    if (config.antialiasing > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.antialiasing);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.borderless) flags |= SDL_WINDOW_BORDERLESS;
    // FULLSCREEN_DESKTOP keeps the desktop's resolution instead of switching display modes.
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A negative display index becomes 0. Each coordinate missing from the config is centred on
    // that display, so x = 100 with no y gives x 100 and a centred y.
    const int display = config.display < 0 ? 0 : config.display;
    const int x = config.x ? *config.x : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    const int y = config.y ? *config.y : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));

    window_ = SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
    // Only a failure with anti-aliasing requested gets the second attempt.
    if (!window_ && config.antialiasing > 0) {
        // No multisampled visual: open the window without anti-aliasing.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
    }
    if (!window_) sdlFailure("Could not open the window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The reason is copied before the window is destroyed, so the message reports the context
        // failure.
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw core::Error("Could not create the OpenGL context: " + reason);
    }
    // The context is made current so the swap interval and later GL calls apply to this window.
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    // SDL window events carry this ID, so it identifies the window they concern.
    id_ = SDL_GetWindowID(window_);

    int w = 0, h = 0;
    // The drawable size is in pixels and may differ from the window size in screen coordinates on
    // high-DPI displays.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    stage_ = std::make_shared<display::DisplayStage>(w, h, frameRate, config.background);
    // Sets the stage's full-screen flag right away, for a window opened full screen.
    syncStage();
}

// The context is deleted before the window it was created for.
AppWindow::~AppWindow() {
    requireMainThread("AppWindow::~AppWindow");
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

std::string AppWindow::title() const {
    requireMainThread("AppWindow::title");
    return SDL_GetWindowTitle(window_);
}

void AppWindow::setTitle(const std::string& title) {
    requireMainThread("AppWindow::setTitle");
    SDL_SetWindowTitle(window_, title.c_str());
}

bool AppWindow::resizable() const {
    requireMainThread("AppWindow::resizable");
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE) != 0;
}

int AppWindow::width() const {
    requireMainThread("AppWindow::width");
    int w = 0;
    // Window size in screen coordinates; drawableWidth gives pixels.
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int AppWindow::height() const {
    requireMainThread("AppWindow::height");
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

void AppWindow::resize(int width, int height) {
    requireMainThread("AppWindow::resize");
    SDL_SetWindowSize(window_, width, height);
    // The stage is resized straight after the request, using the drawable size SDL now reports.
    syncStage();
}

int AppWindow::x() const {
    requireMainThread("AppWindow::x");
    int x = 0;
    SDL_GetWindowPosition(window_, &x, nullptr);
    return x;
}

int AppWindow::y() const {
    requireMainThread("AppWindow::y");
    int y = 0;
    SDL_GetWindowPosition(window_, nullptr, &y);
    return y;
}

void AppWindow::move(int x, int y) {
    requireMainThread("AppWindow::move");
    SDL_SetWindowPosition(window_, x, y);
}

bool AppWindow::fullscreen() const {
    requireMainThread("AppWindow::fullscreen");
    // SDL_WINDOW_FULLSCREEN is also set in desktop full-screen mode, so this test covers both
    // modes.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void AppWindow::setFullscreen(bool on) {
    requireMainThread("AppWindow::setFullscreen");
    // On failure this throws before syncStage, so the stage keeps its previous state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        sdlFailure(on ? "Could not enter full screen" : "Could not leave full screen");
    }
    syncStage();
}

display::Rect AppWindow::displayBounds() const {
    requireMainThread("AppWindow::displayBounds");
    int index = SDL_GetWindowDisplayIndex(window_);
    // When SDL cannot tell which display shows the window, display 0 is used.
    if (index < 0) index = 0;
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(index, &r) != 0) sdlFailure("Could not read the display bounds");
    return display::Rect{static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w),
                         static_cast<double>(r.h)};
}

display::Rect AppWindow::usableBounds() const {
    requireMainThread("AppWindow::usableBounds");
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0) index = 0;
    SDL_Rect r{};
    // Usable bounds fall back to the full bounds; this throws only when both queries fail.
    if (SDL_GetDisplayUsableBounds(index, &r) != 0 && SDL_GetDisplayBounds(index, &r) != 0)
        sdlFailure("Could not read the display bounds");
    // The frame lies around the content; without a window manager there is none (the call fails).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // Example: usable area (0, 30, 1920, 1050) with borders top 30, left, bottom and right 1 gives
    // (1, 60, 1918, 1019). A size below zero is clamped to 0.
    return display::Rect{static_cast<double>(r.x + left), static_cast<double>(r.y + top),
                         static_cast<double>(std::max(r.w - left - right, 0)),
                         static_cast<double>(std::max(r.h - top - bottom, 0))};
}

bool AppWindow::alert(const std::string& message, const std::string& title) {
    requireMainThread("AppWindow::alert");
    // SDL returns 0 on success; the call blocks until the box is closed.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_) == 0;
}

bool AppWindow::alertWithoutWindow(const std::string& message, const std::string& title) {
    requireMainThread("AppWindow::alertWithoutWindow");
    // A null parent makes the box stand alone, with the error icon.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

int AppWindow::drawableWidth() const {
    requireMainThread("AppWindow::drawableWidth");
    int w = 0;
    SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int AppWindow::drawableHeight() const {
    requireMainThread("AppWindow::drawableHeight");
    int h = 0;
    SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

void AppWindow::makeCurrent() {
    requireMainThread("AppWindow::makeCurrent");
    SDL_GL_MakeCurrent(window_, context_);
}

void AppWindow::swap() {
    requireMainThread("AppWindow::swap");
    SDL_GL_SwapWindow(window_);
}

void AppWindow::syncStage() {
    requireMainThread("AppWindow::syncStage");
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Reads the drawable pixels and the full-screen bit, covering both full-screen modes.
    stage_->setFullScreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
    stage_->setSize(w, h);
}

}  // namespace platform::app
