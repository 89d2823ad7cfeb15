// The crash reporter: the hook is called once per report, the report is archived with the hook's
// files, uploaded when a server is set, and the process is ended; errors from other threads are
// reported on the main thread.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/app/ArchiveReader.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/TestHttpServer.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/ErrorOrigin.hpp"
#include "platform/core/FileAccess.hpp"

using platform::app::CrashReporter;
namespace fs = std::filesystem;

namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    // The host variable is cleared so the constructor leaves uploadHost empty, as the environment
    // test shows, and no report is uploaded unless a test sets a host.
    void SetUp() override {
        ::unsetenv("PELLMOOR_CRASH_HOST");
        // The folder carries the process id and test name, so concurrent runs and separate tests
        // never share report files.
        folder = fs::temp_directory_path() /
                 ("pm-crash-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        reporter = std::make_unique<CrashReporter>("Pellmoor");
        reporter->reportFolder = (folder / "crashes").string();
        // Records exit codes instead of ending the process, so handle() can be tested and return
        // normally.
        reporter->exitProcess = [this](int code) { exits.push_back(code); };
        reporter->setEndpoint("/crashreport/index.php");
    }
    void TearDown() override {
        reporter.reset();
        // Runs work still queued for the main thread, such as errors passed on from other threads,
        // so it cannot reach a later test.
        platform::app::MainThread::drain();
        fs::remove_all(folder);
    }

    // report() and handle() take an exception_ptr, so the text is wrapped as a thrown Error would
    // be.
    static std::exception_ptr error(const std::string& text) {
        return std::make_exception_ptr(platform::core::Error(text));
    }
    std::vector<archive_test::ArchiveFile> archive(const std::string& path) {
        return archive_test::readArchive(platform::core::FileAccess::readBytes(path));
    }

    fs::path folder;
    std::unique_ptr<CrashReporter> reporter;
    std::vector<int> exits;
};

}  // namespace

TEST_F(CrashReporterTest, TheSessionIdIsBuiltFromTheProductTitle) {
    // rfind at position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(reporter->sessionId().rfind("Pellmoor_", 0), 0u) << reporter->sessionId();
    // Two reporters with the same title must still get different session ids.
    EXPECT_NE(CrashReporter("Pellmoor").sessionId(), reporter->sessionId());
}

TEST_F(CrashReporterTest, TheLastReporterMadeIsActiveUntilItGoes) {
    EXPECT_EQ(CrashReporter::active(), reporter.get());
    {
        CrashReporter other("Other");
        EXPECT_EQ(CrashReporter::active(), &other);
    }
    // Destroying the newest reporter leaves none active, even though the fixture's older reporter
    // is still alive.
    EXPECT_EQ(CrashReporter::active(), nullptr);
}

