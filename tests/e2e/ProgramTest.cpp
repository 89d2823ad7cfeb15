// The game program (built with the test switches), run as a child process: its window, an error during the start-up (message
// "Error", exit code -1) and an error during play (crash report with its attachments, sent to a
// server the test starts, alert, exit code 1). Each run gets a folder of its own holding a link
// to the program, since the crash reports go beside the program; runs that get as far as the boot
// also link the sample world.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/app/ArchiveReader.hpp"
#include "platform/app/TestHttpServer.hpp"
#include "platform/formats/PngReader.hpp"

namespace fs = std::filesystem;

extern char** environ;

namespace {

struct ProgramRun {
    int exitCode = -1000;   // the process's exit status; -1000 when it did not end by itself
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public ::testing::Test {
public:
    void SetUp() override {
        const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
        program = here / "pellmoor_with_test_switches";
        if (!fs::exists(program)) GTEST_SKIP() << "the program is not built next to the tests";
        folder = here / "e2e-work" /
                 (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::error_code ec;
        fs::create_hard_link(program, folder / "pellmoor", ec);
        if (ec) fs::copy_file(program, folder / "pellmoor");
    }

    /// Links the sample world built next to the program into the run's folder: the boot reads it.
    void linkSampleWorld() {
        for (const char* name : {"manifest", "assets", "mobile"})
            if (fs::exists(program.parent_path() / name)) fs::create_symlink(program.parent_path() / name, folder / name);
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }

    /// Runs the program in its folder with the environment changed as given (an empty value
    /// removes the variable); ends it after `timeout`.
    ProgramRun run(const std::map<std::string, std::string>& environment, std::vector<std::string> args = {},
            std::chrono::seconds timeout = std::chrono::seconds(90)) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
        }
        for (const auto& [name, value] : environment)
            if (!value.empty()) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string path = (folder / "pellmoor").string();
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outFile = (folder / "stdout.txt").string();
        const std::string errFile = (folder / "stderr.txt").string();
        const std::string dir = folder.string();

        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execve(path.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ProgramRun r;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end within the time limit";
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        if (status != -1 && WIFSIGNALED(status)) r.exitCode = -WTERMSIG(status);
        r.out = readFile(outFile);
        r.err = readFile(errFile);
        return r;
    }

    /// Without an X display: message boxes cannot open (their text goes to the error stream)
    /// and the window is drawn off screen.
    static std::map<std::string, std::string> headless() {
        return {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"PELLMOOR_CRASH_HOST", ""}};
    }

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
    http_test::TestHttpServer server;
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
