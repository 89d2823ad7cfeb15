/*
 * Lists the files under an asset folder and checks asset paths before the tools use them. `list`
 * walks the folder through `collect`, then sorts the result; `checkPath` splits a path at each "/"
 * and rejects the whole path if any part is bad.
 */
#include "tools/AssetFolder.hpp"

#include <algorithm>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"

namespace tools {

using platform::core::FileAccess;

namespace {

// Takes this folder's files first, then recurses into each subfolder, so every path stays relative
// to root with folder as its prefix.
void collect(const std::string& root, const std::string& folder, std::vector<std::string>& out) {
    const std::string path = root + "/" + folder;
    for (const auto& name : FileAccess::listFiles(path)) out.push_back(folder + "/" + name);
    for (const auto& name : FileAccess::listDirectories(path)) collect(root, folder + "/" + name, out);
}

}  // namespace

std::vector<std::string> AssetFolder::list(const std::string& root, const std::string& folder) {
    std::vector<std::string> out;
    // A missing folder gives an empty list, not an error.
    if (!FileAccess::isDirectory(root + "/" + folder)) return out;
    collect(root, folder, out);
    // Sorting makes the order independent of the order the folders list their entries in.
    std::sort(out.begin(), out.end());
    return out;
}

void AssetFolder::checkPath(const std::string& path) {
    bool fine = !path.empty() && path.front() != '/' && path.find('\\') == std::string::npos;
    std::size_t start = 0;
    // Using `<=` lets a trailing "/" produce a final empty part: for "a/", the first part is "a",
    // then start is 2, end is 2 and the part is "", so the path is rejected.
    while (fine && start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        fine = !part.empty() && part != "." && part != "..";
        start = end + 1;
    }
    if (!fine) throw platform::core::Error("Invalid asset path \"" + path + "\"");
}

}  // namespace tools
