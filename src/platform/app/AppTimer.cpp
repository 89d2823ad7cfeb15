/*
 * Keeps a process-wide list of live timers in creation order, which runDue walks once per call on
 * a snapshot. The constructor schedules the first run one period after the current clock reading,
 * and stop or destruction takes the timer off the list. The clock is steady_clock in seconds
 * unless setClock installs a replacement.
 */
#include "platform/app/AppTimer.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/app/MainThread.hpp"

namespace platform::app {

namespace {

std::vector<AppTimer*>& timers() {
    // The list is heap-allocated and not deleted, so it stays valid for timers destroyed during
    // static destruction.
    static std::vector<AppTimer*>* list = new std::vector<AppTimer*>();   // lives for the whole run
    return *list;
}

std::function<double()>& clockFunction() {
    static std::function<double()>* f = new std::function<double()>();
    return *f;
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A negative or zero period becomes 0, and such a timer is due on every runDue call.
AppTimer::AppTimer(double periodMs, std::function<void()> callback)
    : periodMs_(periodMs > 0 ? periodMs : 0), callback_(std::move(callback)), next_(clock() + periodMs_ / 1000.0) {
    requireMainThread("AppTimer::AppTimer");
    timers().push_back(this);
}

AppTimer::~AppTimer() { stop(); }

void AppTimer::stop() {
    if (!running_) return;
    requireMainThread("AppTimer::stop");
    running_ = false;
    auto& list = timers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AppTimer::runDue(double nowSeconds) {
    requireMainThread("AppTimer::runDue");
    // A snapshot: callbacks may stop or make timers.
    const std::vector<AppTimer*> snapshot = timers();
    for (AppTimer* timer : snapshot) {
        const auto& list = timers();
        if (std::find(list.begin(), list.end(), timer) == list.end()) continue;   // stopped meanwhile
        // Example with a 100 ms period and next_ at 1.0: now 1.03 runs it and sets next_ to 1.1.
        // After a pause, now 1.45 gives 1.2 ≤ 1.45, so next_ becomes 1.55 and the callback runs
        // only once.
        if (nowSeconds < timer->next_) continue;
        const double period = timer->periodMs_ / 1000.0;
        // Keeps its rhythm; after a long pause it runs once and counts the next time from now.
        timer->next_ += period;
        if (timer->next_ <= nowSeconds) timer->next_ = nowSeconds + period;
        timer->callback_();
    }
}

void AppTimer::setClock(std::function<double()> clock) { clockFunction() = std::move(clock); }

double AppTimer::clock() {
    const auto& f = clockFunction();
    // An empty replacement function falls back to steady_clock seconds.
    return f ? f() : steadySeconds();
}

}  // namespace platform::app
