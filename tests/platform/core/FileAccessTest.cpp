/*
 * Checks the FileAccess helpers against a fresh scratch directory for each test. It covers
 * byte-exact text and binary round trips, whole-file replacement, directory creation and listing,
 * modification times and path normalisation. It also checks that the failures tried raise an Error
 * whose text contains the path involved. SetUp creates the directory, TearDown removes it, and
 * every test reaches files through at(), so nothing written by one test is seen by the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"

using platform::core::Error;
using platform::core::FileAccess;
namespace fs = std::filesystem;

namespace {

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel test processes apart. remove_all first clears
        // anything left by an earlier run that had the same id.
        root = (fs::temp_directory_path() / ("pm_file_access_" + std::to_string(::getpid()))).string();
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Joins with a forward slash, and the error tests look for this exact string in the Error
    // text.
    std::string at(const std::string& name) const { return root + "/" + name; }

    // Runs `action`, which must raise an Error whose text contains `path`.
    template <class Action>
    void expectErrorNaming(const std::string& path, Action action) {
        try {
            action();
            // Reached only when action returns normally. A thrown Error skips it, and any other
            // exception type escapes the test.
            ADD_FAILURE() << "no error for " << path;
        } catch (const Error& e) {
            EXPECT_NE(e.text().find(path), std::string::npos) << e.text();
        }
    }

    std::string root;
};

TEST_F(FileAccessTest, WritesAndReadsExactBytes) {
    // The explicit length 16 keeps the embedded NUL and the bytes after it, which a C-string
    // constructor would cut off. The CR LF pair and the 0xFF byte check that no newline
    // translation or decoding happens.
    const std::string text("line\r\nnext\n\0end\xFF", 16);
    FileAccess::writeText(at("t.txt"), text);
    // Comparing the on-disk size shows that the write added nothing, separately from what the read
    // returns.
    EXPECT_EQ(fs::file_size(at("t.txt")), text.size());
    EXPECT_EQ(FileAccess::readText(at("t.txt")), text);

    const std::vector<std::uint8_t> bytes = {0, 1, 0x0D, 0x0A, 0xFF, 0x80};
    FileAccess::writeBytes(at("b.bin"), bytes);
    EXPECT_EQ(FileAccess::readBytes(at("b.bin")), bytes);

    // An empty write must still create the file.
    FileAccess::writeText(at("empty"), "");
    EXPECT_TRUE(FileAccess::exists(at("empty")));
    EXPECT_EQ(FileAccess::readText(at("empty")), "");
}

TEST_F(FileAccessTest, ReadsFilesLargerThanOneChunk) {
    // 200000 bytes with every seventh byte set to the low byte of its index. A read that drops,
    // repeats or reorders a block therefore gives a different string.
    std::string big(200000, 'x');
    for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i);
    FileAccess::writeText(at("big"), big);
    EXPECT_EQ(FileAccess::readText(at("big")), big);
}

TEST_F(FileAccessTest, WritingReplacesTheWholeOldContent) {
    FileAccess::writeText(at("f"), "a much longer first content");
    // The second text is shorter. A write that did not truncate would leave "shortch longer first
    // content" instead of "short".
    FileAccess::writeText(at("f"), "short");
    EXPECT_EQ(FileAccess::readText(at("f")), "short");
}

TEST_F(FileAccessTest, FailuresNameTheFile) {
    expectErrorNaming(at("missing.txt"), [&] { FileAccess::readText(at("missing.txt")); });
    expectErrorNaming(at("missing.bin"), [&] { FileAccess::readBytes(at("missing.bin")); });
    // Reading a path that is a directory must fail too, and the error must name the directory.
    expectErrorNaming(root, [&] { FileAccess::readText(root); });
    expectErrorNaming(at("no/such/dir/f.txt"), [&] { FileAccess::writeText(at("no/such/dir/f.txt"), "x"); });
    expectErrorNaming(at("missing"), [&] { FileAccess::modificationTimeMs(at("missing")); });
    expectErrorNaming(at("missing"), [&] { FileAccess::listFiles(at("missing")); });
}

TEST_F(FileAccessTest, CreatesDirectoriesWithParents) {
    FileAccess::createDirectory(at("logs/a/b"));
    EXPECT_TRUE(FileAccess::isDirectory(at("logs/a/b")));
    // A second call on an existing directory must not throw.
    FileAccess::createDirectory(at("logs/a/b"));  // already there: fine
    FileAccess::writeText(at("file"), "x");
    EXPECT_TRUE(FileAccess::exists(at("file")));
    EXPECT_FALSE(FileAccess::isDirectory(at("file")));
    EXPECT_FALSE(FileAccess::exists(at("nothing")));
    EXPECT_FALSE(FileAccess::isDirectory(at("nothing")));
    // A regular file at the path itself, or standing as a parent of it, makes creation fail with
    // the requested path in the error.
    expectErrorNaming(at("file"), [&] { FileAccess::createDirectory(at("file")); });
    expectErrorNaming(at("file/sub"), [&] { FileAccess::createDirectory(at("file/sub")); });
}

TEST_F(FileAccessTest, ModificationTimeIsInMillisecondsSinceTheEpoch) {
    FileAccess::writeText(at("m"), "x");
    // A calendar day plus 1234 ms. The expected value ends in 1234, so the millisecond part must
    // survive the conversion.
    const auto moment = std::chrono::sys_days(std::chrono::year(2023) / 6 / 15) + std::chrono::milliseconds(1234);
    // from_sys converts the system-clock instant to the file clock, whose epoch may differ, so the
    // stored time is exactly moment.
    fs::last_write_time(at("m"), std::chrono::file_clock::from_sys(moment));
    EXPECT_EQ(FileAccess::modificationTimeMs(at("m")), 1686787201234LL);
}

TEST_F(FileAccessTest, ListsFoldersAndFilesSeparatelyInNameOrder) {
    for (const char* dir : {"ru-RU", "en-US", "_flags"}) FileAccess::createDirectory(at(dir));
    for (const char* file : {"index.xml", "flags.txt"}) FileAccess::writeText(at(file), "");
    // Names come back sorted by byte value, so "_flags" precedes the lowercase names. Each call
    // returns only its own kind of entry.
    EXPECT_EQ(FileAccess::listDirectories(root), (std::vector<std::string>{"_flags", "en-US", "ru-RU"}));
    EXPECT_EQ(FileAccess::listFiles(root), (std::vector<std::string>{"flags.txt", "index.xml"}));
    // An empty folder gives an empty list, not an error.
    EXPECT_TRUE(FileAccess::listFiles(at("en-US")).empty());
}

TEST_F(FileAccessTest, AbsolutePathIsNormalisedAgainstTheWorkingDirectory) {
    const std::string cwd = fs::current_path().string();
    // A relative input is resolved against the current directory and its "." and ".." segments are
    // folded: a/./b/../c.txt becomes a/c.txt.
    EXPECT_EQ(FileAccess::absolutePath("a/./b/../c.txt"), cwd + "/a/c.txt");
    EXPECT_EQ(FileAccess::absolutePath(root + "/x/../y"), root + "/y");
}

}  // namespace
