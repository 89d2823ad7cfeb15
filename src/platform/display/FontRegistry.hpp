#pragma once
// The display framework's fonts by name: a font name that texts may use, and the asset id of the
// font file it stands for. The asset library registers its built-in fonts here when it is made.

#include <optional>
#include <string>
#include <vector>

namespace platform::display {

class FontRegistry {
public:
    /// Registers (or registers again) the font name for the asset id.
    static void add(const std::string& name, const std::string& assetId);
    /// The asset id of a registered font name.
    static std::optional<std::string> find(const std::string& name);
    /// The registered names, in the order first registered.
    static std::vector<std::string> names();
};

}  // namespace platform::display
