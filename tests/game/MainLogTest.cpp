// The program arguments, the trace log in memory and in "logs/", and its line format.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <thread>

#include "game/MainTestSupport.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/Regex.hpp"

using platform::core::TracePosition;
using platform::core::Value;
namespace fs = std::filesystem;

namespace {

class MainLogTest : public main_test::MainFixture {
public:
    static void writeFile(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, so CR LF in a case reaches the file
        // unchanged.
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /// The moment of a local date and time (month counted from 0).
    static std::chrono::system_clock::time_point localMoment(int year, int month, int day, int h, int m, int s) {
        std::tm t{};
        // tm_year counts from 1900, and the month is passed straight through as tm_mon, which
        // counts from 0.
        t.tm_year = year - 1900;
        t.tm_mon = month;
        t.tm_mday = day;
        t.tm_hour = h;
        t.tm_min = m;
        t.tm_sec = s;
        // -1 lets mktime work out daylight saving for that date.
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    }
    std::vector<fs::path> logFiles() const {
        std::vector<fs::path> files;
        // Gives an empty list when there is no logs folder.
        if (fs::exists("logs"))
            for (const auto& e : fs::directory_iterator("logs")) files.push_back(e.path());
        return files;
    }
};

}  // namespace

TEST_F(MainLogTest, ArgumentsComeFromTheCommandLineAndArgsTxt) {
    struct Case {
        const char* name;
        std::vector<std::string> commandLine;
        const char* argsTxt;   // null: no file
        std::vector<std::string> args;
        bool logToFile;
    };
    // When args.txt exists, its lines are added after the command line, split at LF with CR
    // dropped and each argument trimmed, and the empty text after the last line end is kept.
    // "-log" among the arguments turns logToFile on; a tab is trimmed like a space.
    const std::vector<Case> cases = {
        {"without args.txt the command line stays as given", {" -log ", "-windowed"}, nullptr,
         {" -log ", "-windowed"}, false},
        {"CR LF lines, trimmed, with the empty text after the last line end", {"-x"}, "-log\r\n -windowed \r\n",
         {"-x", "-log", "-windowed", ""}, true},
        {"with args.txt the command-line arguments are trimmed too", {" -log "}, "", {"-log", ""}, true},
        {"empty lines stay", {}, "a\n\n\tb", {"a", "", "b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        commandLine(c.commandLine);
        if (c.argsTxt) writeFile("args.txt", c.argsTxt);
        make(false);
        EXPECT_EQ(Main::args, c.args);
        EXPECT_EQ(main->logToFile, c.logToFile);
    }
}

TEST_F(MainLogTest, ALogLineIsFileLineMessageAndTheExtrasJoinedWithCommas) {
    struct Case {
        Value message;
        std::vector<Value> extras;
        bool withPosition;
        std::string line;
    };
    const std::vector<Case> cases = {
        {Value("x"), {Value(1), Value("y")}, true, "Game.hx:42: x,1,y"},
        {Value("plain"), {}, true, "Game.hx:42: plain"},
        {Value(2.5), {Value(), Value(true)}, true, "Game.hx:42: 2.5,null,true"},
        {Value("no position"), {}, false, "no position"},
    };
    make(false);
    // logText already holds the lines the constructor wrote, and each case appends one line ending
    // in CR LF.
    std::string expected = main->logText();   // the constructor's own lines
    for (const Case& c : cases) {
        // The extras travel in the position; without a position the line is only the message.
        TracePosition position{"Game.hx", 42, "Game", "run", c.extras};
        main->logTrace(c.message, c.withPosition ? &position : nullptr);
        expected += c.line + "\r\n";
    }
    EXPECT_EQ(main->logText(), expected);
}

TEST_F(MainLogTest, EveryTraceAfterTheLoggerIsInstalledReachesTheConsoleAndTheLog) {
    make();
    // __LINE__ + 1 is the line of the PM_TRACE below, and the log names the file without its
    // folder.
    const int line = __LINE__ + 1;
    PM_TRACE("hello", 3, "z");
    const std::string expected = "MainLogTest.cpp:" + std::to_string(line) + ": hello,3,z\r\n";
    const std::string log = main->logText();
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find("Booting game resources\r\n"), std::string::npos);
    const auto console = consoleLines();
    EXPECT_NE(std::find(console.begin(), console.end(), "hello"), console.end());
}

TEST_F(MainLogTest, CustomLoggerEnabledGoesToTheConsoleOnly) {
    commandLine({"-log"});
    make();
    const auto console = consoleLines();
    EXPECT_NE(std::find(console.begin(), console.end(), "Custom logger: Enabled"), console.end());
    EXPECT_EQ(main->logText().find("Custom logger"), std::string::npos);
    // Destroying the main object closes the log file, so it can be read in full.
    main.reset();   // closes the file
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readFile(files[0]).find("Custom logger"), std::string::npos);
}

TEST_F(MainLogTest, WithoutLogNoFileIsWritten) {
    make();
    PM_TRACE("only in memory");
    EXPECT_FALSE(fs::exists("logs"));
    EXPECT_NE(main->logText().find("only in memory"), std::string::npos);
}

TEST_F(MainLogTest, TheLogFileIsNamedFromTheLocalTimeWithTheMonthCountedFromZero) {
    struct Case {
        int year, month, day, h, m, s;
        std::string name;
    };
    // The name is year-month-day_hour-minute-second, with the month counted from 0: January gives
    // "00" and December "11".
    const std::vector<Case> cases = {
        {2025, 0, 5, 9, 7, 3, "2025-00-05_09-07-03.log"},
        {2024, 11, 31, 23, 59, 58, "2024-11-31_23-59-58.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        commandLine({"-log"});
        const auto moment = localMoment(c.year, c.month, c.day, c.h, c.m, c.s);
        // A fixed clock makes the file's name predictable.
        platform::core::LocalDateTime::setClock([moment] { return moment; });
        make(false);   // its first trace after the logger opens the file
        ASSERT_EQ(logFiles(), std::vector<fs::path>{fs::path("logs") / c.name});
    }
}

TEST_F(MainLogTest, TheLogFileHoldsTheLinesWithCrLfLineEnds) {
    commandLine({"-log"});
    make(false);
    const int line = __LINE__ + 1;
    // The line feed inside the message must come out as CR LF too; the loop below checks that
    // every LF in the file follows a CR.
    PM_TRACE("two\nlines", "x");
    main.reset();
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readFile(files[0]);
    EXPECT_NE(text.find("MainLogTest.cpp:" + std::to_string(line) + ": two\r\nlines,x\r\n"), std::string::npos)
        << text;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at " << at;
    }
}

TEST_F(MainLogTest, AnExistingFileNamedLogsMakesTheTracingFail) {
    commandLine({"-log"});
    // A plain file named logs stands where the folder would go, so the log file cannot be opened.
    writeFile("logs", "not a folder");
    try {
        make(false);   // the constructor's first trace after the logger tries to open the file
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Could not open the log file \"logs/"), std::string::npos) << e.what();
    }
    PM_TRACE("after the failed start");   // the trace output went back to the console
    const auto console = consoleLines();
    EXPECT_EQ(console.back(), "after the failed start");
}

