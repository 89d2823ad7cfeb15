#pragma once
// The main thread: the only thread that may call SDL window functions and OpenGL. It is the
// thread that runs static initialisation (the process's first thread).
//
// requireMainThread(what) guards every window and GL entry point. In builds with
// PM_CHECK_THREADS (the sanitizer build) a call from another thread aborts with a message
// naming the call; otherwise the check compiles to nothing.
//
// Another thread hands a window call to the main thread with post(); the application host
// runs the posted calls once per frame (drain()).

#include <functional>

namespace platform::app {

class MainThread {
public:
    static bool isCurrent();
    /// Aborts with a message naming the call when not on the main thread.
    static void check(const char* what);

    /// Queues a call to run on the main thread at the start of the next frame.
    static void post(std::function<void()> call);
    /// Runs the queued calls in the order they were posted (main thread only); calls posted
    /// while draining run in the next drain.
    static void drain();
};

#if defined(PM_CHECK_THREADS)
inline void requireMainThread(const char* what) { MainThread::check(what); }
#else
inline void requireMainThread(const char*) {}
#endif

}  // namespace platform::app
