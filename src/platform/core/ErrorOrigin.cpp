/*
 * Keeps one process-wide record, behind a mutex, of the last exception noted and its file. of
 * answers only when asked about that same exception object and returns empty for any other.
 */
#include "platform/core/ErrorOrigin.hpp"

#include <mutex>

namespace platform::core {

namespace {

struct NotedError {
    std::mutex lock;
    std::exception_ptr error;
    std::string file;
};

NotedError& noted() {
    // Never deleted, so it is still usable while static objects are being destroyed.
    static NotedError* n = new NotedError();   // kept to the end of the run
    return *n;
}

}  // namespace

void ErrorOrigin::note(const std::string& file) {
    const std::exception_ptr error = std::current_exception();
    if (!error) return;
    NotedError& n = noted();
    std::lock_guard guard(n.lock);
    // An exception rethrown through outer hosts keeps the file from the first note, which came
    // from the innermost host.
    if (n.error == error) return;
    n.error = error;
    n.file = file;
}

std::string ErrorOrigin::of(const std::exception_ptr& error) {
    if (!error) return {};
    NotedError& n = noted();
    std::lock_guard guard(n.lock);
    return n.error == error ? n.file : std::string();
}

void ErrorOrigin::clear() {
    NotedError& n = noted();
    std::lock_guard guard(n.lock);
    n.error = nullptr;
    n.file.clear();
}

}  // namespace platform::core
