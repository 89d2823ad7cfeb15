/*
 * Turns a key code into the label shown for it. Letters, digits, numpad digits and function keys
 * are counted from the first code of their range, other known keys come from a switch, and every
 * other code falls back to "KEY " and its number.
 */
#include "platform/engine/KeyCodes.hpp"

namespace platform::engine {

namespace {

// Appends n in decimal to the prefix: ("F", 5) gives "F5".
std::string withNumber(const char* prefix, int n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

}  // namespace

std::string KeyCodes::nameOfKey(int code) {
    // Example: 67 - 65 = 2 gives 'C'.
    if (code >= A && code <= Z) return std::string(1, static_cast<char>('A' + (code - A)));
    if (code >= Digit0 && code <= Digit9) return std::string(1, static_cast<char>('0' + (code - Digit0)));
    // Example: 101 - 96 = 5 gives "NUMPAD 5".
    if (code >= Numpad0 && code <= Numpad9) return withNumber("NUMPAD ", code - Numpad0);
    // The +1 makes the count start at F1: 123 - 112 + 1 = 12 gives "F12".
    if (code >= F1 && code <= F12) return withNumber("F", code - F1 + 1);
    switch (code) {
        case Backspace: return "BACKSPACE";
        case Tab: return "TAB";
        case Enter: return "ENTER";
        case Shift: return "SHIFT";
        case Ctrl: return "CTRL";
        case Alt: return "ALT";
        case Pause: return "PAUSE";
        case CapsLock: return "CAPS LOCK";
        case Escape: return "ESC";
        case Space: return "SPACE";
        case PageUp: return "PAGE UP";
        case PageDown: return "PAGE DOWN";
        case End: return "END";
        case Home: return "HOME";
        case Left: return "LEFT";
        case Up: return "UP";
        case Right: return "RIGHT";
        case Down: return "DOWN";
        case Insert: return "INSERT";
        case Delete: return "DELETE";
        case NumpadMultiply: return "NUMPAD *";
        case NumpadAdd: return "NUMPAD +";
        case NumpadSubtract: return "NUMPAD -";
        case NumpadDecimal: return "NUMPAD .";
        case NumpadDivide: return "NUMPAD /";
        case Semicolon: return ";";
        case Equals: return "=";
        case Comma: return ",";
        case Minus: return "-";
        case Period: return ".";
        case Slash: return "/";
        case Backquote: return "`";
        case LeftBracket: return "LEFT BRACKET";
        case Backslash: return "\\";
        case RightBracket: return "RIGHT BRACKET";
        case Quote: return "'";
        // This also catches Any (-1), which gives "KEY -1", and codes with no name, such as 12,
        // which gives "KEY 12".
        default: return withNumber("KEY ", code);
    }
}

}  // namespace platform::engine
