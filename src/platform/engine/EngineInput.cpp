#include "platform/engine/EngineInput.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace platform::engine {

namespace {

constexpr int kKeys = KeyCodes::maxCode + 1;
constexpr int kMouseButtons = 3;

struct ButtonSet {
    std::vector<bool> down, pressed, released;
    int downCount = 0;
    explicit ButtonSet(int size) : down(size), pressed(size), released(size) {}
};

struct State {
    std::vector<EngineInput::Group> groups;
    ButtonSet keys{kKeys};
    std::vector<int> pressedKeys;
    std::vector<int> releasedKeys;
    int lastKey = 0;
    ButtonSet mouse{kMouseButtons};
    int mousePressedCount = 0;
    int mouseReleasedCount = 0;
    double mouseWindowX = 0;
    double mouseWindowY = 0;
    double mouseDesktopX = 0;
    double mouseDesktopY = 0;
    std::map<int, std::unique_ptr<EngineJoystick>> joysticks;
};

// Kept for the whole run and never freed.
State& state() {
    static auto* s = new State();
    return *s;
}

bool validKey(int key) { return key >= 0 && key < kKeys; }
bool validButton(int button) { return button >= 0 && button < kMouseButtons; }

const std::vector<int>* findGroup(std::string_view name) {
    for (const auto& [n, keys] : state().groups)
        if (n == name) return &keys;
    return nullptr;
}

template <class Test>
bool anyKeyOf(std::string_view group, Test test) {
    const std::vector<int>* keys = findGroup(group);
    if (!keys) return false;
    return std::any_of(keys->begin(), keys->end(), test);
}

int toLogical(double window, double offset, double scale) {
    if (!(scale > 0)) return 0;
    return static_cast<int>(std::floor((window - offset) / scale));
}

}  // namespace

void EngineInput::define(std::string_view group, std::vector<int> keys) {
    for (auto& [name, list] : state().groups) {
        if (name == group) {
            list = std::move(keys);
            return;
        }
    }
    state().groups.emplace_back(std::string(group), std::move(keys));
}

const std::vector<EngineInput::Group>& EngineInput::groups() { return state().groups; }

std::vector<int> EngineInput::keysOf(std::string_view group) {
    const std::vector<int>* keys = findGroup(group);
    return keys ? *keys : std::vector<int>();
}

bool EngineInput::check(int key) {
    if (key < 0) return state().keys.downCount > 0;
    return validKey(key) && state().keys.down[static_cast<std::size_t>(key)];
}

bool EngineInput::pressed(int key) {
    if (key < 0) return !state().pressedKeys.empty();
    return validKey(key) && state().keys.pressed[static_cast<std::size_t>(key)];
}

bool EngineInput::released(int key) {
    if (key < 0) return !state().releasedKeys.empty();
    return validKey(key) && state().keys.released[static_cast<std::size_t>(key)];
}

bool EngineInput::check(std::string_view group) {
    return anyKeyOf(group, [](int k) { return check(k); });
}

bool EngineInput::pressed(std::string_view group) {
    return anyKeyOf(group, [](int k) { return pressed(k); });
}

bool EngineInput::released(std::string_view group) {
    return anyKeyOf(group, [](int k) { return released(k); });
}

const std::vector<int>& EngineInput::releasedKeys() { return state().releasedKeys; }

int EngineInput::lastKey() { return state().lastKey; }

int EngineInput::mouseX() {
    const double offset = EngineGlobals::engine ? EngineGlobals::engine->x : 0;
    return toLogical(state().mouseWindowX, offset, EngineGlobals::screen().get_fullScaleX());
}

int EngineInput::mouseY() {
    const double offset = EngineGlobals::engine ? EngineGlobals::engine->y : 0;
    return toLogical(state().mouseWindowY, offset, EngineGlobals::screen().get_fullScaleY());
}

double EngineInput::mouseWindowX() { return state().mouseWindowX; }

double EngineInput::mouseWindowY() { return state().mouseWindowY; }

bool EngineInput::mouseCheck(int button) {
    if (button < 0) return state().mouse.downCount > 0;
    return validButton(button) && state().mouse.down[static_cast<std::size_t>(button)];
}

