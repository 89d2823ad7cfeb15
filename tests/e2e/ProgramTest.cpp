// The game program (built with the test switches), run as a child process: its window, an error during the start-up (message
// "Error", exit code -1) and an error during play (crash report with its attachments, sent to a
// server the test starts, alert, exit code 1). Each run gets a folder of its own holding a link
// to the program, since the crash reports go beside the program; runs that get as far as the boot
// also link the sample world.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "WorkFolder.hpp"
#include "harness/ChildProgram.hpp"
#include "platform/app/ArchiveReader.hpp"
#include "platform/app/TestHttpServer.hpp"
#include "platform/formats/PngReader.hpp"

namespace fs = std::filesystem;

namespace {

using e2e::readFile;
using harness::ProgramRun;

class ProgramTest : public ::testing::Test {
public:
    void SetUp() override {
        program = e2e::buildFolder() / "pellmoor_with_test_switches";
        if (!fs::exists(program)) GTEST_SKIP() << "the program is not built next to the tests";
        work_ = std::make_unique<e2e::WorkFolder>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder = work_->path();
        child_ = std::make_unique<harness::ChildProgram>(program, folder, "pellmoor");
    }
    void TearDown() override { work_.reset(); }

    /// Links the sample world built next to the program into the run's folder: the boot reads it.
    void linkSampleWorld() { child_->linkBeside({"manifest", "assets", "mobile"}); }

    /// Runs the program in its folder with the environment changed as given (an empty value
    /// removes the variable); ends it after `timeout`.
    ProgramRun run(const std::map<std::string, std::string>& environment, std::vector<std::string> args = {},
                   std::chrono::seconds timeout = std::chrono::seconds(600)) {
        return child_->run(environment, std::move(args), timeout);
    }

    /// Without an X display: message boxes cannot open (their text goes to the error stream)
    /// and the window is drawn off screen.
    static std::map<std::string, std::string> headless() {
        return {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"PELLMOOR_CRASH_HOST", ""}};
    }

    std::unique_ptr<e2e::WorkFolder> work_;
    std::unique_ptr<harness::ChildProgram> child_;
    fs::path program;
    fs::path folder;
};

}  // namespace

TEST_F(ProgramTest, OpensItsResizable768By480WindowTitledPellmoor) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
    linkSampleWorld();
    // Without a saved game the first start would switch to full screen.
    std::ofstream(folder / "args.txt") << "-windowed\n";
    const ProgramRun r = run({{"SDL_VIDEODRIVER", "x11"}, {"PELLMOOR_TEST_EXIT_AFTER_FRAMES", "5"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("window: title=Pellmoor width=768 height=480 resizable=1 fullscreen=0"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Booting game resources"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(folder / "crashes"));
}

TEST_F(ProgramTest, AnErrorDuringTheStartUpShowsErrorAndEndsWithMinusOne) {
    auto environment = headless();
    environment["PELLMOOR_TEST_FAIL"] = "startup";
    const ProgramRun r = run(environment);
    EXPECT_EQ(r.exitCode, 255) << "exit code -1\n" << r.err;
    EXPECT_NE(r.err.find("Error: Start-up failure requested by the test switch\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Warning: Could not load asset manifest (bytes was null)"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(folder / "crashes")) << "no crash reporter yet";
}

TEST_F(ProgramTest, AnErrorDuringPlayIsReportedSentAndEndsWithCode1) {
    const std::string saveFile = std::string("\x08\x00\x00\x00oy1:gi1g", 12);
    std::ofstream(folder / "data.sav", std::ios::binary) << saveFile;
    linkSampleWorld();
    // The server waits for the report as long as the program may take to start and fail on a busy
    // machine (a guard against a hang, not a measure of speed).
    http_test::TestHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 600000);
    auto environment = headless();
    environment["PELLMOOR_TEST_FAIL"] = "frame:3";
    environment["PELLMOOR_CRASH_HOST"] = server.address();
    const ProgramRun r = run(environment, {"-log"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Something bad happened: Something really bad hapenned that caused game to crash, error "
                         "report was sent but please inform developers about it."),
              std::string::npos)
        << r.err;

    ASSERT_TRUE(fs::exists(folder / "crashes")) << r.err;
    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(folder / "crashes")) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].extension(), ".zip");
    const std::string archiveText = readFile(reports[0]);
    const auto files = archive_test::readArchive(std::vector<std::uint8_t>(archiveText.begin(), archiveText.end()));
    ASSERT_EQ(archive_test::namesOf(files),
              (std::vector<std::string>{"report.txt", "log.txt", "data.sav", "screenshot.png"}));
    EXPECT_NE(files[0].text().find("Error: Failure requested by the test switch in frame 3"), std::string::npos)
        << files[0].text();
    EXPECT_NE(files[1].text().find("Booting game resources\r\n"), std::string::npos) << files[1].text();
    EXPECT_EQ(files[2].text(), saveFile) << "the open store's data, as its file holds it";
    const auto png = platform::formats::PngReader::decode(files[3].bytes);
    EXPECT_EQ(png.width, 256);
    EXPECT_EQ(png.height, 160);

    // The log file was flushed before the process ended.
    ASSERT_TRUE(fs::exists(folder / "logs"));
    const auto log = fs::directory_iterator(folder / "logs")->path();
    EXPECT_NE(readFile(log).find("Booting game resources\r\n"), std::string::npos);

    const http_test::Request request = server.request();
    ASSERT_TRUE(request.received) << r.err;
    EXPECT_EQ(request.path, "/crashreport/index.php");
    EXPECT_NE(request.body.find(archiveText), std::string::npos) << "the same archive is sent";
    EXPECT_NE(r.err.find("Crash report sent to " + server.address()), std::string::npos) << r.err;
}
