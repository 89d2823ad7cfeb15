#include "tools/OutputSet.hpp"

#include <unistd.h>

#include "platform/core/AtomicFile.hpp"

namespace tools {

using platform::core::AtomicFile;

OutputSet::~OutputSet() {
    if (replaced_) return;
    for (const std::string& temporary : temporaries_) ::unlink(temporary.c_str());
}

void OutputSet::add(const std::string& path, std::string_view bytes) {
    temporaries_.push_back(AtomicFile::temporaryPath(path));
    paths_.push_back(path);
    AtomicFile::writeTemporary(path, bytes);
}

void OutputSet::add(const std::string& path, std::span<const std::uint8_t> bytes) {
    add(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void OutputSet::addPng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb) {
    addMade(path, [&] { return OutputFile::encodePng(path, width, height, argb); });
}

void OutputSet::replace() {
    if (paths_.empty()) return;
    OutputFile::withMemoryFor("write \"" + paths_.front() + "\"", [&] { AtomicFile::replaceTogether(paths_); });
    replaced_ = true;
}

}  // namespace tools
