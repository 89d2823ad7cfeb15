/*
 * Checks CustomSharedObject, the save store, against files on disk. On opening, it picks a usable
 * record from the main file or its ".bak" copy, moves files it cannot use aside under numbered
 * "unreadable" or "unused" names, and removes stray ".tmp" files. flush writes the record to both
 * files behind a four-byte, lowest-first length prefix. Fault is swapped into AtomicFile's call
 * table to fail one system call for one temporary file. This shows a failed flush keeps the old
 * save, leaves no temporary file and traces one line. Each test works in a folder of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/utils/CustomSharedObject.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"

namespace fs = std::filesystem;
using platform::core::FileAccess;
using platform::core::Value;
using utils::CustomSharedObject;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The prefix may disagree with the text, to build damaged files. For example, withPrefix(13,
// "oy5:leveli1g") claims 13 bytes for a 12-byte text.
Bytes withPrefix(std::int32_t length, const std::string& text) {
    // The length first, four bytes with the lowest first, then the text.
    Bytes bytes(4 + text.size());
    // Byte i takes bits 8i to 8i + 7, so a length of 12 becomes 12, 0, 0, 0.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(length) >> (8 * i)) & 0xFF);
    std::copy(text.begin(), text.end(), bytes.begin() + 4);
    return bytes;
}

// The well-formed case: the prefix is the true length of the text.
Bytes file(const std::string& text) { return withPrefix(static_cast<std::int32_t>(text.size()), text); }

class CustomSharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep separate runs and tests out of each other's files. The
        // removal clears anything an earlier run left.
        folder = fs::temp_directory_path() /
                 ("pm_store_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner rights are given back before removal, and the error_code overloads keep teardown
        // from throwing.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    std::string main() const { return (folder / "data.sav").string(); }
    std::string backup() const { return (folder / "data.sav.bak").string(); }
    // A local path of "/" places data.sav directly in the folder, as the path test confirms.
    std::shared_ptr<CustomSharedObject> open() const { return CustomSharedObject::getLocal("data", "/", false, folder.string()); }
    /// The store's "level", or nothing when the store opened empty.
    std::optional<int> level() const {
        const auto store = open();
        if (store->data.size() == 0) return std::nullopt;
        return store->data.get("level").asInt();
    }

    fs::path folder;
};

TEST_F(CustomSharedObjectTest, OpeningChoosesTheGoodFileAndKeepsTheOthersAside) {
    struct Case {
        const char* name;
        std::optional<Bytes> mainFile;
        std::optional<Bytes> backupFile;
        std::optional<int> level;
        std::vector<std::string> keptAside;  // file names after the store opened
        bool unreadable;
        bool newGameBesideOldFiles;  // the player is to hear that old files were kept aside
        // After the open and a flush of a new record, the bytes of every file that was there are
        // still in the folder under some name (an empty record holds nothing to lose). Only a
        // file whose record the store took may be replaced by the new one.
        bool everyOriginalKept;
    };
    // Damaged forms: shortFile is smaller than a prefix; garbage is correctly prefixed but lacks
    // its closing "g"; cutBackup keeps the prefix and four text bytes; emptyRecord is a zero
    // prefix alone.
    const Bytes good1 = file("oy5:leveli1g");
    const Bytes good2 = file("oy5:leveli2g");
    const Bytes shortFile = Bytes{1, 0, 0};
    const Bytes misPrefixed = withPrefix(13, "oy5:leveli1g");
    const Bytes garbage = file("oy5:leveli1");
    const Bytes cutBackup(good2.begin(), good2.begin() + 8);
    const Bytes emptyRecord = withPrefix(0, "");
    const std::vector<std::string> none;
    const std::vector<std::string> mainAside = {"data.sav.unreadable-1"};
    const std::vector<std::string> bothAside = {"data.sav.unreadable-1", "data.sav.bak.unreadable-1"};
    const std::vector<std::string> backupUnused = {"data.sav.bak.unused-1"};
    // In these rows a good main is always used and nothing goes aside. The backup is used only
    // when the main exists, is not empty, and cannot be read; the main then goes aside. A missing
    // main or an empty record beside a non-empty backup starts a new game and sets the backup
    // aside as unused. When nothing is recovered, every damaged file present goes aside and the
    // store reports unreadable. The "backup remainder read" row gives 2 although the prefix says
    // 3, so the bytes after the prefix are read.
    const std::vector<Case> cases = {
        {"good main, good backup", good1, good2, 1, none, false, false, false},
        {"good main, cut backup", good1, cutBackup, 1, none, false, false, false},
        {"good main, garbage backup", good1, garbage, 1, none, false, false, false},
        {"good main, no backup", good1, std::nullopt, 1, none, false, false, false},
        {"nothing on disk", std::nullopt, std::nullopt, std::nullopt, none, false, false, true},
        {"main missing, good backup: a new game", std::nullopt, good2, std::nullopt, backupUnused, false, true, true},
        {"main missing, garbage backup", std::nullopt, garbage, std::nullopt, backupUnused, false, true, true},
        {"main shorter than 4 bytes, good backup", shortFile, good2, 2, mainAside, false, false, false},
        {"main shorter than 4 bytes, cut backup", shortFile, cutBackup, std::nullopt, bothAside, true, true, true},
        {"main shorter than 4 bytes, no backup", shortFile, std::nullopt, std::nullopt, mainAside, true, true, true},
        {"prefix one too large, good backup", misPrefixed, good2, 2, mainAside, false, false, false},
        {"prefix wrong, garbage backup", misPrefixed, garbage, std::nullopt, bothAside, true, true, true},
        {"prefix wrong, no backup", misPrefixed, std::nullopt, std::nullopt, mainAside, true, true, true},
        {"both prefixes wrong: backup remainder read", withPrefix(99, "oy5:leveli1g"), withPrefix(3, "oy5:leveli2g"), 2,
         mainAside, false, false, false},
        {"unreadable text, good backup", garbage, good2, 2, mainAside, false, false, false},
        {"unreadable text, cut backup", garbage, cutBackup, std::nullopt, bothAside, true, true, true},
        {"unreadable text, no backup", garbage, std::nullopt, std::nullopt, mainAside, true, true, true},
        {"text that is no object", file("i7"), std::nullopt, std::nullopt, mainAside, true, true, true},
        {"empty record, good backup: a new game", emptyRecord, good2, std::nullopt, backupUnused, false, true, true},
        {"empty record, garbage backup", emptyRecord, garbage, std::nullopt, backupUnused, false, true, true},
        {"empty record, the same empty backup", emptyRecord, emptyRecord, std::nullopt, none, false, false, true},
        {"empty record, no backup", emptyRecord, std::nullopt, std::nullopt, none, false, false, true},
        {"unreadable main, backup of 4 bytes: nothing recovered", garbage, withPrefix(9, ""), std::nullopt, bothAside,
         true, true, true},
    };
    for (const auto& c : cases) {
        // The folder is rebuilt for each row, so no file from the previous row or its flush
        // remains.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.mainFile) FileAccess::writeBytes(main(), *c.mainFile);
        if (c.backupFile) FileAccess::writeBytes(backup(), *c.backupFile);
        const auto store = open();
        EXPECT_TRUE(store->data.isObject()) << c.name;
        // The level is compared as an optional: nothing when the store opened empty.
        EXPECT_EQ(store->data.size() == 0 ? std::nullopt : std::optional<int>(store->data.get("level").asInt()), c.level)
            << c.name;
        EXPECT_EQ(store->unreadable(), c.unreadable) << c.name;
        EXPECT_EQ(store->newGameBesideOldFiles(), c.newGameBesideOldFiles) << c.name;
        std::vector<std::string> kept;
        for (const std::string& path : store->keptAside()) kept.push_back(fs::path(path).filename().string());
        EXPECT_EQ(kept, c.keptAside) << c.name;
        // What was kept aside is byte for byte what was there, and no longer in the store's way.
        for (const std::string& name : c.keptAside) {
            // A kept name starting with "data.sav.bak" came from the backup; any other came from
            // the main file.
            const bool wasMain = name.rfind("data.sav.bak", 0) != 0;
            EXPECT_EQ(FileAccess::readBytes((folder / name).string()), wasMain ? *c.mainFile : *c.backupFile) << c.name;
            EXPECT_FALSE(fs::exists(wasMain ? main() : backup())) << c.name;
        }

        // A new record is flushed and read back by a fresh open. Then the folder is searched for
        // each original's bytes under any name.
        store->data.set("level", 9);
        ASSERT_EQ(store->flush(), 0) << c.name;
        EXPECT_EQ(level(), 9) << c.name;
        std::vector<Bytes> inFolder;
        for (const auto& entry : fs::directory_iterator(folder)) inFolder.push_back(FileAccess::readBytes(entry.path().string()));
        bool everyOriginalKept = true;
        // An original equal to emptyRecord is skipped, since it holds nothing to lose.
        for (const auto& original : {c.mainFile, c.backupFile})
            if (original && *original != emptyRecord)
                everyOriginalKept = everyOriginalKept && std::find(inFolder.begin(), inFolder.end(), *original) != inFolder.end();
        // Expected false only in rows where the store took a record, because the flush replaces
        // those bytes.
        EXPECT_EQ(everyOriginalKept, c.everyOriginalKept) << c.name;
    }
}

TEST_F(CustomSharedObjectTest, AFolderInPlaceOfTheBackupIsKeptAsideAndTheSaveWorks) {
    FileAccess::writeBytes(main(), file("oy5:leveli1g"));
    // A folder with content sits where the backup file belongs.
    fs::create_directories(folder / "data.sav.bak" / "inner");
    FileAccess::writeText((folder / "data.sav.bak" / "inner" / "note.txt").string(), "mine");
    const auto store = open();
    EXPECT_EQ(store->data.get("level").asInt(), 1);
    ASSERT_EQ(store->keptAside().size(), 1u);
    EXPECT_EQ(fs::path(store->keptAside()[0]).filename(), "data.sav.bak.unreadable-1");
    EXPECT_FALSE(store->newGameBesideOldFiles()) << "the game resumes: nothing to tell";
    // The whole folder was moved, with its inner file intact.
    EXPECT_EQ(FileAccess::readText((folder / "data.sav.bak.unreadable-1" / "inner" / "note.txt").string()), "mine");
    store->data.set("level", 2);
    EXPECT_EQ(store->flush(), 0);
    // After the flush, the backup is an ordinary file with the same bytes as the main file.
    EXPECT_EQ(FileAccess::readBytes(backup()), FileAccess::readBytes(main()));
    EXPECT_EQ(level(), 2);
}

TEST_F(CustomSharedObjectTest, TracedPathsHaveNoDoubledSlashes) {
    // A trailing slash on the root and doubled slashes in the local path each leave a single
    // separator.
    const auto store = CustomSharedObject::getLocal("data", "/", false, folder.string() + "/");
    EXPECT_EQ(store->filePath(), (folder / "data.sav").string());
    EXPECT_EQ(store->backupPath(), (folder / "data.sav.bak").string());
    EXPECT_EQ(CustomSharedObject::getLocal("slot", "//a//b/", false, folder.string())->filePath(),
              (folder / "a" / "b" / "slot.sav").string());
    // Built directly with these arguments, the path is "/data.sav" with one slash.
    EXPECT_EQ(std::make_shared<CustomSharedObject>("data", "", "/")->filePath(), "/data.sav");
}

TEST_F(CustomSharedObjectTest, KeepingAsideTakesTheNextFreeNumberAndIsNeverOverwritten) {
    // "xx" cannot be read. With "unreadable-1" already taken, the main goes to number 2 and the
    // older file keeps its text.
    FileAccess::writeBytes(main(), file("xx"));
    FileAccess::writeText((folder / "data.sav.unreadable-1").string(), "older");
    auto store = open();
    EXPECT_TRUE(fs::exists(folder / "data.sav.unreadable-2"));
    EXPECT_EQ(FileAccess::readText((folder / "data.sav.unreadable-1").string()), "older");

    // A record this program cannot use (another version, say): both files go aside together.
    store->data.set("version", 53);
    ASSERT_EQ(store->flush(), 0);
    store = open();
    EXPECT_EQ(store->data.get("version").asInt(), 53);
    // Both files are moved with the next free number, 3, shared by the pair. A later open finds no
    // record.
    EXPECT_TRUE(store->keepAside());
    EXPECT_FALSE(fs::exists(main()));
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_TRUE(fs::exists(folder / "data.sav.unreadable-3"));
    EXPECT_TRUE(fs::exists(folder / "data.sav.bak.unreadable-3"));
    EXPECT_EQ(open()->data.size(), 0u);
}

TEST_F(CustomSharedObjectTest, StrayTemporaryFilesAreRemovedWhenTheStoreOpens) {
    FileAccess::writeBytes(main(), file("oy5:leveli1g"));
    // A partial main temporary and a two-byte backup temporary are present. Opening removes both,
    // and the main's record is still read.
    FileAccess::writeBytes(main() + ".tmp", file("oy5:leveli"));
    FileAccess::writeBytes(backup() + ".tmp", Bytes{1, 2});
    EXPECT_EQ(level(), 1);
    EXPECT_FALSE(fs::exists(main() + ".tmp"));
    EXPECT_FALSE(fs::exists(backup() + ".tmp"));
}

TEST_F(CustomSharedObjectTest, FlushWritesBothFilesAlike) {
    const auto store = open();
    store->data.set("a", 1);
    EXPECT_EQ(store->flush(), 0);
    // The prefix 8, 0, 0, 0 is the length of the eight-character text "oy1:ai1g".
    const Bytes expected = {8, 0, 0, 0, 'o', 'y', '1', ':', 'a', 'i', '1', 'g'};
    EXPECT_EQ(FileAccess::readBytes(main()), expected);
    EXPECT_EQ(FileAccess::readBytes(backup()), expected);
    // getData returns the same bytes that were written to both files.
    EXPECT_EQ(store->getData(), expected);
    EXPECT_FALSE(fs::exists(main() + ".tmp"));
    EXPECT_EQ(open()->data.get("a").asInt(), 1);
}

// By name the store is its data, its flush and its bytes (null when there is nothing to write).
TEST_F(CustomSharedObjectTest, TheStoreByNameWritesAndGivesItsBytes) {
    using platform::core::FieldAccess;
    // Wrapped as a Value object, the store's members are reached by name through FieldAccess.
    const Value store(std::static_pointer_cast<platform::core::Object>(open()));
    // Before any record is set, getData is null.
    EXPECT_TRUE(FieldAccess::call(store, "getData").isNull());
    FieldAccess::get(store, "data").set("a", Value(1));
    // flush takes one argument and returns 0 on success, by name as well.
    EXPECT_EQ(FieldAccess::call(store, "flush", std::vector<Value>{Value(0)}), Value(0));
    const Value bytes = FieldAccess::call(store, "getData");
    ASSERT_TRUE(bytes.isBytes());
    EXPECT_EQ(bytes.asBytes()->length(), FileAccess::readBytes(main()).size());
    EXPECT_EQ(open()->data.get("a").asInt(), 1);
}

TEST_F(CustomSharedObjectTest, AnEmptyStoreWritesNothing) {
    const auto store = CustomSharedObject::getLocal("data", "/sub", false, folder.string());
    // With empty data, flush reports success without writing, and does not create the "sub" folder
    // of its local path.
    EXPECT_EQ(store->flush(), 0);
    EXPECT_TRUE(store->getData().empty());
    EXPECT_FALSE(fs::exists(folder / "sub"));
}

TEST_F(CustomSharedObjectTest, FlushMakesTheFolderOfTheLocalPath) {
    // The local path "a/b" becomes nested folders under the root, created by the flush.
    const auto store = CustomSharedObject::getLocal("slot", "a/b", false, folder.string());
    store->data.set("x", "y");
    EXPECT_EQ(store->flush(), 0);
    EXPECT_TRUE(fs::exists(folder / "a" / "b" / "slot.sav"));
    EXPECT_TRUE(fs::exists(folder / "a" / "b" / "slot.sav.bak"));
    EXPECT_EQ(CustomSharedObject::getLocal("slot", "a/b", false, folder.string())->data.get("x").asText(), "y");
}

// Plays a failing file system: the chosen call fails with the chosen error for the file whose
// temporary name ends with `target` (or the folder, for "fsync-folder").
struct Fault {
    // call names the wrapper that fails ("open", "write", "fsync", "fsync-folder" or "rename").
    // target is matched as a path suffix.
    static inline std::string call;
    static inline std::string target;
    static inline int error = 0;
    static inline int openFd = -1;    // the descriptor of the targeted temporary file
    static inline bool folderDone = false;  // the flush of the folder after the target's rename came

    // Suffix match: "data.sav.tmp" hits the main's temporary path but not "data.sav.bak.tmp".
    static bool hit(const char* path) { return std::string(path).ends_with(target); }
    static int open(const char* path, int flags, mode_t mode) {
        // The comma expression sets errno and returns -1, as a failing system call does.
        if (call == "open" && hit(path)) return errno = error, -1;
        const int fd = ::open(path, flags, mode);
        if (hit(path)) openFd = fd;
        // The folder is opened to be flushed after the rename of the last file opened.
        if (call == "fsync-folder" && (flags & O_DIRECTORY) && openFd >= 0 && !folderDone) {
            // Only the first directory opened after the target is taken. From then on, its
            // descriptor in openFd is the one whose fsync fails.
            folderDone = true;
            openFd = fd;
        }
        return fd;
    }
    static ssize_t write(int fd, const void* data, std::size_t size) {
        // A full disk takes part of the bytes, then refuses the rest.
        if (call == "write" && fd == openFd) {
            // Each call of more than 3 bytes writes just 3. A caller that continues after short
            // writes gets the error once 3 or fewer bytes remain.
            if (size > 3) return ::write(fd, data, 3);
            return errno = error, -1;
        }
        return ::write(fd, data, size);
    }
    static int fsync(int fd) {
        // In "fsync-folder" mode, fsync fails only after folderDone, when openFd holds the
        // folder's descriptor.
        if ((call == "fsync" || (call == "fsync-folder" && folderDone)) && fd == openFd) return errno = error, -1;
        return ::fsync(fd);
    }
    static int rename(const char* from, const char* to) {
        // Only the rename whose source is the target fails.
        if (call == "rename" && hit(from)) return errno = error, -1;
        return ::rename(from, to);
    }
};

TEST_F(CustomSharedObjectTest, AFailedFlushKeepsTheOldSaveAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        const char* call;
        const char* target;
        int error;
        int status;
        int mainLevel;
        int backupLevel;
        const char* traced;  // the start of the line that tells what happened
    };
    // notSaved starts the line when the main file was not made lasting. backupNotSaved starts it
    // when the main was saved but its copy was not.
    const char* notSaved = "The game could not be saved: ";
    const char* backupNotSaved = "The game was saved to ";
    // Every failure up to the main's folder flush returns 1 and keeps the main at level 1; the
    // exception is "fsync-folder", where the rename already happened, so the main reads 5. Backup
    // failures return 0 with the main at 5. The backup reads 5 only when its rename came before
    // the failing folder flush.
    const std::vector<Case> cases = {
        {"read-only folder: the main file cannot be made", "open", "data.sav.tmp", EROFS, 1, 1, 1, notSaved},
        {"full disk while writing the main file", "write", "data.sav.tmp", ENOSPC, 1, 1, 1, notSaved},
        {"flushing the main file to the disk fails", "fsync", "data.sav.tmp", EIO, 1, 1, 1, notSaved},
        {"the main file cannot be renamed", "rename", "data.sav.tmp", EACCES, 1, 1, 1, notSaved},
        // Renamed but not made lasting: a power cut could still bring the old file back.
        {"flushing the folder after the main file's rename fails", "fsync-folder", "data.sav.tmp", EIO, 1, 5, 1,
         notSaved},
        // The game is saved; only its copy is not.
        {"full disk while writing the backup", "write", "data.sav.bak.tmp", ENOSPC, 0, 5, 1, backupNotSaved},
        {"the backup cannot be made", "open", "data.sav.bak.tmp", EACCES, 0, 5, 1, backupNotSaved},
        {"flushing the folder after the backup's rename fails", "fsync-folder", "data.sav.bak.tmp", EIO, 0, 5, 5,
         backupNotSaved},
    };
    std::vector<std::string> traces;
    // Put the previous output back however the test leaves, so that a failed row cannot leave
    // the trace writing into `traces` after it is gone.
    struct RestoreTraceOutput {
        platform::core::TraceLog::Output previous = platform::core::TraceLog::output();
        ~RestoreTraceOutput() { platform::core::TraceLog::setOutput(previous); }
    } restoreTraceOutput;
    // Trace lines are captured so each row can check it gave exactly one.
    platform::core::TraceLog::setOutput(
        [&](const Value& message, const platform::core::TracePosition*) { traces.push_back(message.toText()); });
    const Bytes old = file("oy5:leveli1g");
    for (const auto& c : cases) {
        // Every row starts from level 1 in both files.
        FileAccess::writeBytes(main(), old);
        FileAccess::writeBytes(backup(), old);
        const auto store = open();
        Fault::call = c.call;
        Fault::target = c.target;
        Fault::error = c.error;
        Fault::openFd = -1;
        Fault::folderDone = false;
        // open, write, fsync and rename go through Fault. The exchange call is kept as it was.
        platform::core::AtomicFile::calls() = {&Fault::open, &Fault::write, &Fault::fsync, &Fault::rename,
                                               platform::core::AtomicFile::calls().exchange};
        store->data.set("level", 5);
        traces.clear();
        const int status = store->flush();
        // The real calls are restored right after the flush, so the checks and the second flush
        // use the real file system.
        platform::core::AtomicFile::resetCalls();
        EXPECT_EQ(status, c.status) << c.name;
        ASSERT_EQ(traces.size(), 1u) << c.name;
        // An rfind at position 0 tests that the line starts with the expected text.
        EXPECT_EQ(traces[0].rfind(c.traced, 0), 0u) << c.name << ": " << traces[0];
        EXPECT_FALSE(fs::exists(main() + ".tmp")) << c.name;
        EXPECT_FALSE(fs::exists(backup() + ".tmp")) << c.name;

        const auto levelOf = [&](const std::string& path) -> std::optional<int> {
            // The file is copied to "probe.sav" and opened as its own store, so reading it never
            // touches data.sav or its backup.
            fs::copy_file(path, (folder / "probe.sav").string(), fs::copy_options::overwrite_existing);
            const auto probe = CustomSharedObject::getLocal("probe", "/", false, folder.string());
            fs::remove(folder / "probe.sav");
            if (probe->data.size() == 0) return std::nullopt;
            return probe->data.get("level").asInt();
        };
        EXPECT_EQ(levelOf(main()), c.mainLevel) << c.name;
        EXPECT_EQ(levelOf(backup()), c.backupLevel) << c.name;
        // The store itself still holds the new record, and the next flush that works saves it.
        EXPECT_EQ(store->flush(), 0) << c.name;
        // The record still held in memory is written by a working flush.
        EXPECT_EQ(levelOf(backup()), 5) << c.name;
    }
}

TEST_F(CustomSharedObjectTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    FileAccess::writeBytes(main(), file("xx"));
    // The target "data.sav" matches a rename from the main path itself, not from "data.sav.tmp".
    // Only moving the unreadable main aside fails.
    Fault::call = "rename";
    Fault::target = "data.sav";
    Fault::error = EROFS;
    platform::core::AtomicFile::calls() = {&Fault::open, &Fault::write, &Fault::fsync, &Fault::rename,
                                           platform::core::AtomicFile::calls().exchange};
    // The store opens after the faults are installed, so moving "xx" aside already fails during
    // the open.
    const auto store = open();
    store->data.set("level", 5);
    const int status = store->flush();
    platform::core::AtomicFile::resetCalls();
    EXPECT_EQ(status, 1);
    // The flush fails rather than write over a file it could not move.
    EXPECT_EQ(FileAccess::readBytes(main()), file("xx"));
    // Once the file can be moved, the next flush moves it and saves.
    EXPECT_EQ(store->flush(), 0);
    EXPECT_EQ(FileAccess::readBytes((folder / "data.sav.unreadable-1").string()), file("xx"));
    EXPECT_EQ(level(), 5);
}

TEST_F(CustomSharedObjectTest, AFolderThatCannotBeMadeFailsTheFlush) {
    // A plain file named "file" sits where the local path needs a folder, so "file/sub" cannot be
    // created.
    FileAccess::writeText((folder / "file").string(), "x");
    const auto store = CustomSharedObject::getLocal("data", "file/sub", false, folder.string());
    store->data.set("a", 1);
    EXPECT_EQ(store->flush(), 1);
    // The failed flush leaves the record in memory.
    EXPECT_EQ(store->data.get("a").asInt(), 1);
}

}  // namespace
