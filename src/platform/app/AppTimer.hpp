#pragma once
// A repeating timer whose callback runs on the main thread between frames: the application
// host calls runDue once per frame, before the stages' "enterFrame". A timer runs every
// `periodMs` milliseconds from its creation (at most once per frame, however late the frame),
// until it is stopped or destroyed. Main thread only.

#include <functional>

namespace platform::app {

class AppTimer {
public:
    AppTimer(double periodMs, std::function<void()> callback);
    ~AppTimer();
    AppTimer(const AppTimer&) = delete;
    AppTimer& operator=(const AppTimer&) = delete;

    void stop();
    bool running() const { return running_; }
    double periodMs() const { return periodMs_; }

    /// Runs the callbacks of the timers that are due at `nowSeconds` (on the clock below), in the
    /// order the timers were made. A callback may stop or make timers; a timer made during the
    /// run waits for the next one.
    static void runDue(double nowSeconds);
    static void runDue() { runDue(clock()); }

    /// Seconds on a monotonic clock; replaceable for tests (an empty function restores it).
    static void setClock(std::function<double()> clock);
    static double clock();

private:
    double periodMs_;
    std::function<void()> callback_;
    double next_;   // seconds on the clock
    bool running_ = true;
};

}  // namespace platform::app
