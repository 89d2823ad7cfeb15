#pragma once
// A graphic list of three sprites in a row, a left end, a middle and a right end, that takes any
// inner width: the ends keep their width, the middle piece is cut (not stretched) to the inner
// width, and the right end moves after it. Used as: constructor, initHorizontal once, then
// setInnerSize whenever the inner width changes.

#include <memory>
#include <string>

#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtSprite.hpp"

namespace render {

class ScalableGraphic : public ExtGraphiclist {
    PM_CLASS(ScalableGraphic)
public:
    ScalableGraphic() = default;

    /// Builds the three pieces from picture names (ImageUtil::autoSprite); core::Error naming
    /// the picture when one is not in the atlas index.
    void initHorizontal(const std::string& left, const std::string& center, const std::string& right);
    /// Inner width (at least 1) and height: the graphic's size, the middle clip, the right end's x.
    void setInnerSize(int width, int height);

    int leftH = 0;     // width of the left piece
    int centerH = 0;   // width of the middle piece as loaded
    int rightH = 0;    // width of the right piece
    std::shared_ptr<ExtSprite> left_mid;
    std::shared_ptr<ExtSprite> center_mid;
    std::shared_ptr<ExtSprite> right_mid;
};

}  // namespace render
