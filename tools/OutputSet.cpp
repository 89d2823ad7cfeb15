/*
 * Writes a set of files to temporaries and swaps them in together in `replace`. `add` keeps
 * `paths_`, `temporaries_` and `written_` index-aligned, and the destructor uses them to remove
 * the leftovers of a set that never took its place.
 */
#include "tools/OutputSet.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/AtomicFile.hpp"

namespace tools {

using platform::core::AtomicFile;

OutputSet::~OutputSet() {
    // After a successful replace the temporaries are gone, so there is nothing to remove.
    if (replaced_) return;
    // A failed replacement may have left an old file in a temporary file's place: only the files
    // this set wrote go.
    for (std::size_t i = 0; i < temporaries_.size(); ++i) {
        // A temporary is unlinked only if its device and inode still match what `add` recorded, so
        // an old file swapped into that name survives.
        struct stat found {};
        if (::stat(temporaries_[i].c_str(), &found) == 0 && found.st_dev == written_[i].device &&
            found.st_ino == written_[i].inode)
            ::unlink(temporaries_[i].c_str());
    }
}

void OutputSet::add(const std::string& path, std::string_view bytes) {
    // All three entries are pushed before writing, so the vectors stay the same length even if
    // `writeTemporary` throws; the identity then stays zero.
    temporaries_.push_back(AtomicFile::temporaryPath(path));
    paths_.push_back(path);
    written_.emplace_back();
    AtomicFile::writeTemporary(path, bytes);
    struct stat written {};
    // If stat fails, the identity stays zero.
    if (::stat(temporaries_.back().c_str(), &written) == 0) written_.back() = {written.st_dev, written.st_ino};
}

void OutputSet::add(const std::string& path, std::span<const std::uint8_t> bytes) {
    add(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void OutputSet::addPng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb) {
    addMade(path, [&] { return OutputFile::encodePng(path, width, height, argb); });
}

void OutputSet::replace() {
    // An empty set has nothing to swap in.
    if (paths_.empty()) return;
    OutputFile::withMemoryFor("write \"" + paths_.front() + "\"", [&] { AtomicFile::replaceTogether(paths_); });
    // This is set only after `replaceTogether` returns; if it throws, the flag stays false and the
    // destructor cleans up.
    replaced_ = true;
}

}  // namespace tools
