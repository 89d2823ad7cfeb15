#pragma once
// A native window with its OpenGL context and its display stage. Made by AppHost::create.
// Every operation belongs to the main thread (see MainThread).

#include <memory>
#include <string>

#include "platform/app/WindowConfig.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/display/DisplayStage.hpp"
#include "platform/display/Rect.hpp"

struct SDL_Window;

namespace platform::app {

class AppWindow : public WindowControl {
public:
    /// Opens the window and its GL context; core::Error with SDL's reason when that fails.
    AppWindow(const WindowConfig& config, double frameRate);
    ~AppWindow() override;
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    std::string title() const override;
    void setTitle(const std::string& title);
    bool resizable() const override;

    int width() const override;
    int height() const override;
    void resize(int width, int height) override;

    int x() const override;
    int y() const override;
    void move(int x, int y) override;

    bool fullscreen() const override;
    /// Enters or leaves full screen (on the desktop's resolution); the stage reports the change.
    void setFullscreen(bool on) override;

    /// The bounds of the display that shows the window, in desktop pixels.
    display::Rect displayBounds() const override;
    /// The display's usable area (without the desktop's panels) less the window's frame.
    display::Rect usableBounds() const override;

    /// A modal message box owned by this window (blocks until closed); false when it could not
    /// be shown.
    bool alert(const std::string& message, const std::string& title) override;
    /// A modal error box without an owner window, for errors before or without a window; false
    /// when it could not be shown (no display). Callable before SDL is started.
    static bool alertWithoutWindow(const std::string& message, const std::string& title);

    /// The size of the drawing surface in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    /// Makes this window's GL context current.
    void makeCurrent();
    /// Shows the frame drawn into the back buffer.
    void swap();

    display::DisplayStage& stage() { return *stage_; }
    const std::shared_ptr<display::DisplayStage>& stagePointer() const { return stage_; }
    SDL_Window* sdlWindow() const { return window_; }
    unsigned id() const { return id_; }

    /// Brings the stage up to date with the window (size and full-screen state); called by the
    /// host when the window reports a change.
    void syncStage();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    unsigned id_ = 0;
    std::shared_ptr<display::DisplayStage> stage_;
};

}  // namespace platform::app
