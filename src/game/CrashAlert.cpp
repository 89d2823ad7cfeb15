#include "game/CrashAlert.hpp"

#include "game/Main.hpp"
#include "platform/core/Utf8Text.hpp"

std::string CrashAlert::text(const std::string& error) {
    std::string line = error.substr(0, error.find_first_of("\r\n"));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (line.size() > ERROR_LENGTH) {
        line.resize(ERROR_LENGTH);
        // Never end inside a UTF-8 sequence.
        while (!line.empty() && platform::core::Utf8Text::isContinuationByte(line.back())) line.pop_back();
        if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
        line += "...";
    }
    if (line.empty()) return Main::CRASH_ALERT_MESSAGE;
    return std::string(Main::CRASH_ALERT_MESSAGE) + "\n\n" + line;
}
