#pragma once
// Moves files that a store could not read out of its way, byte for byte, before anything is
// written in their place: each goes to path + "." + word + "-" + n ("data.sav.unreadable-1"),
// all files of one move under the first number that is free for every one of them. A file that
// cannot be moved stays where it is, and its store then writes nothing over it.

#include <string>
#include <vector>

namespace platform::core {

class KeepAside {
public:
    /// A file to move, and the word of its new name.
    struct File {
        std::string path;
        std::string word;
    };

    /// Moves the files aside and traces each move. Returns the files that could not be moved and
    /// are still there; each of those is traced with `consequence` (what the store now leaves
    /// undone). A file that is gone already is dropped. The new paths are appended to `kept`.
    static std::vector<File> move(const std::vector<File>& files, std::vector<std::string>& kept,
                                  const std::string& consequence);
};

}  // namespace platform::core
