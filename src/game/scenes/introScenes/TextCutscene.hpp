#pragma once
// The text pages of a cutscene: a full-screen background picture with one localised,
// word-wrapped text in the middle (with a one-pixel shadow), optionally an icon above it and
// optionally the Back and Next buttons. A page fades in over 1.0 s, stays for its reading time
// (the script's delay, or one that follows from the text's length), fades out over 1.0 s and
// asks the player for the next command. One per player, reused for every page; it adds and
// removes its entities on the player's scene.

#include <memory>
#include <optional>
#include <string>

#include "game/gui/components/ComposedButton.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes {
class CutsceneMenu;
}

namespace scenes::introScenes {

class TextCutscene : public platform::core::Object {
    PM_CLASS(TextCutscene)
public:
    static constexpr const char* BACKGROUND = "assets/intro/bg.png";
    /// Seconds of the text's fade in and out.
    static constexpr double FADE_TIME = 1.0;
    /// The shortest reading time, seconds.
    static constexpr double MIN_READING_TIME = 1.5;

    explicit TextCutscene(CutsceneMenu& owner);

    /// Shows a page: `text` is a locale key (context "auto"); a delay of 0 reads the time from
    /// the text; a fast page shows at once; skipText shows the buttons.
    void show(const std::string& text, const std::optional<std::string>& icon, const std::string& font, double delay,
              bool fast, bool skipText);
    /// Removes the page from the player and cleans up.
    void hide();
    /// Stops the page's timer and fades and takes its icon off the page.
    void cleanup();
    void nextClick();
    void prevClick();
    void onDialogAnimated(platform::engine::EngineTween& tween);
    void onAutoskip(platform::engine::EngineTween& tween);

    /// The reading time of a wrapped text: one second per 160/60 words (split at single
    /// spaces), or for "zh-CN" per 160/15 bytes; at least MIN_READING_TIME.
    static double readingTime(const std::string& wrapped, const std::string& locale);

    CutsceneMenu& owner;
    std::shared_ptr<render::ExtStamp> bg;
    std::shared_ptr<render::BlitText> dialog;
    std::shared_ptr<render::BlitText> dialogShadow;
    std::shared_ptr<gui::components::ComposedButton> next;
    std::shared_ptr<gui::components::ComposedButton> prev;
    std::shared_ptr<platform::engine::EngineEntity> buttons;
    std::shared_ptr<platform::engine::EngineEntity> main;
    std::shared_ptr<render::ExtGraphiclist> mainList;
    std::shared_ptr<motions::AlphaTween> dialogAlpha;
    std::shared_ptr<motions::AlphaTween> dialogShadowAlpha;
    std::shared_ptr<render::SizedGraphic> icon;
    std::shared_ptr<motions::AlphaTween> iconAlpha;
    std::shared_ptr<platform::engine::EngineAlarm> timer;
    bool fastMode = false;
};

}  // namespace scenes::introScenes
