/*
 * Keeps keyboard, mouse and joystick state in one State that is never freed. The window layer
 * reports events through keyDown, keyUp, mouseMove, mouseDown and mouseUp. Game code queries keys,
 * groups and buttons with check, pressed and released. advance, run by the engine after update,
 * clears the one-frame flags and frees taken keys that are up. A taken key is hidden from queries
 * until it is up at the end of a frame.
 */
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

// One slot per code from 0 to maxCode; every entry point ignores codes outside that range.
constexpr int kKeys = KeyCodes::maxCode + 1;
constexpr int kMouseButtons = 3;

// Per-button flags: down is the held state, pressed and released last one frame, and taken hides
// the button from queries. downCount and takenDown answer the any-held test without a scan.
struct ButtonSet {
    std::vector<bool> down, pressed, released, taken;
    int downCount = 0;
    /// Keys that are both held and taken: held keys seen by the any-key query are the rest.
    int takenDown = 0;
    /// Taken keys, freed by advance() once they are up.
    std::vector<int> takenList;
    explicit ButtonSet(int size) : down(size), pressed(size), released(size), taken(size) {}

    bool visible(std::size_t b) const { return !taken[b]; }
    bool check(std::size_t b) const { return down[b] && visible(b); }
    bool wasPressed(std::size_t b) const { return pressed[b] && visible(b); }
    bool wasReleased(std::size_t b) const { return released[b] && visible(b); }
    bool anyHeld() const { return downCount > takenDown; }

    void take(std::size_t b) {
        // A button can be taken only if it has something to show this frame, and only once, so
        // takenList has no duplicates and takenDown counts each held button once.
        if (taken[b] || !(down[b] || pressed[b] || released[b])) return;
        taken[b] = true;
        takenList.push_back(static_cast<int>(b));
        if (down[b]) ++takenDown;
    }
    void goesDown(std::size_t b) {
        down[b] = true;
        ++downCount;
        // Counts a taken key that goes down again within the frame, so the decrement in goesUp
        // stays balanced.
        if (taken[b]) ++takenDown;
    }
    void goesUp(std::size_t b) {
        down[b] = false;
        --downCount;
        if (taken[b]) --takenDown;
    }
    /// A taken key that is up is free again at the end of its frame.
    void freeTaken() {
        // A taken key still held at advance stays taken, and it stays hidden every frame until an
        // advance finds it up.
        std::erase_if(takenList, [this](int k) {
            const auto b = static_cast<std::size_t>(k);
            if (down[b]) return false;
            taken[b] = false;
            return true;
        });
    }
};

// pressedKeys and releasedKeys list the keys whose flags advance must clear, so advance does not
// scan every key.
struct State {
    std::vector<EngineInput::Group> groups;
    ButtonSet keys{kKeys};
    std::vector<int> pressedKeys;
    std::vector<int> releasedKeys;
    int lastKey = 0;
    ButtonSet mouse{kMouseButtons};
    double mouseWindowX = 0;
    double mouseWindowY = 0;
    double mouseDesktopX = 0;
    double mouseDesktopY = 0;
    // Created on first request by index; reset clears each joystick but never removes it.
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
    // A zero, negative or NaN scale gives 0 instead of dividing by it.
    if (!(scale > 0)) return 0;
    // With window x 250, offset 10 and scale 3, the result is floor(240 / 3) = 80.
    return static_cast<int>(std::floor((window - offset) / scale));
}

}  // namespace

void EngineInput::define(std::string_view group, std::vector<int> keys) {
    // Redefining a group replaces its keys in place, so the group keeps its position in the list.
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
    // A negative key asks whether any key that is not taken is held.
    if (key < 0) return state().keys.anyHeld();
    return validKey(key) && state().keys.check(static_cast<std::size_t>(key));
}

bool EngineInput::pressed(int key) {
    const State& s = state();
    // For a negative key: any key pressed this frame that is not taken. keyDown lists each key at
    // most once per frame.
    if (key < 0)
        return std::any_of(s.pressedKeys.begin(), s.pressedKeys.end(),
                           [&s](int k) { return s.keys.visible(static_cast<std::size_t>(k)); });
    return validKey(key) && s.keys.wasPressed(static_cast<std::size_t>(key));
}

