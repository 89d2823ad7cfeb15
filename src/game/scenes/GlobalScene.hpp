#pragma once
// The backdrop scene shared by every screen: four bars of one colour that fill the window around
// the logical screen (256 x 160, scaled and centred), and the backdrop colour, set at once or
// faded over one second. It is never the engine's current scene: the current SceneWrapper
// forwards its frame steps to it, so its bars draw after, and over, the current scene.
//
// The colour fade belongs to the engine's global tweener, so it runs whatever scene is current;
// each of its steps also sets the window's background colour. The bars do not move with the
// camera (scroll factors 0), so a sliding camera cannot carry them into the picture.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/render/ExtImage.hpp"
#include "platform/engine/EngineColorTween.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class GlobalScene : public platform::engine::EngineScene {
    PM_CLASS(GlobalScene)
public:
    /// Seconds of a backdrop colour fade.
    static constexpr double COLOR_FADE_TIME = 1.0;
    /// Bar indexes in `backdrop`.
    enum Bar { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };

    /// The four bars in the screen colour (EngineScreen::color), one graphic entity on layer 0,
    /// the fader in the global tweener (not started), the bars fitted to the window. Needs
    /// ImageUtil::whiteReg.
    GlobalScene();
    ~GlobalScene() override;

    /// Remembers the colour in bgColor as given; with `immediate` the bars take it at once (a fade
    /// under way goes on, and the window background stays), otherwise the fader restarts from the
    /// colour bar 0 shows now (each channel rounded down) to the new one over COLOR_FADE_TIME,
    /// linearly. Bits above the low 24 are ignored for the bars.
    void setBackgroundColor(std::uint32_t color, bool immediate = false);
    /// The fader's step: the bars and the window background take its current colour.
    void updateBackdropColor(platform::engine::EngineTween& tween);
    /// A colour given by name (an Int, or a Float for one beyond 32 bits) as 0xAARRGGBB.
    static std::uint32_t colorOf(const platform::core::Value& value);
    /// Refits the bars to the window around the centred logical screen.
    virtual void updateBackgroundSize();

    /// The bars, by Bar index: each the white pixel stretched by its scale and tinted.
    std::vector<std::shared_ptr<render::ExtImage>> backdrop;
    std::shared_ptr<platform::engine::EngineColorTween> backdropFader;
    /// The colour last requested, exactly as given.
    std::uint32_t bgColor = 0;
};

}  // namespace scenes
