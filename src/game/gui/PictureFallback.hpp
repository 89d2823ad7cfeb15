#pragma once
// Pictures of the in-game scene's GUI by name, with a stand-in for a picture the atlas index
// lacks: the white picture, drawn fully transparent, and a trace line naming the missing one.
// The in-game scene makes its title menu, conversation box and HUD when it is built, also in
// worlds whose atlas holds only the room pictures; they then work without being seen.

#include <memory>
#include <string>

#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"

namespace gui {

class PictureFallback {
public:
    /// The name when the atlas has it (as given, or with ".png" or ".gif" for a base name), else
    /// the white picture in the same form (with or without the extension).
    static std::string resolve(const std::string& name);
    static std::shared_ptr<render::ExtStamp> stamp(const std::string& name, int x = 0, int y = 0);
    static std::shared_ptr<render::ExtImage> image(const std::string& name, int x = 0, int y = 0);
    static std::shared_ptr<render::ExtSprite> sprite(const std::string& name, int x = 0, int y = 0);
};

}  // namespace gui
