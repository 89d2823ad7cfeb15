/*
 * Turns a moment into local calendar fields with localtime_r. now takes its moment from a
 * replaceable clock kept in a file-level variable, which a mutex guards against a concurrent
 * setClock.
 */
#include "platform/core/LocalDateTime.hpp"

#include <ctime>
#include <mutex>

namespace platform::core {

namespace {

std::mutex clockMutex;
LocalDateTime::Clock currentClock;

}  // namespace

LocalDateTime LocalDateTime::now() {
    std::chrono::system_clock::time_point moment;
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        // The clock is called while the lock is held; an empty clock means the system clock.
        moment = currentClock ? currentClock() : std::chrono::system_clock::now();
    }
    return at(moment);
}

LocalDateTime LocalDateTime::at(std::chrono::system_clock::time_point moment) {
    // Whole seconds, rounded towards the past also before 1970.
    auto secondsSinceEpoch = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
    std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    tzset();  // follow changes of TZ made while the program runs
    localtime_r(&time, &parts);
    LocalDateTime result;
    // tm_year counts from 1900 and tm_mon from 0, which month keeps as it is.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon;
    result.day = parts.tm_mday;
    result.hours = parts.tm_hour;
    result.minutes = parts.tm_min;
    result.seconds = parts.tm_sec;
    return result;
}

void LocalDateTime::setClock(Clock clock) {
    std::lock_guard<std::mutex> lock(clockMutex);
    currentClock = std::move(clock);
}

}  // namespace platform::core
