#pragma once
// A path of the fuzz target's own in the temporary folder, named by a prefix, the process id and
// a suffix. It is removed when the process exits; what runs that were killed before they could
// exit left under the same prefix is removed when the first path is made (only paths whose
// process no longer runs, so targets running side by side keep theirs).

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzzing {

class FuzzScratch {
public:
    FuzzScratch(std::string prefix, std::string suffix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + suffix)) {
        removeLeftOvers(prefix, suffix);
    }
    ~FuzzScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static void removeLeftOvers(const std::string& prefix, const std::string& suffix) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
                continue;
            const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
            const pid_t pid = static_cast<pid_t>(std::stol(digits));
            if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    std::filesystem::path path_;
};

}  // namespace fuzzing
