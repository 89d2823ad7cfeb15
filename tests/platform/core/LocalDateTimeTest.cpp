/*
 * Checks that LocalDateTime turns a system-clock instant into local calendar fields for the zone
 * named in TZ, with months counted from 0, and that now() reads a replaceable clock. The fixture
 * saves TZ in SetUp. TearDown restores it, calls tzset and clears the injected clock, so the zone
 * and clock set by one test never reach the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/LocalDateTime.hpp"

using platform::core::LocalDateTime;
using namespace std::chrono;

namespace {

// Runs each test in a fixed time zone and puts the process's own back afterwards.
class LocalDateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved = tz;
    }
    void TearDown() override {
        // setenv alone does not refresh the C library's cached zone; the tzset call below makes
        // the restored value take effect.
        if (saved) setenv("TZ", saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        // An empty function puts back the default clock, which the second half of
        // NowReadsTheInjectedClock also relies on.
        LocalDateTime::setClock({});
    }
    static void useZone(const char* tz) { setenv("TZ", tz, 1); }
    std::optional<std::string> saved;
};

struct DateCase {
    const char* zone;
    sys_seconds::rep utcSeconds;
    int year, month, day, hours, minutes, seconds;
};

void expectDate(const LocalDateTime& d, const DateCase& c) {
    EXPECT_EQ(d.year, c.year) << c.zone << " " << c.utcSeconds;
    EXPECT_EQ(d.month, c.month) << c.zone << " " << c.utcSeconds;
    EXPECT_EQ(d.day, c.day) << c.zone << " " << c.utcSeconds;
    EXPECT_EQ(d.hours, c.hours) << c.zone << " " << c.utcSeconds;
    EXPECT_EQ(d.minutes, c.minutes) << c.zone << " " << c.utcSeconds;
    EXPECT_EQ(d.seconds, c.seconds) << c.zone << " " << c.utcSeconds;
}

TEST_F(LocalDateTimeTest, GivesTheLocalCalendarFieldsWithMonthsFromZero) {
    // POSIX TZ offsets are hours west of UTC, so "XYZ-2" is two hours ahead and "XYZ+5" five hours
    // behind. Month 0 is January and 11 is December.
    const std::vector<DateCase> cases = {
        {"UTC0", 1704445623, 2024, 0, 5, 9, 7, 3},        // 5 January 09:07:03
        {"UTC0", 1709208000, 2024, 1, 29, 12, 0, 0},      // leap day
        {"UTC0", 0, 1970, 0, 1, 0, 0, 0},
        {"XYZ-2", 1704065400, 2024, 0, 1, 1, 30, 0},      // two hours east: already the new year
        {"XYZ+5", 1704445623, 2024, 0, 5, 4, 7, 3},       // five hours west
        {"UTC0", 1703980800 + 86399, 2023, 11, 31, 23, 59, 59},
    };
    for (const auto& c : cases) {
        useZone(c.zone);
        // TZ changes before each conversion, so the fields must follow the zone in effect at the
        // call.
        expectDate(LocalDateTime::at(sys_seconds(seconds(c.utcSeconds))), c);
    }
}

TEST_F(LocalDateTimeTest, FractionsOfASecondRoundTowardsThePast) {
    useZone("UTC0");
    // 1704445623999 ms is 1704445623 s plus 999 ms. The fields match the whole second, so the
    // fraction is dropped, not rounded up.
    expectDate(LocalDateTime::at(system_clock::time_point(milliseconds(1704445623999))),
               {"UTC0", 1704445623, 2024, 0, 5, 9, 7, 3});
    // -500 ms is half a second before the epoch. Rounding towards the past gives second -1, the
    // last second of the previous year, not second 0.
    expectDate(LocalDateTime::at(system_clock::time_point(milliseconds(-500))),
               {"UTC0", -1, 1969, 11, 31, 23, 59, 59});
}

TEST_F(LocalDateTimeTest, NowReadsTheInjectedClock) {
    useZone("UTC0");
    int calls = 0;
    LocalDateTime::setClock([&] {
        ++calls;
        return system_clock::time_point(seconds(1704445623));
    });
    expectDate(LocalDateTime::now(), {"UTC0", 1704445623, 2024, 0, 5, 9, 7, 3});
    // now() called the injected clock exactly once.
    EXPECT_EQ(calls, 1);

    LocalDateTime::setClock({});
    const auto before = LocalDateTime::at(system_clock::now());
    const auto now = LocalDateTime::now();
    // With the clock cleared, now() no longer reaches the lambda, so the count stays at 1.
    EXPECT_EQ(calls, 1);
    EXPECT_GE(now.year, before.year);
}

}  // namespace
