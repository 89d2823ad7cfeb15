#pragma once
// The global trace output. Every diagnostic line goes through TraceLog::trace, which hands the
// message and the caller's position to the installed output; the program may replace the
// output (and keep the previous one to pass lines on to it).
//
// Threads: trace may be called from any thread. Calls to the output are serialised by a lock,
// so an output needs no lock of its own. A trace made from inside the output on the same thread
// (directly or through code it calls) does not reach the installed output again: it goes to the
// console output, which keeps a faulty output from recursing or deadlocking. Replacing the
// output is allowed at any time, also from inside the output.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform::core {

/// Where a trace was made.
struct TracePosition {
    std::string fileName;
    int lineNumber = 0;
    std::string className;
    std::string methodName;
    std::vector<Value> customParams;  // extra values given with the message
};

class TraceLog {
public:
    /// Receives the message and the caller's position (null when the trace has none).
    using Output = std::function<void(const Value& message, const TracePosition* position)>;

    static void trace(const Value& message, const TracePosition* position = nullptr);
    static void trace(const Value& message, const TracePosition& position) { trace(message, &position); }

    /// The output installed now.
    static Output output();
    /// Installs an output; an empty one restores the console output.
    static void setOutput(Output output);

    /// The console output: formatLine written to standard output with a line break.
    static void consoleOutput(const Value& message, const TracePosition* position);
    /// "file:line: message" followed, when there are extra values, by "," and the extra
    /// values joined with ","; the message alone without a position.
    static std::string formatLine(const Value& message, const TracePosition* position);
};

/// The file name without its directories (for trace positions).
constexpr std::string_view traceBaseName(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace platform::core

/// Traces a message with the caller's file and line, followed by any extra values.
#define PM_TRACE(message, ...)                                                                     \
    ::platform::core::TraceLog::trace(                                                             \
        ::platform::core::Value(message),                                                          \
        ::platform::core::TracePosition{std::string(::platform::core::traceBaseName(__FILE__)),    \
                                        __LINE__, std::string(), std::string(__func__),            \
                                        std::vector<::platform::core::Value>{__VA_ARGS__}})
