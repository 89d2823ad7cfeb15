// Files replaced together: each written to its temporary file, then all put in place at once, or,
// when one cannot take its place, none (the file system's calls are swapped for failing ones).

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"

using platform::core::AtomicFile;
using platform::core::FileAccess;
namespace fs = std::filesystem;

namespace {

/// Calls that fail by name for one file of the set (its path ends with `target`), or fail for
/// every file as a file system that cannot swap two files does.
struct Fault {
    static inline std::string call;    // "exchange" or "rename"
    static inline std::string target;
    static inline bool noSwapping = false;
    static inline AtomicFile::SystemCalls real;

    static bool hit(const char* path) { return std::string(path).ends_with(target); }
    static int exchange(const char* from, const char* to) {
        if (noSwapping) return errno = EINVAL, -1;
        if (call == "exchange" && hit(to)) return errno = EIO, -1;
        return real.exchange(from, to);
    }
    static int rename(const char* from, const char* to) {
        if (call == "rename" && hit(to)) return errno = EIO, -1;
        return real.rename(from, to);
    }
};

class FilesTogether : public ::testing::Test {
protected:
    void SetUp() override {
        AtomicFile::resetCalls();
        Fault::real = AtomicFile::calls();
        AtomicFile::calls().exchange = &Fault::exchange;
        AtomicFile::calls().rename = &Fault::rename;
        startAfresh();
    }
    void TearDown() override {
        AtomicFile::resetCalls();
        fs::remove_all(folder_);
    }

    /// An empty folder, and no call failing.
    void startAfresh() const {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Fault::call.clear();
        Fault::noSwapping = false;
    }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    /// Writes the files that were there before: each holds "old " and its name.
    void writeOld(const std::vector<std::string>& names) const {
        for (const auto& name : names) FileAccess::writeText(path(name), "old " + name);
    }
    /// Writes "new " and each name to the temporary files, then puts them in place together; the
    /// error's text, or "" when they took their places.
    std::string replace(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        for (const auto& name : names) {
            AtomicFile::writeTemporary(path(name), "new " + name);
            paths.push_back(path(name));
        }
        try {
            AtomicFile::replaceTogether(paths);
        } catch (const platform::core::Error& e) {
            return e.text();
        }
        return "";
    }
    /// Every file of the folder with its content.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found[entry.path().filename().string()] = FileAccess::readText(entry.path().string());
        return found;
    }

private:
    std::string folder_ = (fs::temp_directory_path() / "pm_files_together").string();
};

}  // namespace

TEST_F(FilesTogether, AllTakeTheirPlacesWhetherOrNotTheOldOnesWereThere) {
    const std::map<std::string, std::string> replaced = {{"a", "new a"}, {"b", "new b"}, {"c", "new c"}};
    for (const bool noSwapping : {false, true}) {
        for (const std::vector<std::string>& old : std::vector<std::vector<std::string>>{{}, {"a", "b", "c"}, {"b"}}) {
            SCOPED_TRACE(std::to_string(old.size()) + " old files" +
                         (noSwapping ? ", a file system that cannot swap" : ""));
            startAfresh();
            Fault::noSwapping = noSwapping;
            writeOld(old);
            EXPECT_EQ(replace({"a", "b", "c"}), "");
            EXPECT_EQ(files(), replaced) << "the new files, no old or temporary one";
        }
    }
}

TEST_F(FilesTogether, WhenOneCannotTakeItsPlaceThoseBeforeItGoBack) {
    struct Case {
        const char* name;
        std::vector<std::string> old;
        const char* failing;   // the call that fails for "b"
        bool noSwapping = false;
    };
    const std::vector<Case> cases = {
        {"every file there before", {"a", "b", "c"}, "exchange"},
        {"no file there before", {}, "rename"},
        {"the first file new, the failing one there before", {"b", "c"}, "exchange"},
        {"the first file there before, the failing one new", {"a"}, "rename"},
        // Renamed in place rather than swapped, the first file is still known to be new.
        {"no file there before, on a file system that cannot swap", {}, "rename", true},
        {"the first file new, on a file system that cannot swap", {"b"}, "rename", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        Fault::noSwapping = c.noSwapping;
        writeOld(c.old);
        const auto before = files();
        Fault::call = c.failing;
        Fault::target = "/b";
        EXPECT_EQ(replace({"a", "b", "c"}),
                  "Could not write file \"" + path("b") + "\": renaming its temporary file: Input/output error");
        EXPECT_EQ(files(), before) << "the old files as they were, no new or temporary one";
    }
}

TEST_F(FilesTogether, AnOldFileThatCannotGoBackIsKeptInItsTemporaryFile) {
    writeOld({"a", "b"});
    Fault::call = "exchange";
    Fault::target = "/b";
    // Putting "a" back fails as well.
    AtomicFile::calls().rename = [](const char* from, const char* to) {
        return std::string(from).ends_with("a.tmp") ? (errno = EIO, -1) : Fault::real.rename(from, to);
    };
    EXPECT_EQ(replace({"a", "b"}), "Could not write file \"" + path("b") +
                                       "\": renaming its temporary file: Input/output error; the old \"" + path("a") +
                                       "\" stays in \"" + path("a.tmp") + "\"");
    const std::map<std::string, std::string> left = {{"a", "new a"}, {"a.tmp", "old a"}, {"b", "old b"}};
    EXPECT_EQ(files(), left);
}
