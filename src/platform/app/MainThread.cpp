#include "platform/app/MainThread.hpp"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::app {

namespace {

// Captured during static initialisation, which runs on the process's first thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

Queue& queue() {
    static Queue* q = new Queue();   // lives for the whole run
    return *q;
}

}  // namespace

bool MainThread::isCurrent() { return std::this_thread::get_id() == mainThreadId; }

void MainThread::check(const char* what) {
    if (isCurrent()) return;
    std::fprintf(stderr, "Fatal: %s was called off the main thread; window and OpenGL calls belong to the main thread\n",
                 what);
    std::fflush(stderr);
    std::abort();
}

void MainThread::post(std::function<void()> call) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.calls.push_back(std::move(call));
}

void MainThread::drain() {
    requireMainThread("MainThread::drain");
    std::vector<std::function<void()>> calls;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        calls.swap(q.calls);
    }
    std::size_t next = 0;
    try {
        while (next < calls.size()) calls[next++]();
    } catch (...) {
        // The calls after the failing one stay queued, ahead of any posted since.
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        q.calls.insert(q.calls.begin(), std::make_move_iterator(calls.begin() + static_cast<std::ptrdiff_t>(next)),
                       std::make_move_iterator(calls.end()));
        throw;
    }
}

}  // namespace platform::app
