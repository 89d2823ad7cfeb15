/*
 * Answers named input actions by combining EngineInput key groups with the first game pad, and
 * drives the menu hotkeys each frame. Edge queries read released, pressed or taken state straight
 * from the engine. The direction and axis repeat queries pass through static timers, so asking
 * again within the interval yields 0 or false. reset keeps its own hold timer and shakes the
 * camera while the pad button is held. updateHotkeys switches scenes through activateScene and
 * records whether the pad or the keyboard was used last, which hotkeyValue reads. The registration
 * block exposes the tunables, tables and three methods by name.
 */
#include "game/Controls.hpp"

#include <algorithm>
#include <cmath>

#include "game/Scenes.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/core/TimeStamp.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/KeyCodes.hpp"

using platform::core::TimeStamp;
using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::EngineJoystick;

// Both timers start at program start; because the last values start at 0, the first non-zero axis
// still answers at once.
double Controls::horizontalTime = TimeStamp::now();
double Controls::verticalTime = TimeStamp::now();

namespace {

// Every pad query goes to joystick 0; no other pad is read here.
EngineJoystick& pad() { return EngineInput::joystick(0); }

// An axis the pad does not report reads 0. With DEAD_ZONE 0.15, an axis value of 0.1 reads 0 and
// -0.4 stays -0.4.
double deadZoned(const EngineJoystick& joystick, std::size_t index) {
    if (index >= joystick.axis.size()) return 0;
    const double v = joystick.axis[index];
    return std::abs(v) < Controls::DEAD_ZONE ? 0 : v;
}

// floor(v + 0.5) turns 0.5 into 1 but -0.5 into 0, so a stick pushed left must pass half
// deflection (-0.51 gives -1), while rightward exactly half already counts.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Opposite keys cancel, and the stick and hat add only while the pad is connected. Example: the
// right key (1) with the stick fully left (-1) and the hat centred (0) sums to 0; key, stick and
// hat all pointing right sum to 3 and clamp to 1.
int axisOf(const char* negative, const char* positive, std::size_t stick, double hat) {
    int sum = (EngineInput::check(negative) ? -1 : 0) + (EngineInput::check(positive) ? 1 : 0);
    const EngineJoystick& joystick = pad();
    if (joystick.connected) sum += roundHalfUp(deadZoned(joystick, stick)) + roundHalfUp(hat);
    return std::clamp(sum, -1, 1);
}

// With AXIS_TIMEOUT 0.3 and right held from t = 0, this answers 1 at t = 0, 0 at t = 0.1, and 1
// again at t = 0.3. A 0 answer also stores 0 as the last value, so letting go and pushing again
// answers at once.
int axisTimeout(int value, double& time, int& lastValue) {
    const double now = TimeStamp::now();
    if (value == 0 || value != lastValue || now - time >= Controls::AXIS_TIMEOUT) {
        time = TimeStamp::now();
        lastValue = value;
        return value;
    }
    return 0;
}

// A disconnected pad never counts, whatever its button state.
bool padReleased(int button) { return pad().connected && pad().released(button); }
bool padPressed(int button) { return pad().connected && pad().pressed(button); }

// Undoes the shake offset that reset applies.
void recentreCamera() {
    EngineGlobals::camera().x = 0;
    EngineGlobals::camera().y = 0;
}

}  // namespace

const std::vector<std::pair<std::string, Controls::Query>>& Controls::mapping() {
    // Built once, on the first call. hotkey takes the first entry whose name matches, and these
    // names are also the EngineInput group names the queries read.
    static const std::vector<std::pair<std::string, Query>> table = {
        {"left", &Controls::left},       {"right", &Controls::right},
        {"up", &Controls::up},           {"down", &Controls::down},
        {"jump", &Controls::jumpRelease}, {"fire", &Controls::fireRelease},
        {"LT", &Controls::lt},           {"RT", &Controls::rt},
        {"gui", &Controls::gui},         {"reset", &Controls::reset},
        {"back", &Controls::back},       {"pause", &Controls::pause},
        {"map", &Controls::map},         {"options", &Controls::options},
        {"hints", &Controls::hints},     {"diary", &Controls::diary},
        {"achievements", &Controls::achievements}, {"artefacts", &Controls::artefacts},
    };
    return table;
}

