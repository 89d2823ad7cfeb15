#pragma once
// Replaces a file so that a crash, a power cut or a full disk at any moment leaves either the old
// file or the new one whole, never a mix: the bytes go to path + ".tmp", which is flushed to the
// disk, renamed over the file, and then the folder is flushed so that the rename itself is kept.
// A failed replacement removes its temporary file and leaves the old file as it was.
//
// Files that only make sense together (an index and the sheets it points into) are replaced
// together: each is written to its temporary file first, and only when all are written do they
// take their places, each by swapping with the old file, so that a failure half-way can swap the
// old files back.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform::core {

class AtomicFile {
public:
    /// The system calls behind replace. Tests swap entries to play a full disk, a read-only
    /// folder or a failing flush; `reset` puts the real ones back.
    struct SystemCalls {
        int (*open)(const char* path, int flags, mode_t mode);
        ssize_t (*write)(int fd, const void* data, std::size_t size);
        int (*fsync)(int fd);
        int (*rename)(const char* from, const char* to);
        /// Swaps two existing files (renameat2 with RENAME_EXCHANGE).
        int (*exchange)(const char* from, const char* to);
    };
    static SystemCalls& calls();
    static void resetCalls();

    /// Writes the bytes to path through its temporary file. Raises an Error naming the path and
    /// the system's reason when any step fails.
    static void replace(const std::string& path, std::string_view bytes);

    /// Writes the bytes to the temporary file of path and flushes it to the disk, leaving the file
    /// at path as it is: the first step of replaceTogether. Raises the Error replace would, and
    /// then no temporary file is left.
    static void writeTemporary(const std::string& path, std::string_view bytes);
    /// Puts the temporary files of the paths, each written by writeTemporary, in place of the
    /// files, all of them or none: when one cannot take its place, those already placed are put
    /// back, so the old files (or no file where there was none) stay. No temporary file is left
    /// either way, but one holding an old file that could not be put back. Raises an Error naming
    /// the path that could not be placed, and any old file left in its temporary file.
    static void replaceTogether(const std::vector<std::string>& paths);

    /// The temporary file that replace uses for path.
    static std::string temporaryPath(const std::string& path);
    /// Removes a temporary file left by a replacement that was interrupted; true when one was there.
    static bool removeTemporary(const std::string& path);
};

}  // namespace platform::core
