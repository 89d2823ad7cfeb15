#pragma once
// The local calendar date and time of a moment. The clock that `now` reads can be replaced,
// so that code naming things after the current time can be tested.

#include <chrono>
#include <functional>

namespace platform::core {

class LocalDateTime {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    int year = 1970;
    int month = 0;  ///< counted from 0 (January) to 11 (December)
    int day = 1;    ///< day of the month, 1 to 31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    /// The local date and time of the moment the current clock gives.
    static LocalDateTime now();
    /// The local date and time of a moment, in the time zone of the process.
    static LocalDateTime at(std::chrono::system_clock::time_point moment);

    /// Replaces the clock that `now` reads; an empty clock restores the system clock.
    static void setClock(Clock clock);
};

}  // namespace platform::core