// Each direction has its own named timer in timeouts, apart from the horizontal and vertical
// timers, so left and horizontalTimeout repeat independently of each other.
bool Controls::left() { return timeoutHotkey("left", horizontalAxis() == -1); }
bool Controls::right() { return timeoutHotkey("right", horizontalAxis() == 1); }
bool Controls::up() { return timeoutHotkey("up", verticalAxis() == -1); }
bool Controls::down() { return timeoutHotkey("down", verticalAxis() == 1); }

bool Controls::jumpRelease() { return EngineInput::released("jump") || padReleased(JOY_A); }
bool Controls::fireRelease() { return EngineInput::released("fire") || padReleased(JOY_X); }
bool Controls::lt() { return EngineInput::released("LT") || padReleased(LT); }
bool Controls::rt() { return EngineInput::released("RT") || padReleased(RT); }
bool Controls::gui() { return EngineInput::released("gui") || padReleased(JOY_SELECT); }
bool Controls::back() { return EngineInput::released("back") || padPressed(JOY_B); }
bool Controls::pause() { return EngineInput::released("pause") || padReleased(JOY_START); }
// The pad side of map is axis 5 read as a trigger, not a button.
bool Controls::map() { return EngineInput::released("map") || rbReleased(); }
bool Controls::options() { return EngineInput::released("options"); }
bool Controls::hints() { return EngineInput::released("hints"); }
bool Controls::diary() { return EngineInput::released("diary"); }
bool Controls::achievements() { return EngineInput::released("achievements"); }
bool Controls::artefacts() { return EngineInput::released("artefacts"); }

bool Controls::jumpPress() { return EngineInput::pressed("jump") || padPressed(JOY_A); }
bool Controls::firePress() { return EngineInput::pressed("fire") || padPressed(JOY_X); }
bool Controls::jumpTaken() { return EngineInput::taken("jump") || pad().taken(JOY_A); }
bool Controls::fireTaken() { return EngineInput::taken("fire") || pad().taken(JOY_X); }

// On the pad, the first query with Y down stores the start time and answers false. While Y stays
// down short of RESET_TIMEOUT the camera shakes; once that time is reached the camera recentres
// and true is answered once. Keeping Y down starts a new hold, so true comes again after another
// RESET_TIMEOUT.
bool Controls::reset() {
    if (EngineInput::released("reset")) return true;
    if (pad().connected && pad().check(JOY_Y)) {
        if (resetTimer == 0) {
            resetTimer = TimeStamp::now();
            return false;
        }
        const double held = TimeStamp::now() - resetTimer;
        if (held >= RESET_TIMEOUT) {
            recentreCamera();
            resetTimer = 0;
            return true;
        }
        // The screen shakes harder the longer the button is held, up to 5 pixels either way.
        const double ratio = held / RESET_TIMEOUT;
        // Example: a hold of 0.5 s out of 1.0 gives ratio 0.5, so each offset stays within half
        // the full bound.
        EngineGlobals::camera().y = (platform::core::RandomSource::random() * 10 - 5) * ratio;
        EngineGlobals::camera().x = (platform::core::RandomSource::random() * 10 - 5) * ratio;
        return false;
    }
    // Letting go before the timeout drops the hold and the shake without answering true.
    if (resetTimer != 0) {
        recentreCamera();
        resetTimer = 0;
    }
    return false;
}

// Uses stick axis 0 and the hat's x; the vertical axis uses stick axis 1 and hat y, where -1 means
// up.
int Controls::horizontalAxis() { return axisOf("left", "right", 0, pad().hat.x); }
int Controls::verticalAxis() { return axisOf("up", "down", 1, pad().hat.y); }

// These repeats keep their own time and last value rather than entries of timeouts.
int Controls::horizontalTimeout() { return axisTimeout(horizontalAxis(), horizontalTime, horizontalTimeoutAxis); }
int Controls::verticalTimeout() { return axisTimeout(verticalAxis(), verticalTime, verticalTimeoutAxis); }

