/*
 * Tracks one pad's buttons in four flag arrays of maxButtons entries, plus two counters so that
 * asking for any held button needs no loop. buttonDown and buttonUp set down_ and mark pressed_ or
 * released_, and advance clears those marks each frame. Every query hides taken buttons.
 * downCount_ counts held buttons and takenDown_ counts those both held and taken. Connecting or
 * disconnecting wipes buttons, axes and hat through clearState.
 */
#include "platform/engine/EngineJoystick.hpp"

#include <algorithm>
#include <cmath>

namespace platform::engine {

namespace {

// Setters ignore button numbers outside 0..maxButtons-1, and queries read them as false.
bool inRange(int button) { return button >= 0 && button < EngineJoystick::maxButtons; }

// NaN becomes 0; other values are clamped, so 1.7 gives 1.
double limit(double v) { return std::isnan(v) ? 0 : std::clamp(v, -1.0, 1.0); }

}  // namespace

bool EngineJoystick::check(int button) const {
    // For example, with 3 buttons held and 1 of them taken, 3 > 1 gives true.
    if (button < 0) return downCount_ > takenDown_;
    return inRange(button) && down_[static_cast<std::size_t>(button)] && !taken_[static_cast<std::size_t>(button)];
}

bool EngineJoystick::pressed(int button) const {
    if (button < 0) {
        // No counter exists for presses, so any-button asks each button in turn.
        for (int b = 0; b < maxButtons; ++b)
            if (pressed(b)) return true;
        return false;
    }
    return inRange(button) && pressed_[static_cast<std::size_t>(button)] && !taken_[static_cast<std::size_t>(button)];
}

bool EngineJoystick::released(int button) const {
    if (button < 0) {
        for (int b = 0; b < maxButtons; ++b)
            if (released(b)) return true;
        return false;
    }
    return inRange(button) && released_[static_cast<std::size_t>(button)] && !taken_[static_cast<std::size_t>(button)];
}

void EngineJoystick::take(int button) {
    if (!inRange(button)) return;
    const auto b = static_cast<std::size_t>(button);
    // A button neither held nor changed this frame cannot be taken ahead of its next press.
    if (taken_[b] || !(down_[b] || pressed_[b] || released_[b])) return;
    taken_[b] = true;
    // A button pressed and let go within one frame is taken but not held, so it is not counted.
    if (down_[b]) ++takenDown_;
}

bool EngineJoystick::taken(int button) const { return inRange(button) && taken_[static_cast<std::size_t>(button)]; }

void EngineJoystick::takeAll() {
    for (int b = 0; b < maxButtons; ++b) take(b);
}

double EngineJoystick::getAxis(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= axis.size()) return 0;
    return axis[static_cast<std::size_t>(index)];
}

void EngineJoystick::buttonDown(int button) {
    if (!inRange(button)) return;
    const auto b = static_cast<std::size_t>(button);
    // A repeated down without an up is ignored, which keeps the counters in step.
    if (down_[b]) return;
    down_[b] = true;
    ++downCount_;
    if (taken_[b]) ++takenDown_;
    pressed_[b] = true;
}

void EngineJoystick::buttonUp(int button) {
    if (!inRange(button)) return;
    const auto b = static_cast<std::size_t>(button);
    if (!down_[b]) return;
    down_[b] = false;
    --downCount_;
    if (taken_[b]) --takenDown_;
    released_[b] = true;
}

void EngineJoystick::setAxis(int index, double value) {
    // Indexes from 64 up are ignored, which bounds how far the axis list can grow; new slots start
    // at 0.
    if (index < 0 || index >= 64) return;
    if (static_cast<std::size_t>(index) >= axis.size()) axis.resize(static_cast<std::size_t>(index) + 1, 0.0);
    axis[static_cast<std::size_t>(index)] = limit(value);
}

void EngineJoystick::setHat(double x, double y) { hat = {limit(x), limit(y)}; }

void EngineJoystick::setConnected(bool value) {
    // Setting the same value again leaves all state as it is.
    if (value == connected) return;
    connected = value;
    clearState();
}

void EngineJoystick::advance() {
    pressed_.fill(false);
    released_.fill(false);
    // A taken button that is still held stays taken into the next frame.
    for (std::size_t b = 0; b < taken_.size(); ++b)
        if (!down_[b]) taken_[b] = false;
}

void EngineJoystick::clearState() {
    down_.fill(false);
    downCount_ = 0;
    takenDown_ = 0;
    // down_ is already cleared here, so advance frees every taken button.
    advance();
    axis.clear();
    hat = {};
}

}  // namespace platform::engine
