#pragma once
// The build folder the test program runs from, which also holds the built sample world and the
// program itself.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {

inline std::filesystem::path buildFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

/// The sample world's manifest, atlas and global configuration are in the build folder.
inline bool sampleWorldBuilt() {
    const std::filesystem::path here = buildFolder();
    return std::filesystem::exists(here / "manifest") && std::filesystem::exists(here / "mobile" / "atlas.json") &&
           std::filesystem::exists(here / "assets" / "globalConfig.json");
}

/// The whole content of a file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace e2e