// A new name answers value at once, and its TimeoutValue is built from that value. After that, a
// change answers at once and resets the timer, a steady true answers again every AXIS_TIMEOUT, and
// a steady false always answers false.
bool Controls::timeoutHotkey(const std::string& name, bool value) {
    auto it = timeouts.find(name);
    if (it == timeouts.end()) {
        timeouts.emplace(name, std::make_shared<TimeoutValue>(value));
        return value;
    }
    TimeoutValue& timer = *it->second;
    const double now = TimeStamp::now();
    if (timer.state != value || now - timer.time >= AXIS_TIMEOUT) {
        timer.time = TimeStamp::now();
        timer.state = value;
        return value;
    }
    return false;
}

bool Controls::rbReleased() {
    const EngineJoystick& joystick = pad();
    // Held means axis 5 past the dead zone in the positive direction; a pad without that axis
    // never holds. The connection is not checked here.
    const bool held = joystick.axis.size() > 5 && deadZoned(joystick, 5) > 0;
    if (held) {
        lastRb = true;
        return false;
    }
    // Answers true once, on the first query after the hold ends, then false until the axis is held
    // again.
    const bool was = lastRb;
    lastRb = false;
    return was;
}

bool Controls::joystickInput() {
    const EngineJoystick& joystick = pad();
    if (!joystick.connected) return false;
    return joystick.check(EngineJoystick::Any) || joystick.hat.x > 0.5 || joystick.hat.y > 0.5 ||
           deadZoned(joystick, 0) > 0.5 || deadZoned(joystick, 1) > 0.5;
}

// Scans the action table in order and runs the query at once, so asking for a repeat action this
// way consumes its timer just like a direct call.
bool Controls::hotkey(const std::string& name) {
    for (const auto& [action, query] : mapping())
        if (action == name) return query();
    throw platform::core::Error("Unknown input action: " + name);
}

void Controls::take(const std::string& name) {
    EngineInput::take(name);
    // Actions with no pad button here, such as the directions or "map", take only their keys; -1
    // skips the pad.
    const int button = name == "jump"    ? JOY_A
                       : name == "fire"  ? JOY_X
                       : name == "back"  ? JOY_B
                       : name == "pause" ? JOY_START
                       : name == "gui"   ? JOY_SELECT
                       : name == "reset" ? JOY_Y
                       : name == "LT"    ? LT
                       : name == "RT"    ? RT
                                         : -1;
    if (button >= 0) pad().take(button);
}

// Only EngineInput is called here; no pad call is made.
void Controls::takeAll() { EngineInput::takeAll(); }

std::string Controls::hotkeyValue(const std::string& name) {
    // In pad mode the four face-button actions show an icon-font glyph; any other name falls
    // through to the keyboard texts.
    if (isUsingJoystick) {
        const char* glyph = name == "back"    ? "B"
                            : name == "fire"  ? "X"
                            : name == "jump"  ? "A"
                            : name == "reset" ? "Y"
                                              : nullptr;
        if (glyph) return std::string("[font=icons][color=0xffffff]") + glyph + "[/color][/font]";
    }
    if (name == "back" || name == "fire" || name == "jump" || name == "reset") {
        const std::vector<int> keys = EngineInput::keysOf(name);
        // Names the first key of the action's group, and an empty group passes key code 0 to
        // nameOfKey. Any other name, e.g. "map", is returned unchanged.
        return platform::engine::KeyCodes::nameOfKey(keys.empty() ? 0 : keys.front());
    }
    return name;
}

void Controls::updateHotkeys() {
    // The screen switches leave the press to one another and to the back buttons: each one that
    // fires assigns the engine's pending scene, and the last assignment of the frame is shown.
    // The switch itself takes what is still held under the screen that goes (Main::update).
    if (hotkey("pause")) activateScene(Scenes::pause);
    if (hotkey("map")) activateScene(Scenes::map);
    if (hotkey("options")) activateScene(scenes::OptionsMenu::i);
    if (hotkey("hints")) activateScene(Scenes::hints);
    if (hotkey("achievements")) activateScene(Scenes::achievements);
    if (hotkey("diary")) activateScene(Scenes::diary);
    if (hotkey("artefacts")) activateScene(Scenes::artefacts);
    // Escape also goes through activateScene, so pressing it while the pause screen is current
    // returns to the game.
    if (EngineInput::released(platform::engine::KeyCodes::Escape)) activateScene(Scenes::pause);

    // Pad input wins when both kinds happen in one frame; with neither, the mode stays as it was.
    if (joystickInput())
        isUsingJoystick = true;
    else if (EngineInput::check(platform::engine::KeyCodes::Any) ||
             EngineInput::released(platform::engine::KeyCodes::Any) || EngineInput::mouseReleased(0))
        isUsingJoystick = false;
}

