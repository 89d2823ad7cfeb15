/*
 * Converts between millisecond times and local "YYYY-MM-DD hh:mm:ss" text using the C library's
 * local time zone. toText formats through localtime_r, and parseLocal checks the exact shape of
 * the text before building the time through mktime.
 */
#include "platform/core/DateValue.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform::core {

namespace {

// The range of times a date may hold: 100,000,000 days either side of 1970.
constexpr double kMaxTime = 8.64e15;

bool isDateDigit(char c) { return c >= '0' && c <= '9'; }

int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) v = v * 10 + (text[at + i] - '0');
    return v;
}

}  // namespace

std::string DateValue::toText() const {
    if (!std::isfinite(time_) || std::fabs(time_) > kMaxTime) return "Invalid Date";
    // floor keeps times before 1970 in the right second: -1 ms gives -1 s, the last second of the
    // day before, rather than 0.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(time_ / 1000.0));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return "Invalid Date";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::optional<double> DateValue::parseLocal(std::string_view text) {
    static constexpr std::string_view layout = "dddd-dd-dd dd:dd:dd";
    if (text.size() != layout.size()) return std::nullopt;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // Each 'd' position must hold a digit and every other character must match exactly, so a
        // one-digit month fails either the length check or the shape check.
        if (layout[i] == 'd' ? !isDateDigit(text[i]) : text[i] != layout[i]) return std::nullopt;
    }
    std::tm local{};
    local.tm_year = digitsAt(text, 0, 4) - 1900;
    local.tm_mon = digitsAt(text, 5, 2) - 1;
    local.tm_mday = digitsAt(text, 8, 2);
    local.tm_hour = digitsAt(text, 11, 2);
    local.tm_min = digitsAt(text, 14, 2);
    local.tm_sec = digitsAt(text, 17, 2);
    local.tm_isdst = -1;  // let the time zone rules decide
    // mktime normalises out-of-range fields, so a month of 13 rolls into the next year instead of
    // being rejected; its whole seconds are scaled to milliseconds.
    const std::time_t seconds = std::mktime(&local);
    return static_cast<double>(seconds) * 1000.0;
}

}  // namespace platform::core
