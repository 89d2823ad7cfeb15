#pragma once
// The input actions: one query per named action over the keyboard input groups of EngineInput
// (defined by the boot step "Controls") and the first game pad. Edge queries answer the same
// throughout a frame; the repeat queries (left, right, up, down, horizontalTimeout,
// verticalTimeout) keep timers of their own and are consumed by the first asker in a frame.
// All state is static; main thread only (the boot worker sets the pad numbers before any query).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/TimeoutValue.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace platform::engine {
class EngineScene;
}

class Controls : public platform::core::Object {
    PM_CLASS(Controls)
public:
    using Query = bool (*)();

    /// Action name to the query that answers it, in the order of the action table.
    static const std::vector<std::pair<std::string, Query>>& mapping();

    // Pad buttons of the actions.
    static inline int LT = 4;
    static inline int RT = 5;
    static inline int JOY_SELECT = 6;
    static inline int JOY_START = 7;
    static inline int JOY_A = 0;
    static inline int JOY_B = 1;
    static inline int JOY_X = 2;
    static inline int JOY_Y = 3;
    /// Repeat interval of every repeat query, seconds; 0 or less repeats every frame.
    static inline double AXIS_TIMEOUT = 0.3;
    /// Timers of the named repeat queries, by action name; never removed.
    static inline std::map<std::string, std::shared_ptr<TimeoutValue>, std::less<>> timeouts;
    static double horizontalTime;
    static inline int horizontalTimeoutAxis = 0;
    static double verticalTime;
    static inline int verticalTimeoutAxis = 0;
    /// How long the pad's reset button must be held, seconds.
    static inline double RESET_TIMEOUT = 1.0;
    /// Start of the running reset hold; 0: no hold.
    static inline double resetTimer = 0;
    /// The player last used the pad: button texts show pad glyphs.
    static inline bool isUsingJoystick = false;
    /// Pad axis 5 was held at the previous rbReleased query.
    static inline bool lastRb = false;

    /// Dead zone of the sticks: smaller magnitudes read as 0.
    static constexpr double DEAD_ZONE = 0.15;

    // The queries of the action table.
    static bool left();
    static bool right();
    static bool up();
    static bool down();
    static bool jumpRelease();
    static bool fireRelease();
    static bool lt();
    static bool rt();
    static bool gui();
    static bool reset();
    /// The key acts on its release, the pad button on its press.
    static bool back();
    static bool pause();
    static bool map();
    static bool options();
    static bool hints();
    static bool diary();
    static bool achievements();
    static bool artefacts();

    static bool jumpPress();
    static bool firePress();
    /// A key of the jump (fire) group or its pad button is taken (EngineInput::take).
    static bool jumpTaken();
    static bool fireTaken();

    /// -1, 0 or 1: keys, stick (from half deflection) and direction pad added, then clamped.
    static int horizontalAxis();
    static int verticalAxis();
    /// The axis at once, then once per AXIS_TIMEOUT while it is held; 0 in between.
    static int horizontalTimeout();
    static int verticalTimeout();
    /// The named repeat: `value` at once when it changed, then once per AXIS_TIMEOUT; else false.
    static bool timeoutHotkey(const std::string& name, bool value);
    /// True on the query after pad axis 5 stops being held.
    static bool rbReleased();
    /// The pad gives input now: a button, or the stick or direction pad pushed right or down.
    static bool joystickInput();

    /// Runs the query of an action by its name (Error for a name that is not an action).
    static bool hotkey(const std::string& name);
    /// The text shown for an action's button, in text markup; any other name unchanged.
    static std::string hotkeyValue(const std::string& name);
    /// Once per frame: the menu hotkeys, Escape to pause (taking no press), and the input mode.
    static void updateHotkeys();
    /// Shows a menu screen, or the game when that screen is already the current scene; an open
    /// new-game question is closed first.
    static void activateScene(const std::shared_ptr<platform::engine::EngineScene>& scene);

    /// Whoever does something with a press other than switch the screen takes it (EngineInput::
    /// take): the keys of its group and its pad button, so no one else sees that press or its
    /// release. The four directions are repeats, consumed by their timers, and are not taken.
    static void take(const std::string& name);
    /// Takes every key and button held or changed now: for a press that changes what has the
    /// input (a screen, a note, a board or a cutscene ends or takes over).
    static void takeAll();

    // The hotkeys open the screens kept in Scenes and OptionsMenu::i; an unset one is not opened.
    // The new-game popup sets these hooks, through which a hotkey closes it.
    static inline std::function<bool()> newGameConfirmationShown;
    static inline std::function<void()> hideNewGameConfirmation;
};
