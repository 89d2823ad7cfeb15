// A save is never lost to a crash. A child process saves through the real save code and stops
// itself (as a kill would stop it: no clean-up, no buffers flushed by the library) just before
// the k-th file operation of the save, for every k from the first operation of the main file to
// the last of its backup and one past it. The parent then opens the store: it must hold the
// last save that finished or the one that was being written, never nothing, an older one or a
// damaged file; and each file on disk must be whole. The operations are counted through the
// call hooks of the atomic file writer, so the kill points do not depend on the machine's speed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/SaveManager.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FileAccess.hpp"

namespace fs = std::filesystem;
using platform::core::AtomicFile;
using platform::core::Value;

namespace {

/// The exit code of a child that stopped itself at its kill point.
constexpr int KILLED = 77;

/// Counts the file operations of the child's save and ends the process before the one numbered
/// `killAt` (0: never). Each operation's name goes to the report pipe before it runs, so the
/// parent learns what the save does and where it stopped.
struct Counter {
    static inline int killAt = 0;
    static inline int count = 0;
    static inline int report = -1;
    static inline int temporaryFd = -1;  // the descriptor of the file being written
    static inline int folderFd = -1;     // the descriptor of the folder being flushed
    static inline std::string file;      // "main" or "backup"

    static void step(const std::string& what) {
        ++count;
        if (count == killAt) ::_exit(KILLED);
        const std::string line = file + ": " + what + "\n";
        if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(2);
    }
    static int open(const char* path, int flags, mode_t mode) {
        const std::string p(path);
        const bool folder = (flags & O_DIRECTORY) != 0;
        if (!folder) file = p.find(".sav.bak") != std::string::npos ? "backup" : "main";
        step(folder ? "open the folder" : "open " + fs::path(p).filename().string());
        const int fd = ::open(path, flags, mode);
        // Descriptor numbers are reused once closed: only the latest open counts.
        (folder ? folderFd : temporaryFd) = fd;
        (folder ? temporaryFd : folderFd) = -1;
        return fd;
    }
    static ssize_t write(int fd, const void* data, std::size_t size) {
        step("write");
        return ::write(fd, data, size);
    }
    static int fsync(int fd) {
        step(fd == folderFd ? "flush the folder" : "flush the file");
        return ::fsync(fd);
    }
    static int rename(const char* from, const char* to) {
        step("rename to " + fs::path(to).filename().string());
        return ::rename(from, to);
    }
};

/// The number of the save a store holds, or -1 when it opened empty.
int savedNumber(const utils::CustomSharedObject& store) {
    return store.data.has("n") ? store.data.get("n").asInt() : -1;
}

/// The save number in one file, read on its own; nothing when the file is missing, -2 when it
/// is there but not whole.
std::optional<int> numberInFile(const fs::path& file) {
    if (!fs::exists(file)) return std::nullopt;
    const fs::path probe = file.parent_path() / "probe" / "data.sav";
    fs::create_directories(probe.parent_path());
    fs::copy_file(file, probe, fs::copy_options::overwrite_existing);
    const auto store = utils::CustomSharedObject::getLocal("data", "/", false, probe.parent_path().string());
    const bool whole = !store->unreadable() && store->keptAside().empty() && store->data.size() > 0;
    fs::remove_all(probe.parent_path());
    return whole ? savedNumber(*store) : -2;
}

/// The child: opens the store, saves number n with the operations counted, and ends.
[[noreturn]] void saveOnce(const std::string& folder, int n, int killAt, int report) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder);
    // A room save of some size, as a real save carries.
    auto room = std::make_shared<platform::core::ByteBuffer>(std::vector<std::uint8_t>(48 * 1024, 0x5A));
    SaveManager::localStates->set("room", Value(room));
    SaveManager::so->data.set("n", Value(n));
    Counter::killAt = killAt;
    Counter::report = report;
    AtomicFile::calls() = {&Counter::open, &Counter::write, &Counter::fsync, &Counter::rename,
                           AtomicFile::calls().exchange};
    SaveManager::save();
    ::_exit(SaveManager::so && SaveManager::saveFailureShown ? 3 : 0);
}

struct ChildRun {
    int exitCode = -1;
    std::vector<std::string> operations;  // the operations that ran, in order
};

