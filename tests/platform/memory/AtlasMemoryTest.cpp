// The atlas packer in a child process whose address space may grow only a little: a sheet too
// large for the memory left fails with an error naming the sheet, while it is built and while it
// is written, and the sheet file of the last run stays as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "tools/atlas/AtlasPacker.hpp"

using platform::core::FileAccess;
using tools::atlas::AtlasPacker;
namespace fs = std::filesystem;

namespace {

/// How `step` ends in a child process whose address space may grow `headroomMb` beyond its size
/// at the start: "done", "error: " and the error's text, or "bare " and what else was thrown;
/// "unlimited" when memory for twice the headroom can be had all the same.
std::string stepShortOfMemory(long headroomMb, const std::function<void()>& step) {
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                             static_cast<rlim_t>(headroomMb) * 1024 * 1024;
        const rlimit bound{limit, limit};
        std::string outcome = ::setrlimit(RLIMIT_AS, &bound) == 0 ? "done" : "no limit set";
        if (void* probe = std::malloc(static_cast<std::size_t>(headroomMb) * 2 * 1024 * 1024)) {
            std::free(probe);
            outcome = "unlimited";
        }
        if (outcome == "done") {
            try {
                step();
            } catch (const platform::core::Error& e) {
                outcome = "error: " + e.text();
            } catch (const std::exception& e) {
                outcome = std::string("bare ") + e.what();
            }
        }
        const bool sent = ::write(ends[1], outcome.data(), outcome.size()) == static_cast<ssize_t>(outcome.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    std::string outcome;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return outcome.empty() ? "the child ended without a word (status " + std::to_string(status) + ")" : outcome;
}

// 256 MB of pixels, twice the headroom the children get.
constexpr int kSide = 8192;
constexpr long kHeadroomMb = 128;

std::vector<std::uint32_t> sheetPixels() {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(kSide) * kSide, 0xFF336699u);
}

}  // namespace

TEST(AtlasMemory, ASheetTooLargeForTheMemoryLeftIsNamedWhileItIsBuilt) {
    AtlasPacker packer;
    packer.add({"assets/dot.png", {{1, 1, {0xFFFFFFFFu}, 0}}});
    packer.add({"assets/huge.png", {{kSide, kSide, sheetPixels(), 0}}});
    const std::string outcome = stepShortOfMemory(kHeadroomMb, [&] { packer.pack(); });
    if (outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
    EXPECT_EQ(outcome, "error: not enough memory to build the sheet \"mobile/atlas0.png\" of 8192 x 8192");
}

TEST(AtlasMemory, ASheetTooLargeForTheMemoryLeftIsNamedWhileItIsWrittenAndTheOldOneKept) {
    std::string pattern = (fs::temp_directory_path() / "pm_atlas_memory_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    FileAccess::createDirectory(root + "/mobile");
    FileAccess::writeText(root + "/mobile/atlas0.png", "the sheet of the last run");

    AtlasPacker::Atlas atlas;
    atlas.sheets.push_back({"atlas0.png", kSide, kSide, sheetPixels()});
    const std::string outcome = stepShortOfMemory(kHeadroomMb, [&] { AtlasPacker::write(atlas, root); });
    const std::vector<std::string> left = FileAccess::listFiles(root + "/mobile");
    const std::string kept = FileAccess::readText(root + "/mobile/atlas0.png");
    fs::remove_all(root);
    if (outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
    EXPECT_EQ(outcome, "error: not enough memory to write \"" + root + "/mobile/atlas0.png\"");
    EXPECT_EQ(left, std::vector<std::string>{"atlas0.png"});
    EXPECT_EQ(kept, "the sheet of the last run");
}
