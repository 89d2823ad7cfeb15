/*
 * Sends trace lines to an output function that can be replaced, or to standard output when none is
 * set. outputLock guards only the installed pointer, and callLock serialises calls to the output.
 * A thread-local flag sends traces made from inside an output on the same thread to the console
 * instead.
 */
#include "platform/core/TraceLog.hpp"

#include <cstdio>
#include <mutex>

namespace platform::core {

namespace {

std::mutex outputLock;                        // guards `installed`
std::mutex callLock;                          // serialises calls to the output
std::shared_ptr<const TraceLog::Output> installed;
thread_local bool insideOutput = false;

}  // namespace

std::string TraceLog::formatLine(const Value& message, const TracePosition* position) {
    if (!position) return message.toText();
    std::string line = position->fileName;
    line.append(":").append(std::to_string(position->lineNumber)).append(": ").append(message.toText());
    for (const Value& extra : position->customParams) line.append(",").append(extra.toText());
    return line;
}

void TraceLog::consoleOutput(const Value& message, const TracePosition* position) {
    const std::string line = formatLine(message, position) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

TraceLog::Output TraceLog::output() {
    std::lock_guard lock(outputLock);
    // With no output installed, this returns the console output as a function, so a caller can
    // store it and pass lines on.
    return installed ? *installed : Output(&TraceLog::consoleOutput);
}

void TraceLog::setOutput(Output output) {
    auto replacement = output ? std::make_shared<const Output>(std::move(output)) : nullptr;
    std::lock_guard lock(outputLock);
    installed = std::move(replacement);
}

void TraceLog::trace(const Value& message, const TracePosition* position) {
    // A trace made from inside the output on this thread skips callLock, which that thread already
    // holds, and the installed output.
    if (insideOutput) {
        consoleOutput(message, position);
        return;
    }
    std::shared_ptr<const Output> current;
    {
        std::lock_guard lock(outputLock);
        // The pointer is copied and outputLock is released before the call, so an output that
        // calls setOutput does not deadlock, and an output replaced meanwhile stays alive until
        // this call ends.
        current = installed;
    }
    std::lock_guard lock(callLock);
    insideOutput = true;
    // The destructor clears the flag when the output returns or throws, so this thread's later
    // traces reach the installed output again.
    struct Reset {
        ~Reset() { insideOutput = false; }
    } reset;
    if (current)
        (*current)(message, position);
    else
        consoleOutput(message, position);
}

}  // namespace platform::core