ChildRun runChild(const fs::path& folder, int n, int killAt) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        saveOnce(folder.string(), n, killAt, ends[1]);
    }
    ::close(ends[1]);
    ChildRun run;
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        run.operations.push_back(text.substr(at, end - at));
    return run;
}

std::string show(const std::optional<int>& n) {
    if (!n) return "none";
    if (*n == -2) return "DAMAGED";
    return *n < 0 ? "empty" : "save " + std::to_string(*n);
}

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("pm_kill_" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    /// Starts the folder afresh, holding save 1 when `saved` (written whole by a child).
    void prepare(bool saved) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (saved) {
            ASSERT_EQ(runChild(folder, 1, 0).exitCode, 0);
        }
    }

    fs::path folder;
};

TEST_F(SaveKillTest, AStopAtAnyFileOperationOfASaveLeavesTheLastOrTheNewSave) {
    // What one save does: calibrated on a save that runs to its end.
    prepare(true);
    const ChildRun whole = runChild(folder, 2, 0);
    ASSERT_EQ(whole.exitCode, 0);
    // Today a save makes twelve: for the main file and then for its backup, open the temporary
    // file, write, flush it, rename it over the file, open the folder, flush the folder.
    const std::vector<std::string>& expectedOperations = whole.operations;
    const auto firstBackup = std::find_if(expectedOperations.begin(), expectedOperations.end(),
                                          [](const std::string& op) { return op.rfind("backup: ", 0) == 0; });
    ASSERT_NE(firstBackup, expectedOperations.begin()) << "the save writes the main file first";
    ASSERT_NE(firstBackup, expectedOperations.end()) << "the save writes the backup";
    const int operations = static_cast<int>(whole.operations.size());

    std::printf("%-6s %-34s %-9s %-9s %-9s %s\n", "before", "stopped before", "store", "data.sav", "backup",
                "set aside");
    for (const bool earlierSave : {true, false}) {
        std::printf("%s\n", earlierSave ? "-- save 2 over a finished save 1" : "-- the first save, into an empty folder");
        for (int k = 1; k <= operations + 1; ++k) {
            prepare(earlierSave);
            if (HasFatalFailure()) return;
            const ChildRun run = runChild(folder, 2, k);
            const std::string point = k <= operations ? expectedOperations[static_cast<std::size_t>(k - 1)] : "(returns)";
            SCOPED_TRACE((earlierSave ? "over save 1, stopped before " : "first save, stopped before ") + point);
            ASSERT_EQ(run.exitCode, k <= operations ? KILLED : 0);
            ASSERT_EQ(static_cast<int>(run.operations.size()), k - 1);

            const std::optional<int> mainFile = numberInFile(folder / "data.sav");
            const std::optional<int> backupFile = numberInFile(folder / "data.sav.bak");
            const auto store = utils::CustomSharedObject::getLocal("data", "/", false, folder.string());
            const int found = savedNumber(*store);
            std::string aside;
            for (const std::string& path : store->keptAside()) aside += fs::path(path).filename().string() + " ";
            std::printf("%-6d %-34s %-9s %-9s %-9s %s\n", k, point.c_str(), show(found).c_str(), show(mainFile).c_str(),
                        show(backupFile).c_str(), aside.empty() ? "-" : aside.c_str());

            // The store holds the last finished save or the one being written.
            const int last = earlierSave ? 1 : -1;
            EXPECT_TRUE(found == last || found == 2) << "the store holds " << show(found);
            if (k == operations + 1) {
                EXPECT_EQ(found, 2) << "a save that returned is on disk";
            }
            // No file is left damaged, nothing is set aside, no temporary file stays.
            EXPECT_NE(mainFile, -2);
            EXPECT_NE(backupFile, -2);
            EXPECT_FALSE(store->unreadable());
            EXPECT_TRUE(store->keptAside().empty());
            EXPECT_FALSE(fs::exists(folder / "data.sav.tmp") || fs::exists(folder / "data.sav.bak.tmp"));
            // Once the main file holds the new save, the store opens to it.
            if (mainFile == 2) {
                EXPECT_EQ(found, 2);
            }

            // The next save after the stop finishes and both files hold it.
            ASSERT_EQ(runChild(folder, 3, 0).exitCode, 0);
            EXPECT_EQ(numberInFile(folder / "data.sav"), 3);
            EXPECT_EQ(numberInFile(folder / "data.sav.bak"), 3);
        }
    }
}

}  // namespace