void Controls::activateScene(const std::shared_ptr<platform::engine::EngineScene>& scene) {
    // The popup closes only when both hooks are set and it reports being shown. This step runs
    // even when there is no engine or scene to switch.
    if (newGameConfirmationShown && newGameConfirmationShown() && hideNewGameConfirmation) hideNewGameConfirmation();
    auto* engine = EngineGlobals::engine;
    if (!engine || !scene) return;
    // Switching to the scene that is already current goes to GameScene::i instead, which is how a
    // hotkey closes its own screen.
    if (engine->get_scene() == scene)
        engine->set_scene(scenes::GameScene::i);
    else
        engine->set_scene(scene);
}

PM_REGISTER_CLASS(Controls, "Controls", platform::core::Object) {
    using platform::core::Value;
// Each macro registers a getter that returns the field as a Value and a setter that converts the
// given Value with toInt, toFloat or toBool.
#define PM_CONTROLS_INT(name) \
    c.staticField(#name, [] { return Value(Controls::name); }, [](const Value& v) { Controls::name = v.toInt(); })
#define PM_CONTROLS_FLOAT(name) \
    c.staticField(#name, [] { return Value(Controls::name); }, [](const Value& v) { Controls::name = v.toFloat(); })
#define PM_CONTROLS_BOOL(name) \
    c.staticField(#name, [] { return Value(Controls::name); }, [](const Value& v) { Controls::name = v.toBool(); })
    PM_CONTROLS_INT(LT);
    PM_CONTROLS_INT(RT);
    PM_CONTROLS_INT(JOY_SELECT);
    PM_CONTROLS_INT(JOY_START);
    PM_CONTROLS_INT(JOY_A);
    PM_CONTROLS_INT(JOY_B);
    PM_CONTROLS_INT(JOY_X);
    PM_CONTROLS_INT(JOY_Y);
    PM_CONTROLS_FLOAT(AXIS_TIMEOUT);
    PM_CONTROLS_FLOAT(horizontalTime);
    PM_CONTROLS_INT(horizontalTimeoutAxis);
    PM_CONTROLS_FLOAT(verticalTime);
    PM_CONTROLS_INT(verticalTimeoutAxis);
    PM_CONTROLS_FLOAT(RESET_TIMEOUT);
    PM_CONTROLS_FLOAT(resetTimer);
    PM_CONTROLS_BOOL(isUsingJoystick);
    PM_CONTROLS_BOOL(lastRb);
#undef PM_CONTROLS_INT
#undef PM_CONTROLS_FLOAT
#undef PM_CONTROLS_BOOL
    // The action table by name: each action's query as a function of no arguments.
    c.staticField("mapping", [] {
        // Rebuilt on every read: each action becomes a no-argument Function whose call runs the
        // query, keyed by the query pointer and named after the action.
        Value map = Value::object();
        for (const auto& [name, query] : Controls::mapping()) {
            const Controls::Query q = query;
            auto ask = [q](std::span<const Value>) { return Value(q()); };
            map.set(name, Value(std::make_shared<platform::core::Function>(ask, platform::core::CallbackKey::function(q), name)));
        }
        return map;
    });
    c.staticField("timeouts", [] {
        Value map = Value::object();
        // Lists only the named repeat timers that exist at the moment of reading; a name first
        // asked later shows up only on a later read.
        for (const auto& [name, timer] : Controls::timeouts) map.set(name, Value(timer));
        return map;
    });
    // Arguments are read from index 0, and also index 1 for timeoutHotkey, as text and bool; an
    // unknown action name throws just as hotkey does.
    c.staticMethod("hotkey", [](const platform::core::Arguments& a) { return Value(Controls::hotkey(a[0].toText())); });
    c.staticMethod("hotkeyValue",
                   [](const platform::core::Arguments& a) { return Value(Controls::hotkeyValue(a[0].toText())); });
    c.staticMethod("timeoutHotkey", [](const platform::core::Arguments& a) {
        return Value(Controls::timeoutHotkey(a[0].toText(), a[1].toBool()));
    });
}
