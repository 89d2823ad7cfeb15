#pragma once
// The pad settings file "joystick.sav" in the current folder: a strict JSON object of pad button
// numbers ("JOY_LT", "JOY_RT", "JOY_A", "JOY_B", "JOY_X", "JOY_Y"; "JOY_SELECT" and "JOY_START"
// are written but not read) and the axis repeat time "AXIS_TIMEOUT" in seconds, read into the
// statics of Controls.
//
// A bad file never stops the boot: a value that is missing, of the wrong type or out of range
// keeps its default; a file that is not a JSON object at all is traced, moved aside byte for
// byte ("joystick.sav.unreadable-1") and the default text written in its place. A folder that
// cannot be written to is traced and the defaults stay; a file that cannot be moved aside is
// left as it is.

#include <string>

class JoystickFile {
public:
    static constexpr const char* PATH = "joystick.sav";
    /// The text written when the file is missing or unreadable.
    static const char* const DEFAULT_TEXT;
    /// Button numbers outside 0..MAX_BUTTON and repeat times outside 0..MAX_AXIS_TIMEOUT seconds
    /// keep their defaults.
    static constexpr int MAX_BUTTON = 255;
    static constexpr double MAX_AXIS_TIMEOUT = 10.0;

    /// Reads the file into Controls, or writes the default text when it is missing or unreadable.
    static void load(const std::string& path = PATH);
    /// Applies a file's text to Controls; `path` names the file in traces. False when the text is
    /// not a JSON object (nothing is applied then).
    static bool apply(const std::string& text, const std::string& path = PATH);

private:
    static void writeDefault(const std::string& path);
};
