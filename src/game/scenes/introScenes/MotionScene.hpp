#pragma once
// A motion scene: a cutscene part that plays a small animated picture described in JSON, layered
// pictures that appear, move, fade and change over a timeline of seconds, under a cloud border,
// with an optional skip button. It ends itself when the timeline's length has run out.
//
// Description (tolerant JSON): {parts: [part...], offset: seconds (0), length: seconds,
// fast: true to play the next command at once at the end}. A part: {asset: picture name,
// init: {property: value}, motion: [step...]}. A step: {start: timeline seconds (0),
// end: duration in seconds (0 = instant), init: {...}, finish: {...}, property: target...}.
// Properties are set on the part's picture by name. The timeline starts at "offset": steps
// already over are applied at once, steps under way start part-way through.

#include <memory>
#include <string>

#include "game/gui/components/ComposedButton.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/scenes/introScenes/ICutscene.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes::introScenes {

class MotionScene : public platform::core::Object, public ICutscene {
    PM_CLASS(MotionScene)
public:
    static constexpr const char* BORDER = "assets/intro/clouds_border.png";
    /// Where the skip button's text stands relative to the button's point: three pixels up.
    static constexpr int SKIP_TEXT_Y = -3;

    /// Reads the description at the asset path and makes every part's picture. core::Error
    /// naming the file when the description has no list of parts, a part names no picture, or
    /// "length" is not a number.
    explicit MotionScene(const std::string& path);

    void init(CutsceneMenu& menu, const platform::core::Value& args) override;
    void show() override;
    void hide() override;
    /// The end of the timeline: the next command at once ("fast"), or a fade to it.
    void finish();

    /// Sets each field of values as a property of the part's picture.
    void applyMotion(const platform::core::Value& part, const platform::core::Value& values);
    /// A linear tween of the part's picture towards values over duration, one-shot, on disp;
    /// onEnd runs when it ends. Started.
    std::shared_ptr<platform::engine::EngineTween> createMotion(const platform::core::Value& part,
                                                                const platform::core::Value& values,
                                                                platform::engine::EngineTween::Listener onEnd,
                                                                double duration);
    /// Applies init (when present), then creates the motion.
    std::shared_ptr<platform::engine::EngineTween> startMotion(const platform::core::Value& part,
                                                               const platform::core::Value& init,
                                                               const platform::core::Value& values,
                                                               platform::engine::EngineTween::Listener onEnd,
                                                               double duration);

    /// The "#SKIP_CUTSCENE" text button on the bottom line of the screen.
    static std::shared_ptr<gui::components::ComposedButton> makeSkipButton();
    /// Adds a part's skip button to the player's scene and gives it the focus alone: the focus
    /// controller is cleared, nothing may lose the focus, and with `autochange` the controller
    /// may also change between keyboard and mouse by itself. Map cutscenes use it too.
    static void showSkipButton(CutsceneMenu& owner, const std::shared_ptr<platform::engine::EngineEntity>& skipEnt,
                               gui::components::ComposedButton& skip, bool autochange);
    /// Takes the skip button out of the player's scene and clears the focus controller.
    static void hideSkipButton(CutsceneMenu& owner, const std::shared_ptr<platform::engine::EngineEntity>& skipEnt);

    platform::core::Value desc;
    CutsceneMenu* owner = nullptr;
    std::shared_ptr<platform::engine::EngineEntity> disp;
    double start = 0;
    std::shared_ptr<gui::components::ComposedButton> skip;
    std::shared_ptr<platform::engine::EngineEntity> skipEnt;

private:
    std::string path_;
};

}  // namespace scenes::introScenes
