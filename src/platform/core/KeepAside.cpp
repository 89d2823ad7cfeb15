/*
 * Renames each file to its aside name under one shared number, found by trying 1, 2 and so on
 * until no file's target exists. Each outcome is sorted into moved, failed or already gone.
 */
#include "platform/core/KeepAside.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"

namespace platform::core {

std::vector<KeepAside::File> KeepAside::move(const std::vector<File>& files, std::vector<std::string>& kept,
                                             const std::string& consequence) {
    if (files.empty()) return {};
    const auto target = [](const File& f, int n) { return f.path + "." + f.word + "-" + std::to_string(n); };
    int n = 1;
    for (;; ++n) {
        bool free = true;
        for (const File& f : files) free = free && !FileAccess::exists(target(f, n));
        if (free) break;
    }
    std::vector<File> failed;
    for (const File& f : files) {
        std::error_code error, gone;
        // errno is read right after the failed rename, before any other call can change it.
        if (AtomicFile::calls().rename(f.path.c_str(), target(f, n).c_str()) != 0)
            error.assign(errno, std::generic_category());
        // symlink_status does not follow links, so a dangling link still counts as present. A
        // rename that failed because the file had vanished lands in neither kept nor failed.
        if (error && std::filesystem::symlink_status(f.path, gone).type() != std::filesystem::file_type::not_found) {
            PM_TRACE("Could not keep " + f.path + " aside: " + error.message() + "; " + consequence);
            failed.push_back(f);
        } else if (!error) {
            PM_TRACE("Kept " + f.path + " aside as " + target(f, n));
            kept.push_back(target(f, n));
        }
    }
    return failed;
}

}  // namespace platform::core