TEST_F(CrashReporterTest, ReportCallsTheHookOnceAndArchivesItsFiles) {
    int calls = 0;
    std::string messageSeenByHook;
    reporter->setCustomDataHook([&](CrashReporter& r) {
        ++calls;
        messageSeenByHook = r.errorMessage();
        // The hook can add text and byte files; the second "log.txt" replaces the first one's
        // content.
        r.addFile("log.txt", std::string_view("line 1\r\nline 2\r\n"));
        r.addFile("data.sav", std::vector<std::uint8_t>{4, 0, 0, 0, 'o', 'y', 'g', '!'});
        r.addFile("screenshot.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
        r.addFile("log.txt", std::string_view("replaced"));
    });
    const std::string path = reporter->report(error("Null access"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(messageSeenByHook, "Null access");
    EXPECT_EQ(path, reporter->reportFolder + "/" + reporter->sessionId() + ".zip");
    EXPECT_TRUE(exits.empty()) << "report alone does not end the process";

    const auto files = archive(path);
    // report.txt comes first, and the replaced log.txt keeps the place of its first addition
    // rather than moving to the end.
    EXPECT_EQ(archive_test::namesOf(files),
              (std::vector<std::string>{"report.txt", "log.txt", "data.sav", "screenshot.png"}));
    const std::string report = files[0].text();
    EXPECT_NE(report.find("Session: " + reporter->sessionId() + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Error: Null access\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Time: "), std::string::npos) << report;
    EXPECT_EQ(files[1].text(), "replaced");
    EXPECT_EQ(files[2].bytes, (std::vector<std::uint8_t>{4, 0, 0, 0, 'o', 'y', 'g', '!'}));
}

TEST_F(CrashReporterTest, TheFileNotedBesideAnErrorGoesBeforeItsText) {
    std::exception_ptr noted;
    try {
        throw platform::core::Error("Invalid break");
    } catch (...) {
        // Notes made while the error is being handled attach a file to it; only the first note is
        // kept, so the innermost file wins.
        platform::core::ErrorOrigin::note("assets/scripts/b.lvs");
        platform::core::ErrorOrigin::note("assets/scripts/a.lvs");   // an outer file: the first stays
        noted = std::current_exception();
    }
    std::string seen;
    reporter->setCustomDataHook([&](CrashReporter& r) { seen = r.errorMessage(); });
    const std::string path = reporter->report(noted);
    // The noted file is put before the error text with ": " between them, both in the hook's
    // message and in report.txt.
    EXPECT_EQ(seen, "assets/scripts/b.lvs: Invalid break");
    EXPECT_NE(archive(path)[0].text().find("Error: assets/scripts/b.lvs: Invalid break\n"), std::string::npos);
    // Another error, with nothing noted for it, is told as it is.
    reporter->report(error("Null access"));
    EXPECT_EQ(seen, "Null access");
    // Clears what was noted so it cannot reach errors in later tests.
    platform::core::ErrorOrigin::clear();
}

TEST_F(CrashReporterTest, ASecondReportGetsANameOfItsOwn) {
    const std::string first = reporter->report(error("a"));
    // A second report in the same session gets a different archive path, and both archives stay on
    // disk.
    const std::string second = reporter->report(error("b"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_NE(archive(second)[0].text().find("Error: b"), std::string::npos);
}

TEST_F(CrashReporterTest, AFailingHookStillGivesAReport) {
    reporter->setCustomDataHook([](CrashReporter& r) {
        r.addFile("log.txt", std::string_view("kept"));
        throw platform::core::Error("no screen");
    });
    // The hook threw after adding a file: the archive still has exactly report.txt and the kept
    // log.txt, and the report text names the hook's failure after the error.
    const auto files = archive(reporter->report(error("boom")));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].text().find("boom\n(The crash data hook failed: no screen)"), std::string::npos)
        << files[0].text();
    EXPECT_EQ(files[1].text(), "kept");
}

TEST_F(CrashReporterTest, HandleReportsThenEndsTheProcessWithCode1) {
    int calls = 0;
    reporter->setCustomDataHook([&](CrashReporter&) { ++calls; });
    // handle() writes the report, then calls exitProcess with EXIT_CODE.
    reporter->handle(error("x"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(exits, std::vector<int>{CrashReporter::EXIT_CODE});
    EXPECT_EQ(CrashReporter::EXIT_CODE, 1);
    EXPECT_EQ(fs::directory_iterator(reporter->reportFolder)->path().extension(), ".zip");
}

TEST_F(CrashReporterTest, AnErrorRaisedWhileReportingEndsTheProcessAtOnce) {
    int calls = 0;
    reporter->setCustomDataHook([&](CrashReporter& r) {
        ++calls;
        // A handle() made during reporting exits at once without running the hook again; since
        // exitProcess here returns, the outer handle also finishes and exits, giving two exit
        // codes.
        r.handle(error("second"));   // as if the hook itself crashed into the reporter
    });
    reporter->handle(error("first"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(exits, (std::vector<int>{1, 1}));
}

TEST_F(CrashReporterTest, AnErrorOfAnotherThreadIsReportedOnTheMainThreadAtItsNextFrame) {
    int calls = 0;
    bool onMainThread = false;
    reporter->setCustomDataHook([&](CrashReporter& r) {
        ++calls;
        onMainThread = platform::app::MainThread::isCurrent();
        EXPECT_EQ(r.errorMessage(), "step failed");
    });
    // On a thread other than the main one, uncaughtError only queues the error; the hook and the
    // exit wait for the next drain on the main thread.
    std::thread worker([] { CrashReporter::uncaughtError(std::make_exception_ptr(platform::core::Error("step failed"))); });
    worker.join();
    EXPECT_EQ(calls, 0) << "nothing happens on the worker";
    EXPECT_TRUE(exits.empty());
    platform::app::MainThread::drain();   // the start of the main thread's next frame
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(exits, std::vector<int>{1});
}

TEST_F(CrashReporterTest, WithoutAnActiveReporterTheErrorPassesOn) {
    reporter.reset();
    // With no active reporter the error is rethrown to the caller.
    EXPECT_THROW(CrashReporter::uncaughtError(error("unhandled")), platform::core::Error);
}

TEST_F(CrashReporterTest, TheReportIsPostedToTheEndpointOfTheUploadServer) {
    http_test::TestHttpServer server;
    // Setting a host turns on the upload that follows writing the archive.
    reporter->uploadHost = server.address();
    reporter->setCustomDataHook([](CrashReporter& r) { r.addFile("log.txt", std::string_view("trace")); });
    const std::string path = reporter->report(error("upload me"));
    const auto request = server.request();
    ASSERT_TRUE(request.received);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/crashreport/index.php");
    const std::string type = request.header("Content-Type");
    // A form-data upload must declare its boundary; the text after "=" is taken as the boundary.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    const std::string boundary = type.substr(type.find('=') + 1);
    EXPECT_NE(request.body.find("name=\"session\"\r\n\r\n" + reporter->sessionId() + "\r\n"), std::string::npos);
    EXPECT_NE(request.body.find("name=\"error\"\r\n\r\nupload me\r\n"), std::string::npos);
    // The file part holds exactly the archive written to disk.
    const std::string fileHead = "filename=\"" + reporter->sessionId() + ".zip\"\r\nContent-Type: application/zip\r\n\r\n";
    const auto start = request.body.find(fileHead);
    ASSERT_NE(start, std::string::npos);
    const auto from = start + fileHead.size();
    // The file part ends where the closing boundary, "--" + boundary + "--", starts, so the bytes
    // in between are the uploaded archive.
    const auto to = request.body.find("\r\n--" + boundary + "--\r\n", from);
    ASSERT_NE(to, std::string::npos);
    const auto onDisk = platform::core::FileAccess::readBytes(path);
    EXPECT_EQ(request.body.substr(from, to - from), std::string(onDisk.begin(), onDisk.end()));
}

TEST_F(CrashReporterTest, AFailedUploadStillLeavesTheReportOnDisk) {
    int port = 0;
    {
        // The server takes a free port and closes it when the block ends, so nothing listens there
        // afterwards.
        http_test::TestHttpServer gone("", 1);
        port = gone.port();
    }
    reporter->uploadHost = "127.0.0.1:" + std::to_string(port);
    ::testing::internal::CaptureStderr();
    // A failed upload is reported on stderr but does not stop report() from returning the path of
    // the archive written to disk.
    const std::string path = reporter->report(error("offline"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_NE(err.find("Crash report could not be sent"), std::string::npos) << err;
}

TEST_F(CrashReporterTest, AReportCutShortByTheFileSizeLimitLeavesNoFileBehind) {
    // As in the game, which ignores the limit's signal so that the write fails instead.
    reporter->setCustomDataHook([](CrashReporter& r) {
        // Seeded noise is the same on every run and barely compresses, so the 64 KiB screenshot
        // keeps the archive well over the 16 KiB limit.
        std::mt19937 noise(7);
        std::vector<std::uint8_t> screenshot(64 * 1024);
        for (auto& byte : screenshot) byte = static_cast<std::uint8_t>(noise());
        r.addFile("screenshot.png", screenshot);
    });
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 16 * 1024;
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStderr();
    const std::string path = reporter->report(error("boom"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    // An archive that could not be written gives an empty path, and no partial file may stay in
    // the report folder.
    EXPECT_EQ(path, "");
    EXPECT_NE(err.find("Crash report could not be written"), std::string::npos) << err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(reporter->reportFolder)) left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << "left in the report folder: " << left.front();
}

TEST_F(CrashReporterTest, TheUploadServerComesFromTheEnvironment) {
    ::setenv("PELLMOOR_CRASH_HOST", "reports.example:8080", 1);
    // The environment variable is read when the reporter is constructed, and no value gives an
    // empty host.
    EXPECT_EQ(CrashReporter("Pellmoor").uploadHost, "reports.example:8080");
    ::unsetenv("PELLMOOR_CRASH_HOST");
    EXPECT_EQ(CrashReporter("Pellmoor").uploadHost, "");
}
