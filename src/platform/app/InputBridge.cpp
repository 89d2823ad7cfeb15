#include "platform/app/InputBridge.hpp"

#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"

namespace platform::app {

using engine::EngineInput;

InputBridge::InputBridge(AppHost& host, AppWindow* window) : host_(host), window_(window) {
    keyDown_ = core::Callback<int>([](int code) { EngineInput::keyDown(code); });
    keyUp_ = core::Callback<int>([](int code) { EngineInput::keyUp(code); });
    mouseMove_ = core::Callback<int, int>([this](int x, int y) { pointer(x, y); });
    mouseDown_ = core::Callback<int, int, int>([this](int button, int x, int y) {
        pointer(x, y);
        EngineInput::mouseDown(engineButton(button));
    });
    mouseUp_ = core::Callback<int, int, int>([this](int button, int x, int y) {
        pointer(x, y);
        EngineInput::mouseUp(engineButton(button));
    });
    padConnect_ = core::Callback<int>([](int pad) { EngineInput::joystick(pad).setConnected(true); });
    padDisconnect_ = core::Callback<int>([](int pad) { EngineInput::joystick(pad).setConnected(false); });
    padButtonDown_ = core::Callback<int, int>([](int pad, int button) { EngineInput::joystick(pad).buttonDown(button); });
    padButtonUp_ = core::Callback<int, int>([](int pad, int button) { EngineInput::joystick(pad).buttonUp(button); });
    padAxis_ = core::Callback<int, int, double>(
        [](int pad, int axis, double value) { EngineInput::joystick(pad).setAxis(axis, value); });
    padHat_ = core::Callback<int, int, int>([](int pad, int x, int y) { EngineInput::joystick(pad).setHat(x, y); });

    host_.onKeyDown.add(keyDown_);
    host_.onKeyUp.add(keyUp_);
    host_.onMouseMove.add(mouseMove_);
    host_.onMouseDown.add(mouseDown_);
    host_.onMouseUp.add(mouseUp_);
    host_.onGamepadConnect.add(padConnect_);
    host_.onGamepadDisconnect.add(padDisconnect_);
    host_.onGamepadButtonDown.add(padButtonDown_);
    host_.onGamepadButtonUp.add(padButtonUp_);
    host_.onGamepadAxis.add(padAxis_);
    host_.onGamepadHat.add(padHat_);
}

InputBridge::~InputBridge() {
    host_.onKeyDown.remove(keyDown_);
    host_.onKeyUp.remove(keyUp_);
    host_.onMouseMove.remove(mouseMove_);
    host_.onMouseDown.remove(mouseDown_);
    host_.onMouseUp.remove(mouseUp_);
    host_.onGamepadConnect.remove(padConnect_);
    host_.onGamepadDisconnect.remove(padDisconnect_);
    host_.onGamepadButtonDown.remove(padButtonDown_);
    host_.onGamepadButtonUp.remove(padButtonUp_);
    host_.onGamepadAxis.remove(padAxis_);
    host_.onGamepadHat.remove(padHat_);
}

int InputBridge::engineButton(int hostButton) {
    switch (hostButton) {
        case 1: return 2;   // middle
        case 2: return 1;   // right: the secondary button
        default: return hostButton;
    }
}

void InputBridge::pointer(int x, int y) {
    double sx = 1, sy = 1;
    if (window_) {
        const int w = window_->width(), h = window_->height();
        if (w > 0 && h > 0) {
            sx = static_cast<double>(window_->drawableWidth()) / w;
            sy = static_cast<double>(window_->drawableHeight()) / h;
        }
    }
    EngineInput::mouseMove(x * sx, y * sy);
    // The desktop position tells a moved mouse from a window that moved or grew under a still
    // one (the system then reports new window coordinates too). It is the window's position plus
    // the event's coordinates: the system's own global pointer query can lag one motion behind,
    // which would take the first movement of the mouse for a still pointer.
    if (window_) EngineInput::mouseDesktop(window_->x() + x, window_->y() + y);
}

}  // namespace platform::app
