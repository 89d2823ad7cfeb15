#pragma once
// Key codes in the virtual-key numbering, as stored in input groups and saved bindings.

#include <string>

namespace platform::engine {

class KeyCodes {
public:
    static constexpr int Any = -1;
    static constexpr int Backspace = 8;
    static constexpr int Tab = 9;
    static constexpr int Enter = 13;
    static constexpr int Shift = 16;
    static constexpr int Ctrl = 17;
    static constexpr int Alt = 18;
    static constexpr int Pause = 19;
    static constexpr int CapsLock = 20;
    static constexpr int Escape = 27;
    static constexpr int Space = 32;
    static constexpr int PageUp = 33;
    static constexpr int PageDown = 34;
    static constexpr int End = 35;
    static constexpr int Home = 36;
    static constexpr int Left = 37;
    static constexpr int Up = 38;
    static constexpr int Right = 39;
    static constexpr int Down = 40;
    static constexpr int Insert = 45;
    static constexpr int Delete = 46;
    static constexpr int Digit0 = 48;  // Digit0 + n for n in 0..9
    static constexpr int Digit1 = 49, Digit2 = 50, Digit3 = 51, Digit4 = 52, Digit5 = 53, Digit6 = 54,
                         Digit7 = 55, Digit8 = 56, Digit9 = 57;
    static constexpr int A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73, J = 74, K = 75,
                         L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82, S = 83, T = 84, U = 85, V = 86,
                         W = 87, X = 88, Y = 89, Z = 90;
    static constexpr int Numpad0 = 96;  // Numpad0 + n for n in 0..9
    static constexpr int Numpad1 = 97, Numpad2 = 98, Numpad3 = 99, Numpad4 = 100, Numpad5 = 101, Numpad6 = 102,
                         Numpad7 = 103, Numpad8 = 104, Numpad9 = 105;
    static constexpr int NumpadMultiply = 106;
    static constexpr int NumpadAdd = 107;
    static constexpr int NumpadSubtract = 109;
    static constexpr int NumpadDecimal = 110;
    static constexpr int NumpadDivide = 111;
    static constexpr int F1 = 112;  // F1 + n - 1 for Fn, n in 1..12
    static constexpr int F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120,
                         F10 = 121, F11 = 122, F12 = 123;
    static constexpr int Semicolon = 186;
    static constexpr int Equals = 187;
    static constexpr int Comma = 188;
    static constexpr int Minus = 189;
    static constexpr int Period = 190;
    static constexpr int Slash = 191;
    static constexpr int Backquote = 192;
    static constexpr int LeftBracket = 219;
    static constexpr int Backslash = 220;
    static constexpr int RightBracket = 221;
    static constexpr int Quote = 222;

    /// Highest key code the input state keeps.
    static constexpr int maxCode = 255;

    /// The name shown for a key code ("A", "SPACE", "LEFT", "F1", "NUMPAD 5"); "KEY " and the
    /// number for a code without a name of its own. Names contain no square brackets, so they
    /// can be put into marked-up text.
    static std::string nameOfKey(int code);
};

}  // namespace platform::engine
