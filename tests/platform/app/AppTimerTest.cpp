// Repeating timers run between frames on the main thread, once per frame at most.
#include <gtest/gtest.h>

#include "platform/app/AppTimer.hpp"

using platform::app::AppTimer;

namespace {

// The fixture makes the timer clock read the member `now`, so every timer is created at 100 s, and
// TearDown hands the timer an empty clock function.
class AppTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppTimer::setClock([this] { return now; });
    }
    void TearDown() override { AppTimer::setClock({}); }
    double now = 100.0;
};

}  // namespace

TEST_F(AppTimerTest, RunsEveryPeriodFromItsCreation) {
    struct Case {
        const char* name;
        std::vector<double> frames;   // seconds after creation at which the host runs the timers
        int calls;
    };
    const std::vector<Case> cases = {
        {"before the period", {0.5, 1.0, 1.999}, 0},
        {"at the period", {1.0, 2.0}, 1},
        {"each period", {2.0, 3.9, 4.0, 6.0}, 3},
        {"a long pause runs it once", {9.5}, 1},
        {"after a long pause the rhythm starts anew", {9.5, 10.0, 11.5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `now` is reset for each case, so every timer is created at 100 s and the case times
        // count from its creation.
        now = 100.0;
        int calls = 0;
        // The period is 2000 ms. In "each period" the frames at 2.0, 4.0 and 6.0 run the timer,
        // while 3.9 is still short of the second period.
        AppTimer timer(2000, [&] { ++calls; });
        for (double t : c.frames) AppTimer::runDue(100.0 + t);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(AppTimerTest, AStoppedOrDestroyedTimerNoLongerRuns) {
    int calls = 0;
    {
        AppTimer timer(1000, [&] { ++calls; });
        // The timer runs once at 101 s; after stop, and later destruction, the runs at 102 s and
        // 103 s add nothing.
        AppTimer::runDue(101.0);
        timer.stop();
        EXPECT_FALSE(timer.running());
        AppTimer::runDue(102.0);
    }
    AppTimer::runDue(103.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AppTimerTest, ACallbackMayStopAnotherTimer) {
    int second = 0;
    std::unique_ptr<AppTimer> other;
    // The test expects that destroying `other` inside the first callback keeps it from running in
    // the same runDue call.
    AppTimer first(1000, [&] { other.reset(); });
    other = std::make_unique<AppTimer>(1000, [&] { ++second; });
    AppTimer::runDue(101.0);
    EXPECT_EQ(second, 0);
}
