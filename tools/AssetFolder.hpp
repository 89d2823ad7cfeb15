#pragma once
// The built asset folder as the tools see it: files named by asset paths relative to its root
// ("assets/gui/white.png"), always with "/" between the parts.

#include <string>
#include <vector>

namespace tools {

class AssetFolder {
public:
    /// The asset paths of every regular file under root + "/" + folder, at any depth, sorted by
    /// byte value; none when the folder does not exist.
    static std::vector<std::string> list(const std::string& root, const std::string& folder);

    /// core::Error naming the path unless it is relative, "/"-separated and free of empty, "."
    /// and ".." parts.
    static void checkPath(const std::string& path);
};

}  // namespace tools
