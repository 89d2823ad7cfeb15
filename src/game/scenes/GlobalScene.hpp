#pragma once
// The backdrop scene shared by every screen.
// Minimal: the backdrop fitting that the window layout calls and the backdrop colour with its
// fade; the backdrop picture itself is not here yet.

#include <cstdint>
#include <memory>

#include "platform/engine/EngineColorTween.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class GlobalScene : public platform::engine::EngineScene {
    PM_CLASS(GlobalScene)
public:
    /// Seconds of a backdrop colour fade.
    static constexpr double COLOR_FADE_TIME = 1.0;

    GlobalScene() = default;
    ~GlobalScene() override;

    /// Stretches the backdrop over the whole window around the centred logical screen.
    virtual void updateBackgroundSize() {}

    /// Sets the backdrop colour (0xRRGGBB): at once, or fading from the current colour over
    /// COLOR_FADE_TIME seconds on the engine's global tweener (so the fade runs whichever scene
    /// is current). A new call replaces a fade under way.
    void setBackgroundColor(std::uint32_t colour, bool atOnce = false);

    /// The backdrop colour now, 0xRRGGBB.
    std::uint32_t backgroundColor = 0;

private:
    std::shared_ptr<platform::engine::EngineColorTween> colorTween_;
};

}  // namespace scenes
