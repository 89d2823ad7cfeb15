// A save is never lost to a crash: a child process saves through the real save code in a loop
// and is killed at random instants; after each kill the store must open to the last save that
// finished or to the one that was being written, never to nothing or to an older one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "game/SaveManager.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "platform/core/ByteBuffer.hpp"

namespace fs = std::filesystem;
using platform::core::Value;

namespace {

/// The number of the save the store holds, or -1 when it opened empty.
int savedNumber(const std::shared_ptr<utils::CustomSharedObject>& store) {
    return store->data.has("n") ? store->data.get("n").asInt() : -1;
}

/// The child: opens the store, then saves n + 1, n + 2, ... forever, reporting each number on
/// the pipe once its save has returned.
[[noreturn]] void saveForever(const std::string& folder, int report) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder);
    int n = std::max(savedNumber(SaveManager::so), 0);
    // A room save of some size, so that a kill often lands inside a write.
    auto room = std::make_shared<platform::core::ByteBuffer>(std::vector<std::uint8_t>(48 * 1024, 0x5A));
    SaveManager::localStates->set("room", Value(room));
    for (;;) {
        ++n;
        SaveManager::so->data.set("n", Value(n));
        SaveManager::save();
        if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(2);
    }
}

}  // namespace

TEST(SaveKillTest, AKilledSaveLeavesTheLastOrTheOneBeforeSave) {
    const fs::path folder = fs::temp_directory_path() / ("pm_kill_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int expected = -1;  // the last save known to have finished
    int interrupted = 0;
    int cutWrites = 0;  // kills that left a temporary file half written
    for (int kill = 0; kill < 50; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeEnds[0]);
            saveForever(folder.string(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself";
        int reported = 0;
        while (::read(pipeEnds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
            expected = reported;
        ::close(pipeEnds[0]);

        if (fs::exists(folder / "data.sav.tmp") || fs::exists(folder / "data.sav.bak.tmp")) ++cutWrites;
        const auto store = utils::CustomSharedObject::getLocal("data", "/", false, folder.string());
        EXPECT_FALSE(fs::exists(folder / "data.sav.tmp") || fs::exists(folder / "data.sav.bak.tmp"));
        const int found = savedNumber(store);
        EXPECT_FALSE(store->unreadable()) << "kill " << kill;
        EXPECT_TRUE(store->keptAside().empty()) << "kill " << kill;
        if (expected < 0) {
            EXPECT_LE(found, 1) << "kill " << kill;
        } else {
            EXPECT_TRUE(found == expected || found == expected + 1)
                << "kill " << kill << ": the store holds save " << found << ", the last finished save is " << expected;
        }
        if (found > expected) ++interrupted;
        expected = std::max(expected, found);
        // The backup is whole as well. It may lag behind: a kill between the two files of a save
        // leaves the older backup, and the next run's saves may be cut the same way.
        if (fs::exists(folder / "data.sav.bak")) {
            fs::copy_file(folder / "data.sav.bak", folder / "probe.sav", fs::copy_options::overwrite_existing);
            const int backup = savedNumber(utils::CustomSharedObject::getLocal("probe", "/", false, folder.string()));
            fs::remove(folder / "probe.sav");
            EXPECT_TRUE(backup >= 1 && backup <= found) << "kill " << kill << ": backup " << backup << ", main " << found;
        }
    }
    EXPECT_GT(expected, 0) << "no save finished in 50 runs";
    std::printf("50 kills: %d saves in all; %d kills cut a file while it was written; %d came after a save had "
                "replaced the main file but before it returned\n",
                expected, cutWrites, interrupted);
    fs::remove_all(folder);
}
