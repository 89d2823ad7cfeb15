// A tool's set of files that cannot take its place: when the second file cannot be swapped in and
// the first cannot go back, the first's old file stays where the error says, after the set is gone.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "ToolFolder.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "tools/OutputSet.hpp"

using platform::core::AtomicFile;
using platform::core::FileAccess;

namespace {

/// The real calls, and the names whose swap in (`to`) or return from (`from`) fails.
struct Fault {
    static inline AtomicFile::SystemCalls real;
    static inline std::string swapFails;
    static inline std::string returnFails;

    static int exchange(const char* from, const char* to) {
        if (!swapFails.empty() && std::string(to).ends_with(swapFails)) return errno = EIO, -1;
        return real.exchange(from, to);
    }
    static int rename(const char* from, const char* to) {
        if (!returnFails.empty() && std::string(from).ends_with(returnFails)) return errno = EIO, -1;
        return real.rename(from, to);
    }
};

std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found[entry.path().filename().string()] = FileAccess::readText(entry.path().string());
    return found;
}

}  // namespace

TEST(OutputSet, AnOldFileThatCannotGoBackIsFoundWhereTheErrorSays) {
    tools_test::ToolFolder folder("output_set");
    folder.write("index.json", "old index");
    folder.write("sheet.png", "old sheet");
    const std::string index = folder.path() + "/index.json";
    const std::string sheet = folder.path() + "/sheet.png";

    AtomicFile::resetCalls();
    Fault::real = AtomicFile::calls();
    Fault::swapFails = "/sheet.png";
    Fault::returnFails = "/index.json.tmp";
    AtomicFile::calls().exchange = &Fault::exchange;
    AtomicFile::calls().rename = &Fault::rename;
    std::string error;
    {
        tools::OutputSet files;
        files.add(index, std::string_view("new index"));
        files.add(sheet, std::string_view("new sheet"));
        try {
            files.replace();
        } catch (const platform::core::Error& e) {
            error = e.text();
        }
    }
    AtomicFile::resetCalls();

    EXPECT_EQ(error, "Could not write file \"" + sheet + "\": renaming its temporary file: Input/output error; the old \"" +
                         index + "\" stays in \"" + index + ".tmp\"");
    const std::map<std::string, std::string> left = {
        {"index.json", "new index"}, {"index.json.tmp", "old index"}, {"sheet.png", "old sheet"}};
    EXPECT_EQ(filesIn(folder.path()), left);
}