bool EngineInput::mousePressed(int button) {
    if (button < 0) return state().mousePressedCount > 0;
    return validButton(button) && state().mouse.pressed[static_cast<std::size_t>(button)];
}

bool EngineInput::mouseReleased(int button) {
    if (button < 0) return state().mouseReleasedCount > 0;
    return validButton(button) && state().mouse.released[static_cast<std::size_t>(button)];
}

EngineJoystick& EngineInput::joystick(int index) {
    auto& slot = state().joysticks[index];
    if (!slot) slot = std::make_unique<EngineJoystick>();
    return *slot;
}

int EngineInput::joysticksConnected() {
    int n = 0;
    for (const auto& [index, pad] : state().joysticks)
        if (pad->connected) ++n;
    return n;
}

void EngineInput::keyDown(int key) {
    if (!validKey(key)) return;
    State& s = state();
    const auto k = static_cast<std::size_t>(key);
    if (s.keys.down[k]) return;  // repeats of a held key
    s.keys.down[k] = true;
    ++s.keys.downCount;
    s.lastKey = key;
    if (!s.keys.pressed[k]) {
        s.keys.pressed[k] = true;
        s.pressedKeys.push_back(key);
    }
}

void EngineInput::keyUp(int key) {
    if (!validKey(key)) return;
    State& s = state();
    const auto k = static_cast<std::size_t>(key);
    if (!s.keys.down[k]) return;
    s.keys.down[k] = false;
    --s.keys.downCount;
    s.keys.released[k] = true;
    s.releasedKeys.push_back(key);
}

void EngineInput::mouseMove(double windowX, double windowY) {
    state().mouseWindowX = windowX;
    state().mouseWindowY = windowY;
    state().mouseDesktopX = windowX;
    state().mouseDesktopY = windowY;
}

void EngineInput::mouseDesktop(double x, double y) {
    state().mouseDesktopX = x;
    state().mouseDesktopY = y;
}

double EngineInput::mouseDesktopX() { return state().mouseDesktopX; }
double EngineInput::mouseDesktopY() { return state().mouseDesktopY; }

void EngineInput::mouseDown(int button) {
    if (!validButton(button)) return;
    State& s = state();
    const auto b = static_cast<std::size_t>(button);
    if (s.mouse.down[b]) return;
    s.mouse.down[b] = true;
    ++s.mouse.downCount;
    if (!s.mouse.pressed[b]) {
        s.mouse.pressed[b] = true;
        ++s.mousePressedCount;
    }
}

void EngineInput::mouseUp(int button) {
    if (!validButton(button)) return;
    State& s = state();
    const auto b = static_cast<std::size_t>(button);
    if (!s.mouse.down[b]) return;
    s.mouse.down[b] = false;
    --s.mouse.downCount;
    if (!s.mouse.released[b]) {
        s.mouse.released[b] = true;
        ++s.mouseReleasedCount;
    }
}

void EngineInput::advance() {
    State& s = state();
    for (int k : s.pressedKeys) s.keys.pressed[static_cast<std::size_t>(k)] = false;
    for (int k : s.releasedKeys) s.keys.released[static_cast<std::size_t>(k)] = false;
    s.pressedKeys.clear();
    s.releasedKeys.clear();
    std::fill(s.mouse.pressed.begin(), s.mouse.pressed.end(), false);
    std::fill(s.mouse.released.begin(), s.mouse.released.end(), false);
    s.mousePressedCount = 0;
    s.mouseReleasedCount = 0;
    for (auto& [index, pad] : s.joysticks) pad->advance();
}

void EngineInput::reset() {
    State& s = state();
    s.groups.clear();
    s.keys = ButtonSet(kKeys);
    s.pressedKeys.clear();
    s.releasedKeys.clear();
    s.lastKey = 0;
    s.mouse = ButtonSet(kMouseButtons);
    s.mousePressedCount = 0;
    s.mouseReleasedCount = 0;
    s.mouseWindowX = 0;
    s.mouseWindowY = 0;
    s.mouseDesktopX = 0;
    s.mouseDesktopY = 0;
    for (auto& [index, pad] : s.joysticks) *pad = EngineJoystick();
}

}  // namespace platform::engine
