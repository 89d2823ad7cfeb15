#pragma once
// What the program asks of its window: size, position, full screen, the display that shows it
// and message boxes. AppWindow implements it over SDL; code that only needs these operations
// takes a WindowControl, so that it can also run against a window of its own (tests).
// Every operation belongs to the main thread (see MainThread).

#include <string>

#include "platform/display/Rect.hpp"

namespace platform::app {

class WindowControl {
public:
    virtual ~WindowControl() = default;

    virtual std::string title() const = 0;
    virtual bool resizable() const = 0;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void resize(int width, int height) = 0;

    virtual int x() const = 0;
    virtual int y() const = 0;
    virtual void move(int x, int y) = 0;
    void setX(int x) { move(x, y()); }
    void setY(int y) { move(x(), y); }

    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;

    /// The bounds of the display that shows the window, in desktop pixels.
    virtual display::Rect displayBounds() const = 0;
    /// Where the window's content may lie on that display: the display less its panels and the
    /// window's own frame, in desktop pixels. The whole display unless the window knows better.
    virtual display::Rect usableBounds() const { return displayBounds(); }

    /// A modal message box owned by the window (blocks until closed); false when no box could
    /// be shown (no display).
    virtual bool alert(const std::string& message, const std::string& title) = 0;
};

}  // namespace platform::app
