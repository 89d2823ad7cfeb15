/*
 * Tests TraceLog. formatLine builds "file:line: message,extra,..." or just the message when there
 * is no position. PM_TRACE records the base file name, line, method and extra values in a
 * TracePosition. setOutput replaces the sink, and an empty function restores the console. Other
 * tests cover chaining to the previous output, traces made from inside the output, exceptions
 * leaving the output, an output that replaces itself, and calls from many threads reaching the
 * output one at a time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/TraceLog.hpp"

using namespace platform::core;

namespace {

// Restores the console output after each test, whatever the test installed.
class TraceLogTest : public testing::Test {
protected:
    // An empty Output puts back the console sink, as DefaultOutputPrintsTheLineToStandardOutput
    // shows.
    void TearDown() override { TraceLog::setOutput({}); }
};

struct TraceFormatCase {
    const char* name;
    Value message;
    bool withPosition;
    std::vector<Value> extras;
    std::string line;
};

// Keeps the test list readable: a case prints as its name, not as raw bytes.
void PrintTo(const TraceFormatCase& c, std::ostream* os) { *os << c.name; }

class TraceLogFormat : public testing::TestWithParam<TraceFormatCase> {};

TEST_P(TraceLogFormat, BuildsTheLogLine) {
    const TraceFormatCase& c = GetParam();
    // The file and line are fixed, so every line with a position starts "Main.cpp:42: ", and only
    // the extras vary from case to case.
    const TracePosition position{"Main.cpp", 42, "Main", "update", c.extras};
    EXPECT_EQ(TraceLog::formatLine(c.message, c.withPosition ? &position : nullptr), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TraceLogFormat,
    testing::Values(TraceFormatCase{"TextMessage", Value("Loading start"), true, {}, "Main.cpp:42: Loading start"},
                    TraceFormatCase{"ExtrasJoinedWithoutSpaces", Value("x"), true, {Value(1), Value("y")},
                               "Main.cpp:42: x,1,y"},
                    TraceFormatCase{"ValueMessage", Value(2.5), true, {Value(true)}, "Main.cpp:42: 2.5,true"},
                    TraceFormatCase{"NullMessage", Value(), true, {}, "Main.cpp:42: null"},
                    TraceFormatCase{"NoPosition", Value("bare"), false, {Value(1)}, "bare"}),
    [](const testing::TestParamInfo<TraceFormatCase>& info) { return std::string(info.param.name); });

struct Received {
    std::string message;
    bool hasPosition = false;
    TracePosition position;
};

TEST_F(TraceLogTest, MacroFillsBaseNameLineAndExtras) {
    std::vector<Received> got;
    TraceLog::setOutput([&](const Value& m, const TracePosition* p) {
        got.push_back({m.toText(), p != nullptr, p ? *p : TracePosition{}});
    });
    // __LINE__ + 1 names the next line, where the first PM_TRACE sits, so the line the macro
    // recorded can be checked exactly.
    const int line = __LINE__ + 1;
    PM_TRACE("hello", 1, "y");
    PM_TRACE(std::string("plain"));

    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, "hello");
    ASSERT_TRUE(got[0].hasPosition);
    EXPECT_EQ(got[0].position.fileName, "TraceLogTest.cpp");
    EXPECT_EQ(got[0].position.lineNumber, line);
    // The method recorded is "TestBody", the member function that gtest builds for each TEST_F
    // body.
    EXPECT_EQ(got[0].position.methodName, "TestBody");
    ASSERT_EQ(got[0].position.customParams.size(), 2u);
    EXPECT_EQ(got[0].position.customParams[0], Value(1));
    EXPECT_EQ(got[0].position.customParams[1], Value("y"));
    EXPECT_EQ(TraceLog::formatLine(Value(got[0].message), &got[0].position),
              "TraceLogTest.cpp:" + std::to_string(line) + ": hello,1,y");
    EXPECT_TRUE(got[1].position.customParams.empty());
}

TEST_F(TraceLogTest, ReplacementCanPassLinesToThePreviousOutput) {
    std::vector<std::string> first, second;
    TraceLog::setOutput([&](const Value& m, const TracePosition*) { first.push_back(m.toText()); });
    TraceLog::trace("before");

    // output() hands back the current function, and the new lambda captures it by value, so the
    // first sink can still be called after setOutput replaces it.
    const TraceLog::Output previous = TraceLog::output();
    TraceLog::setOutput([&, previous](const Value& m, const TracePosition* p) {
        previous(m, p);
        second.push_back(m.toText());
    });
    TraceLog::trace("after");

    EXPECT_EQ(first, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(second, (std::vector<std::string>{"after"}));
}

TEST_F(TraceLogTest, DefaultOutputPrintsTheLineToStandardOutput) {
    TraceLog::setOutput([](const Value&, const TracePosition*) {});
    TraceLog::setOutput({});  // back to the console
    testing::internal::CaptureStdout();
    TraceLog::trace("message", TracePosition{"Boot.cpp", 7, "", "", {Value(3), Value("z")}});
    TraceLog::trace("alone");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Boot.cpp:7: message,3,z\nalone\n");
}

// A trace made while the output is running goes to stdout and not back into the output, so the
// lambda runs once instead of recursing.
TEST_F(TraceLogTest, TraceFromInsideTheOutputGoesToTheConsole) {
    std::vector<std::string> got;
    TraceLog::setOutput([&](const Value& m, const TracePosition*) {
        got.push_back(m.toText());
        TraceLog::trace("nested " + m.toText());
    });
    testing::internal::CaptureStdout();
    TraceLog::trace("outer");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "nested outer\n");
    EXPECT_EQ(got, (std::vector<std::string>{"outer"}));
}

TEST_F(TraceLogTest, ErrorFromTheOutputPassesThroughAndLeavesTheLogUsable) {
    int calls = 0;
    TraceLog::setOutput([&](const Value& m, const TracePosition*) {
        ++calls;
        if (m.toText() == "fail") throw std::runtime_error("cannot open log file");
    });
    EXPECT_THROW(TraceLog::trace("fail"), std::runtime_error);
    // calls reaching 2 shows that the failed trace left no lock held and no nested-trace state
    // behind.
    TraceLog::trace("next");  // neither locked nor treated as a nested trace
    EXPECT_EQ(calls, 2);
}

TEST_F(TraceLogTest, OutputMayReplaceItselfWhileRunning) {
    std::vector<std::string> got;
    TraceLog::setOutput([&](const Value& m, const TracePosition*) {
        got.push_back("first " + m.toText());
        // The replacement installed during the first call takes effect from the next trace, and
        // the running call still finishes in the first lambda.
        TraceLog::setOutput([&](const Value& m2, const TracePosition*) { got.push_back("second " + m2.toText()); });
    });
    TraceLog::trace("a");
    TraceLog::trace("b");
    EXPECT_EQ(got, (std::vector<std::string>{"first a", "second b"}));
}

TEST_F(TraceLogTest, ConcurrentTracesReachTheOutputOneAtATime) {
    constexpr int threads = 8;
    constexpr int perThread = 300;
    // The counter inside flags any two calls that are in the output at the same time, and yield
    // widens the window in which such an overlap could happen.
    std::vector<std::pair<int, int>> got;  // no lock of its own: the trace log serialises calls
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    TraceLog::setOutput([&](const Value&, const TracePosition* p) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        got.emplace_back(p->customParams[0].asInt(), p->customParams[1].asInt());
        std::this_thread::yield();
        inside.fetch_sub(1);
    });

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) PM_TRACE("step", t, i);
        });
    for (auto& th : pool) th.join();

    EXPECT_FALSE(overlapped);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(threads * perThread));
    // Each thread's lines arrive in the order it traced them.
    std::vector<int> next(threads, 0);
    // For each thread t, the value i must be exactly one past the last one seen from t, starting
    // at 0, so no line is lost, repeated or reordered within a thread.
    for (const auto& [t, i] : got) {
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
}

}  // namespace
