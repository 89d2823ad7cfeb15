#pragma once
// The text of the alert shown when the game crashes: the fixed message, and beneath it the first
// line of the error, so that a player can tell which file is wrong.

#include <cstddef>
#include <string>

class CrashAlert {
public:
    /// The longest error line shown beneath the fixed message.
    static constexpr std::size_t ERROR_LENGTH = 300;
    /// Main::CRASH_ALERT_MESSAGE, then (after an empty line) the error's first line with control
    /// characters made spaces and cut to ERROR_LENGTH bytes; the message alone for no error.
    static std::string text(const std::string& error);
};
