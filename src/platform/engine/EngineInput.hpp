#pragma once
// Keyboard, mouse and game-pad state, with named input groups over key codes (KeyCodes).
//
// The window layer feeds events between frames (keyDown, keyUp, mouseMove, mouseDown,
// mouseUp, and the pads through joystick()); the engine calls advance() once per frame after
// the update. So during a frame `pressed` and `released` tell the changes that came in since the
// previous frame, and `check` tells what is held. A negative key code means any key, a negative
// button any button. Main thread only.
//
// A press belongs to whoever takes it: `take` marks a key (or mouse or pad button) as taken, and
// from then until the frame in which it is let go has ended, every query answers as if that key
// were up and unchanged: its press, its hold and its release are seen by no one else, through
// its groups and the any-key queries too. A key that is neither held nor changed cannot be
// taken, so the next press of a let-go key is seen again.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::engine {

class EngineJoystick;

class EngineInput {
public:
    using Group = std::pair<std::string, std::vector<int>>;

    /// Sets the keys of a group, replacing the ones it had (a new group goes last).
    static void define(std::string_view group, std::vector<int> keys);
    /// The groups with their keys, in the order first defined.
    static const std::vector<Group>& groups();
    /// The keys of a group; empty when there is no such group.
    static std::vector<int> keysOf(std::string_view group);

    static bool check(int key);
    static bool pressed(int key);
    static bool released(int key);
    /// Any key of the group; false for a group that does not exist.
    static bool check(std::string_view group);
    static bool pressed(std::string_view group);
    static bool released(std::string_view group);
    /// The keys released this frame and not taken, in the order they were let go.
    static std::vector<int> releasedKeys();
    /// The last key pressed (0 before any).
    static int lastKey();

    /// Pointer position in whole logical pixels of the game's screen (from its position in the
    /// window, the engine's offset and the screen's scale at the time of asking).
    static int mouseX();
    static int mouseY();
    /// Pointer position on the desktop: it changes when the mouse moves, not when the window
    /// moves or grows under a still pointer (which changes the window position above).
    static double mouseDesktopX();
    static double mouseDesktopY();
    /// Pointer position in window pixels, as the window layer last gave it.
    static double mouseWindowX();
    static double mouseWindowY();
    /// Mouse buttons: 0 main, 1 secondary, 2 middle; negative: any.
    static bool mouseCheck(int button = 0);
    static bool mousePressed(int button = 0);
    static bool mouseReleased(int button = 0);

    /// Game pad by number (0 is the first), made on first use; the reference stays valid.
    static EngineJoystick& joystick(int index);
    /// Number of connected pads.
    static int joysticksConnected();

    // Fed by the window layer.
    static void keyDown(int key);
    static void keyUp(int key);
    /// Pointer position in window pixels; the desktop position follows it unless the window
    /// layer gives its own right after (mouseDesktop).
    static void mouseMove(double windowX, double windowY);
    static void mouseDesktop(double x, double y);
    static void mouseDown(int button = 0);
    static void mouseUp(int button = 0);

    /// Takes a key that is held or changed this frame (see above); any other key is left alone.
    static void take(int key);
    /// Takes every key of a group.
    static void take(std::string_view group);
    /// Takes a mouse button that is held or changed this frame.
    static void takeMouse(int button);
    /// Takes every key, mouse button and pad button that is held or changed this frame.
    static void takeAll();
    /// The key is taken (until its release has passed).
    static bool taken(int key);
    /// A key of the group is taken.
    static bool taken(std::string_view group);

    /// Ends the frame: keys, mouse buttons and pads start the next frame with no changes; a
    /// taken key or button that is up is free again.
    static void advance();
    /// Back to the state at start: no groups, nothing held, every pad disconnected.
    static void reset();
};

}  // namespace platform::engine
