#pragma once
// A program run as a child process from a folder of its own: the folder holds a link to the
// program (a copy where a hard link cannot be made) and whatever the run needs beside it; the
// child starts in that folder with its output streams in "stdout.txt" and "stderr.txt" there.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct ProgramRun {
    int status = -1;       // as waitpid gave it; -1 when the run was ended for its time
    int exitCode = -1000;  // the exit code, minus the signal that ended it; -1000 when it did not end by itself
    std::string out;
    std::string err;
};

class ChildProgram {
public:
    /// Links `program` into `folder`, which must exist, under the name `name` (its own name
    /// when empty).
    ChildProgram(const std::filesystem::path& program, std::filesystem::path folder, std::string name = {});

    /// Links the entries of the program's own folder that exist into the run's folder.
    void linkBeside(std::initializer_list<const char*> names) const;
    /// Runs the program under a limit on the size of the files it writes (its output streams
    /// among them), as `ulimit -f` sets one.
    void limitFileSize(std::size_t bytes) { fileSizeLimit_ = bytes; }
    /// Runs the program with the environment changed as given (an empty value removes the
    /// variable); ends it after `timeout` with a test failure (a guard against a hang, long
    /// enough for a busy machine).
    ProgramRun run(const std::map<std::string, std::string>& environment, std::vector<std::string> args = {},
                   std::chrono::seconds timeout = std::chrono::seconds(600)) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path program_;
    std::filesystem::path folder_;
    std::string name_;
    std::optional<std::size_t> fileSizeLimit_;
};

}  // namespace harness
