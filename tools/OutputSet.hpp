#pragma once
// Files that a tool makes as one set, which are only right together (an atlas's sheets and the
// index that points into them, a font's glyph sheet and its description). Each file goes to its
// temporary file as soon as it is made; only when every file of the set is written do they take
// the old files' places, together (core::AtomicFile::replaceTogether). A run that fails on any
// file, or ends before `replace`, keeps every old file of the set, or no file where there was
// none, and leaves no temporary file but one that holds an old file which could not be put back
// (the error names it).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "tools/OutputFile.hpp"

namespace tools {

class OutputSet {
public:
    OutputSet() = default;
    /// Removes the temporary files of a set that did not take its place, those that still hold
    /// what the set wrote: one that an old file was swapped into is kept.
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    /// Writes the bytes as the set's file at path; core::Error naming the file when they cannot
    /// be written.
    void add(const std::string& path, std::string_view bytes);
    void add(const std::string& path, std::span<const std::uint8_t> bytes);
    /// Writes what make() returns as the set's file at path; running out of memory while making or
    /// writing it raises core::Error "not enough memory to write " and the path.
    template <typename Make>
    void addMade(const std::string& path, Make&& make) {
        OutputFile::withMemoryFor("write \"" + path + "\"", [&] { add(path, make()); });
    }
    /// Writes a PNG file of the pixels (0xAARRGGBB, rows from the top) as the set's file at path.
    void addPng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb);

    /// Puts every file of the set in place of the old ones; core::Error naming the file that could
    /// not take its place, and then every old file is kept.
    void replace();

private:
    /// Which file a temporary file is, whatever name it goes by.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
    };

    std::vector<std::string> paths_;
    std::vector<std::string> temporaries_;   // made beforehand, so that removing them allocates nothing
    std::vector<FileIdentity> written_;      // each temporary file as the set wrote it
    bool replaced_ = false;
};

}  // namespace tools
