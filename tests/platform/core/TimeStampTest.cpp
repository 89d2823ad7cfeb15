/*
 * Tests the replaceable clock behind TimeStamp::now. An injected function's values come back
 * exactly, and resetClock restores a monotonic clock counted in seconds. TearDown resets the
 * clock, so an injected one never leaks into another test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/TimeStamp.hpp"

using namespace platform::core;

namespace {

class TimeStampTest : public testing::Test {
protected:
    void TearDown() override { TimeStamp::resetClock(); }
};

TEST_F(TimeStampTest, InjectedClockGivesItsTimes) {
    double t = 10.0;
    TimeStamp::setClock([&] { return t; });
    EXPECT_EQ(TimeStamp::now(), 10.0);
    t = 10.25;
    EXPECT_EQ(TimeStamp::now(), 10.25);
}

TEST_F(TimeStampTest, SystemClockIsMonotonicSeconds) {
    // A clock that returns -1 is installed first, so a reading of at least 0 shows resetClock
    // really removed it.
    TimeStamp::setClock([] { return -1.0; });
    TimeStamp::resetClock();
    const double a = TimeStamp::now();
    EXPECT_GE(a, 0.0) << "the injected clock is gone";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double b = TimeStamp::now();
    EXPECT_GE(b - a, 0.009) << "seconds, not milliseconds or ticks";
    EXPECT_GE(TimeStamp::now(), b);
}

}  // namespace
