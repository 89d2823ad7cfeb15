#pragma once
// The text of the alert shown when the game crashes: the fixed message, and beneath it the first
// line of the error, so that a player can tell which file is wrong; broken into lines that fit
// the window and its display, since the system's message box grows with its longest line and is
// cut at the display's edge.

#include <cstddef>
#include <string>

class CrashAlert {
public:
    /// The longest error line shown beneath the fixed message.
    static constexpr std::size_t ERROR_LENGTH = 300;
    /// Pixels a character of the message box may take, and the pixels of the box's frame and
    /// margins: what the columns of a display are reckoned with.
    static constexpr int CHARACTER_WIDTH = 10;
    static constexpr int FRAME_WIDTH = 80;
    /// The fewest characters a line is given, however narrow the display.
    static constexpr std::size_t MIN_COLUMNS = 20;

    /// Main::CRASH_ALERT_MESSAGE, then (after an empty line) the error's first line with control
    /// characters made spaces and cut to ERROR_LENGTH bytes; the message alone for no error.
    static std::string text(const std::string& error);
    /// The text with every line longer than `columns` characters broken: at spaces, and inside a
    /// longer word after its last "/" that fits (a path keeps its file name whole) or else at
    /// the column. Line breaks already there stay.
    static std::string wrap(const std::string& text, std::size_t columns);
    /// The characters a line may hold in a message box this many pixels wide at most.
    static std::size_t columnsFor(int width);
};
