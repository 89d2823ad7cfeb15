#pragma once
// Paths as texts. Both "/" and "\" separate parts; normalize writes "/" only.

#include <string>
#include <string_view>

namespace platform::core {

class PathText {
public:
    /// Everything before the last separator: "a/b/c.png" -> "a/b", "/c" -> "/", "c" -> "".
    static std::string directory(std::string_view path);
    /// The last part: "a/b/c.png" -> "c.png".
    static std::string fileName(std::string_view path);
    /// The last part without its extension: "a/b/c.tar.gz" -> "c.tar".
    static std::string baseName(std::string_view path);
    /// What follows the last "." of the last part, without the point; "" when there is none.
    static std::string extension(std::string_view path);
    /// Backslashes become slashes, repeated slashes and "." parts go, ".." removes the part before
    /// it ("a/./b/../c" -> "a/c"). ".." parts that have nothing to remove stay in a relative path
    /// and vanish at the root of an absolute one. A trailing slash is dropped; a relative path
    /// that reduces to nothing gives ".".
    static std::string normalize(std::string_view path);
    /// `base` and `child` with exactly one "/" between them (separators at the seam are merged);
    /// an empty side gives the other unchanged.
    static std::string join(std::string_view base, std::string_view child);
};

}  // namespace platform::core
