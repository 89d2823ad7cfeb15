#pragma once
// Pictures of the in-game scene's GUI by name, with a stand-in for a picture the atlas index
// lacks: the atlas's neutral white region, drawn fully transparent, and a trace line naming the
// missing picture. The in-game scene makes its title menu, conversation box and HUD when it is
// built, also in worlds whose atlas holds only the room pictures; they then work without being
// seen. Nothing here throws for a missing picture.

#include <functional>
#include <memory>
#include <string>

#include "game/gui/shared/Button.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/ScalableGraphic.hpp"
#include "game/utils/ImageFrame.hpp"

namespace gui {

class PictureFallback {
public:
    /// Whether the atlas holds the name (as given, or with ".png" or ".gif" for a base name).
    static bool has(const std::string& name);
    /// The one frame of the stand-in: ImageUtil::whiteReg, or a region of no texture (which
    /// draws nothing) when even that is not loaded.
    static utils::SharedFrames standIn();

    static std::shared_ptr<render::ExtStamp> stamp(const std::string& name, int x = 0, int y = 0);
    static std::shared_ptr<render::ExtImage> image(const std::string& name, int x = 0, int y = 0);
    static std::shared_ptr<render::ExtSprite> sprite(const std::string& name, int x = 0, int y = 0);
    /// A scalable graphic of three pieces; a missing piece is a transparent stand-in.
    static void initHorizontal(render::ScalableGraphic& graphic, const std::string& left, const std::string& center,
                               const std::string& right);
    /// An image button of the picture (base name, with an optional "_hover" picture); when the
    /// atlas lacks it the button keeps its size and hit area and draws nothing.
    static std::shared_ptr<shared::Button> button(const std::string& asset, double x, double y,
                                                  shared::Button::Handler onClick, int width = 16, int height = 16);
};

}  // namespace gui