TEST_F(MainLogTest, FlushLogPushesTheFileToDisk) {
    commandLine({"-log"});
    // flushLog is static and acts on Main::instance, which make sets here.
    make();   // init makes it Main::instance
    PM_TRACE("before flush");
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    Main::flushLog();
    EXPECT_NE(readFile(files[0]).find("before flush"), std::string::npos);
}

// Two threads each write 400 traces while the log is read in memory. Each line must match the
// pattern whole, with no pieces of other lines, there must be 800 of them, and the file must equal
// the log kept in memory.
TEST_F(MainLogTest, TracesFromTwoThreadsKeepEveryLineWhole) {
    commandLine({"-log"});
    make(false);
    constexpr int perThread = 400;
    const auto work = [](const std::string& who) {
        for (int i = 0; i < perThread; ++i) PM_TRACE(who, i, "end");
    };
    std::thread boot(work, std::string("worker"));
    std::thread other(work, std::string("main"));
    // Reading the log meanwhile, as the crash hook may.
    std::size_t seen = 0;
    for (int i = 0; i < 50; ++i) seen = std::max(seen, main->logText().size());
    boot.join();
    other.join();
    const std::string log = main->logText();
    main.reset();
    const platform::core::Regex whole(R"(^MainLogTest\.cpp:\d+: (worker|main),\d+,end\z)");
    int lines = 0;
    // Splits the log at CR LF and skips the constructor's lines, which do not name this file.
    for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = log.substr(at, end - at);
        if (line.find("MainLogTest.cpp") == std::string::npos) continue;
        ++lines;
        EXPECT_TRUE(whole.matches(line)) << line;
    }
    EXPECT_EQ(lines, 2 * perThread);
    EXPECT_EQ(readFile(logFiles().at(0)), log) << "the file holds the same lines in the same order";
}