bool EngineInput::released(int key) {
    const State& s = state();
    // For a negative key: any key released this frame that is not taken.
    if (key < 0)
        return std::any_of(s.releasedKeys.begin(), s.releasedKeys.end(),
                           [&s](int k) { return s.keys.visible(static_cast<std::size_t>(k)); });
    return validKey(key) && s.keys.wasReleased(static_cast<std::size_t>(key));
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

std::vector<int> EngineInput::releasedKeys() {
    const State& s = state();
    std::vector<int> out;
    for (int k : s.releasedKeys)
        if (s.keys.visible(static_cast<std::size_t>(k))) out.push_back(k);
    return out;
}

int EngineInput::lastKey() { return state().lastKey; }

int EngineInput::mouseX() {
    // The engine's x is the game screen's position in the window; without an engine it counts as
    // 0.
    const double offset = EngineGlobals::engine ? EngineGlobals::engine->x : 0;
    return toLogical(state().mouseWindowX, offset, EngineGlobals::screen().get_fullScaleX());
}

int EngineInput::mouseY() {
    const double offset = EngineGlobals::engine ? EngineGlobals::engine->y : 0;
    return toLogical(state().mouseWindowY, offset, EngineGlobals::screen().get_fullScaleY());
}

double EngineInput::mouseWindowX() { return state().mouseWindowX; }

double EngineInput::mouseWindowY() { return state().mouseWindowY; }

namespace {

template <class Test>
bool mouseQuery(int button, Test test) {
    const ButtonSet& m = state().mouse;
    // A negative button asks about any of the three buttons.
    if (button >= 0) return validButton(button) && test(m, static_cast<std::size_t>(button));
    for (std::size_t b = 0; b < kMouseButtons; ++b)
        if (test(m, b)) return true;
    return false;
}

}  // namespace

bool EngineInput::mouseCheck(int button) {
    return mouseQuery(button, [](const ButtonSet& m, std::size_t b) { return m.check(b); });
}

bool EngineInput::mousePressed(int button) {
    return mouseQuery(button, [](const ButtonSet& m, std::size_t b) { return m.wasPressed(b); });
}

bool EngineInput::mouseReleased(int button) {
    return mouseQuery(button, [](const ButtonSet& m, std::size_t b) { return m.wasReleased(b); });
}

EngineJoystick& EngineInput::joystick(int index) {
    // operator[] makes an empty slot for a new index and the slot is filled here, so every index
    // yields a joystick.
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
    // Key repeat sends keyDown for a key already held; ignoring it keeps downCount exact and
    // lastKey unchanged.
    if (s.keys.down[k]) return;  // repeats of a held key
    s.keys.goesDown(k);
    s.lastKey = key;
    // A key pressed, released and pressed again within one frame is listed once in pressedKeys.
    if (!s.keys.pressed[k]) {
        s.keys.pressed[k] = true;
        s.pressedKeys.push_back(key);
    }
}

void EngineInput::keyUp(int key) {
    if (!validKey(key)) return;
    State& s = state();
    const auto k = static_cast<std::size_t>(key);
    // An up event for a key that is not held is ignored, so downCount cannot drop below the number
    // of held keys.
    if (!s.keys.down[k]) return;
    s.keys.goesUp(k);
    s.keys.released[k] = true;
    // Unlike pressedKeys, a key released twice in one frame is listed twice, and releasedKeys()
    // then returns it twice.
    s.releasedKeys.push_back(key);
}

void EngineInput::mouseMove(double windowX, double windowY) {
    state().mouseWindowX = windowX;
    state().mouseWindowY = windowY;
    // A move inside the window also sets the desktop position, until mouseDesktop reports another
    // one.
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
    s.mouse.goesDown(b);
    s.mouse.pressed[b] = true;
}

void EngineInput::mouseUp(int button) {
    if (!validButton(button)) return;
    State& s = state();
    const auto b = static_cast<std::size_t>(button);
    if (!s.mouse.down[b]) return;
    s.mouse.goesUp(b);
    s.mouse.released[b] = true;
}

void EngineInput::take(int key) {
    if (validKey(key)) state().keys.take(static_cast<std::size_t>(key));
}

void EngineInput::take(std::string_view group) {
    // An unknown group takes nothing.
    if (const std::vector<int>* keys = findGroup(group))
        for (int k : *keys) take(k);
}

void EngineInput::takeMouse(int button) {
    if (validButton(button)) state().mouse.take(static_cast<std::size_t>(button));
}

void EngineInput::takeAll() {
    State& s = state();
    // Takes everything visible this frame: keys pressed, keys released, then held keys.
    for (int k : s.pressedKeys) take(k);
    for (int k : s.releasedKeys) take(k);
    // The full key scan runs only when some held key is still visible; taking a key that is
    // already taken does nothing.
    if (s.keys.anyHeld())
        for (int k = 0; k < kKeys; ++k)
            if (s.keys.down[static_cast<std::size_t>(k)]) take(k);
    for (int b = 0; b < kMouseButtons; ++b) takeMouse(b);
    for (auto& [index, pad] : s.joysticks) pad->takeAll();
}

bool EngineInput::taken(int key) { return validKey(key) && state().keys.taken[static_cast<std::size_t>(key)]; }

bool EngineInput::taken(std::string_view group) {
    return anyKeyOf(group, [](int k) { return taken(k); });
}

void EngineInput::advance() {
    State& s = state();
    // Only listed keys are cleared; this covers every set flag, because keyDown and keyUp list
    // each key whose flag they set.
    for (int k : s.pressedKeys) s.keys.pressed[static_cast<std::size_t>(k)] = false;
    for (int k : s.releasedKeys) s.keys.released[static_cast<std::size_t>(k)] = false;
    s.pressedKeys.clear();
    s.releasedKeys.clear();
    // Runs after the flags are cleared: a taken key released this frame is visible again from the
    // next frame.
    s.keys.freeTaken();
    std::fill(s.mouse.pressed.begin(), s.mouse.pressed.end(), false);
    std::fill(s.mouse.released.begin(), s.mouse.released.end(), false);
    s.mouse.freeTaken();
    for (auto& [index, pad] : s.joysticks) pad->advance();
}

void EngineInput::reset() {
    State& s = state();
    s.groups.clear();
    // Fresh sets drop all held, taken and counted state together.
    s.keys = ButtonSet(kKeys);
    s.pressedKeys.clear();
    s.releasedKeys.clear();
    s.lastKey = 0;
    s.mouse = ButtonSet(kMouseButtons);
    s.mouseWindowX = 0;
    s.mouseWindowY = 0;
    s.mouseDesktopX = 0;
    s.mouseDesktopY = 0;
    // Joysticks are reset in place rather than removed, so references returned by joystick() stay
    // valid.
    for (auto& [index, pad] : s.joysticks) *pad = EngineJoystick();
}

}  // namespace platform::engine
