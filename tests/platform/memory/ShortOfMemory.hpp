#pragma once
// A step run in a forked child whose address space may grow only a little beyond what it holds
// when the step starts, for tests of what runs out of memory: the step's outcome and how much
// more resident memory the child held at its peak come back through a pipe.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Error.hpp"

namespace memory_test {

/// A value of /proc/self/status in kB, -1 when it is not there.
inline long statusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return -1;
}

struct ChildRead {
    std::string outcome;     // "error: " and the error's text, "read", or what else ended the step
    long peakGrowthKb = -1;  // how much more resident memory the child held at most in the step
};

/// Runs `read` (the step) in a child process whose address space may grow `headroomMb` beyond what it
/// holds at the start (measured there: a sanitizer reserves large ranges of it up front). The
/// outcome "unlimited" tells that a probe for twice the headroom was granted all the same.
inline ChildRead readInChild(long headroomMb, const std::function<void()>& read) {
    int ends[2];
    if (::pipe(ends) != 0) return {"no pipe"};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        const rlim_t limit = static_cast<rlim_t>(statusKb("VmSize") + headroomMb * 1024) * 1024;
        const rlimit bound{limit, limit};
        std::string outcome = "read";
        if (::setrlimit(RLIMIT_AS, &bound) != 0) outcome = "no limit set";
        if (void* probe = std::malloc(static_cast<std::size_t>(headroomMb) * 2 * 1024 * 1024)) {
            std::free(probe);
            outcome = "unlimited";
        }
        std::ofstream("/proc/self/clear_refs") << "5";   // the peak resident size starts afresh
        const long residentBefore = statusKb("VmRSS");
        if (outcome == "read") {
            try {
                read();
            } catch (const platform::core::Error& e) {
                outcome = "error: " + e.text();
            } catch (const std::exception& e) {
                outcome = std::string("not the project's error: ") + e.what();
            }
        }
        const std::string report = std::to_string(statusKb("VmHWM") - residentBefore) + "\n" + outcome;
        const bool written = ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (text.empty()) return {"the child ended without a word (status " + std::to_string(status) + ")"};
    const auto newline = text.find('\n');
    return {text.substr(newline + 1), std::atol(text.substr(0, newline).c_str())};
}

}  // namespace memory_test
