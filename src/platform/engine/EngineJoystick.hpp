#pragma once
// The state of one game pad, fed by the window layer: connection, buttons, sticks and the
// direction pad. `pressed` and `released` describe the changes since the previous frame, and a
// button can be taken, as for keys (see EngineInput).

#include <array>
#include <vector>

#include "platform/display/Point2D.hpp"

namespace platform::engine {

class EngineJoystick {
public:
    // Button numbers of the usual pad layout; Any asks for any button.
    static constexpr int A = 0;
    static constexpr int B = 1;
    static constexpr int X = 2;
    static constexpr int Y = 3;
    static constexpr int LB = 4;
    static constexpr int RB = 5;
    static constexpr int Back = 6;
    static constexpr int Start = 7;
    static constexpr int Any = -1;
    static constexpr int maxButtons = 32;

    bool check(int button) const;
    bool pressed(int button) const;
    bool released(int button) const;
    /// Stick value of an axis (-1..1); 0 for an axis the pad does not have.
    double getAxis(int index) const;

    // Fed by the window layer.
    void buttonDown(int button);
    void buttonUp(int button);
    /// Sets an axis value (limited to -1..1), growing the axis list as needed.
    void setAxis(int index, double value);
    void setHat(double x, double y);
    /// Connecting or disconnecting clears the buttons, axes and hat.
    void setConnected(bool value);

    /// Takes a button that is held or changed this frame: until it has been let go, it reads as
    /// up and unchanged.
    void take(int button);
    /// Takes every button held or changed this frame.
    void takeAll();
    bool taken(int button) const;

    /// Ends the frame: the next frame's pressed and released start empty; a taken button that is
    /// up is free again.
    void advance();

    bool connected = false;
    /// Stick values, -1..1; index 0 horizontal, 1 vertical.
    std::vector<double> axis;
    /// Direction pad, x and y in -1..1.
    display::Point2D hat;

private:
    void clearState();

    std::array<bool, maxButtons> down_{};
    std::array<bool, maxButtons> pressed_{};
    std::array<bool, maxButtons> released_{};
    std::array<bool, maxButtons> taken_{};
    int downCount_ = 0;
    /// Buttons both held and taken.
    int takenDown_ = 0;
};

}  // namespace platform::engine
