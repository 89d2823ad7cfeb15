#pragma once
// Translation of SDL's keys and game-controller buttons into the numbers the input layer
// uses: Windows virtual-key codes for keys (Enter 13, Escape 27, A 65, F1 112, ...) and
// XInput-style button numbers for pads (A 0, B 1, X 2, Y 3, LB 4, RB 5, Back 6, Start 7,
// left stick 8, right stick 9, Guide 10).

#include <SDL.h>

namespace platform::app {

class VirtualKeys {
public:
    /// The virtual-key code of a key, or 0 for a key without one.
    static int fromKey(SDL_Keycode key, SDL_Scancode scancode);
    /// The pad button number, or -1 for the direction pad (reported as the hat) and unknown buttons.
    static int fromControllerButton(int button);
};

}  // namespace platform::app
