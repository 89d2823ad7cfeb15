/*
 * Implements the operating system services with Linux calls and SDL, keeping the command line and
 * the exit handler in one function-local State behind one mutex. setCommandLine has to run first,
 * or arguments() is empty and programPath has no argv0 to fall back on. Program path and folder
 * come from /proc/self/exe, and memoryInUse asks the sanitizer or the C library, chosen at compile
 * time.
 */
#include "platform/display/SystemServices.hpp"

#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count: its allocator replaces malloc, so mallinfo2 knows nothing.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace platform::display {

namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> arguments;
    std::string argv0;
    std::function<void(int)> exitHandler;
};

// Built on first call, so code that runs before main still gets a constructed mutex.
State& state() {
    static State s;
    return s;
}

}  // namespace

void SystemServices::setCommandLine(int argc, const char* const* argv) {
    std::lock_guard lock(state().mutex);
    state().arguments.clear();
    // A missing or null program name becomes an empty argv0, and a null argument becomes an empty
    // string, so the list always holds argc - 1 entries.
    state().argv0 = argc > 0 && argv[0] ? argv[0] : "";
    for (int i = 1; i < argc; ++i) state().arguments.emplace_back(argv[i] ? argv[i] : "");
}

std::vector<std::string> SystemServices::arguments() {
    std::lock_guard lock(state().mutex);
    return state().arguments;
}

std::string SystemServices::programPath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned count n.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    std::lock_guard lock(state().mutex);
    // When /proc gives nothing, the recorded argv0 is resolved against the current folder.
    // realpath allocates its result, which is freed below, and when it fails the raw argv0 is
    // returned.
    char* resolved = ::realpath(state().argv0.c_str(), nullptr);
    if (!resolved) return state().argv0;
    std::string path = resolved;
    std::free(resolved);
    return path;
}

std::string SystemServices::applicationDirectory() {
    const std::string path = programPath();
    // For example "/opt/game/bin/run" gives "/opt/game/bin", "/run" gives "/" and a bare "run"
    // gives ".".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SystemServices::exit(int code) {
    // The handler is copied under the lock and called outside it, so a handler that calls
    // setExitHandler or arguments does not block on the mutex, which is not recursive.
    std::function<void(int)> handler;
    {
        std::lock_guard lock(state().mutex);
        handler = state().exitHandler;
    }
    if (handler) {
        handler(code);
        // With a handler set, exit returns to its caller instead of ending the process.
        return;
    }
    std::exit(code);
}

void SystemServices::setExitHandler(std::function<void(int)> handler) {
    std::lock_guard lock(state().mutex);
    state().exitHandler = std::move(handler);
}

std::size_t SystemServices::memoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Adds the bytes in use in ordinary heap blocks (uordblks) to those in mmap-ed blocks
    // (hblkhd).
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

bool SystemServices::openURL(const std::string& url, const std::string&) {
    // SDL_OpenURL returns 0 on success. The target argument is ignored here.
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace platform::display
