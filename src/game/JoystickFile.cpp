/*
 * Reads the pad settings file into the statics of Controls, or writes the default text when the
 * file is missing or not a JSON object. load decides what happens to the file on disk; apply
 * parses the text and sets each key on its own, so a file with some bad values still applies its
 * good ones. The defaults are written only through writeDefault, which traces a failed write
 * instead of throwing, so no step here stops the boot.
 */
#include "game/JoystickFile.hpp"

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "game/Controls.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/KeepAside.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/formats/JsonReader.hpp"

using platform::core::Value;

const char* const JoystickFile::DEFAULT_TEXT =
    "{  \"JOY_LT\": 4,\r\n"
    "  \"JOY_RT\": 5,\r\n"
    "  \"JOY_SELECT\": 6,\r\n"
    "  \"JOY_START\": 7,\r\n"
    "  \"JOY_A\": 0,\r\n"
    "  \"JOY_B\": 1,\r\n"
    "  \"JOY_X\": 2,\r\n"
    "  \"JOY_Y\": 3,\r\n"
    "  \"AXIS_TIMEOUT\": 0.3\r\n"
    "}";

void JoystickFile::load(const std::string& path) {
    // A missing file changes nothing in Controls; only the default text is written for next time.
    if (!platform::core::FileAccess::exists(path)) {
        writeDefault(path);
        return;
    }
    std::string text;
    try {
        text = platform::core::FileAccess::readText(path);
    } catch (const std::exception& e) {
        // An existing but unreadable file is left untouched and nothing is applied.
        PM_TRACE(std::string(e.what()) + ": the default pad settings are used");
        return;
    }
    // apply fails only for text that is no JSON object; bad single values still count as success.
    if (apply(text, path)) return;
    // The file is the player's: it goes aside whole before the defaults take its place.
    std::vector<std::string> kept;
    // When move returns any entries, the defaults are not written over the file.
    if (!platform::core::KeepAside::move({{path, "unreadable"}}, kept, "the default pad settings are not written")
             .empty())
        return;
    writeDefault(path);
}

bool JoystickFile::apply(const std::string& text, const std::string& path) {
    Value settings;
    try {
        settings = platform::formats::JsonReader::parse(text);
    } catch (const std::exception& e) {
        PM_TRACE(path + " is not valid JSON (" + e.what() + "): the default pad settings are used and written in its place");
        return false;
    }
    if (!settings.isObject()) {
        PM_TRACE(path + " does not hold a JSON object: the default pad settings are used and written in its place");
        return false;
    }
    // A missing or null key keeps its value; anything but a number in range is traced and kept.
    const auto number = [&](const char* key, bool (*inRange)(double)) -> std::optional<double> {
        const Value v = settings.get(key);
        if (v.isNull()) return std::nullopt;
        // The range check runs on the float value, so for a button 255.9 passes and 256 or -1 is
        // traced and kept.
        if ((v.isInt() || v.isFloat()) && inRange(v.toFloat())) return v.toFloat();
        PM_TRACE(path + ": \"" + key + "\" is out of range or not a number: its default is kept");
        return std::nullopt;
    };
    const auto button = [&](const char* key, int& into) {
        // Fractions truncate toward zero.
        const auto v = number(key, [](double d) { return d >= 0 && d < MAX_BUTTON + 1; });
        // For example, 4.7 passes the range check and becomes button 4.
        if (v) into = static_cast<int>(*v);
    };
    button("JOY_LT", Controls::LT);
    button("JOY_RT", Controls::RT);
    button("JOY_A", Controls::JOY_A);
    button("JOY_B", Controls::JOY_B);
    button("JOY_X", Controls::JOY_X);
    button("JOY_Y", Controls::JOY_Y);
    // Zero passes, so an AXIS_TIMEOUT of 0 is applied.
    if (const auto v = number("AXIS_TIMEOUT", [](double d) { return d >= 0 && d <= MAX_AXIS_TIMEOUT; }))
        Controls::AXIS_TIMEOUT = *v;
    return true;
}

void JoystickFile::writeDefault(const std::string& path) {
    try {
        platform::core::AtomicFile::replace(path, DEFAULT_TEXT);
    } catch (const std::exception& e) {
        PM_TRACE(std::string(e.what()) + ": the pad settings are not saved");
    }
}
