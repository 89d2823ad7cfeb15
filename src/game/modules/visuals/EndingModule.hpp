#pragma once
// The closing screen of an ending, on an object of a room that an ending cutscene shows: after
// three seconds the congratulation line fades in, the second text types itself out (one
// character every second frame), the banner "THANKS FOR PLAYING!" slides in from the left,
// stays four seconds and slides out to the right, then "PRESS ANY BUTTON" blinks until any key,
// pad input or click, which hands control back to the cutscene (its next command). Input
// before the prompt is ignored; the prompt continues the cutscene once.
//
// Map-object properties: "gratz" (the congratulation line) and "fail" (the typed text; each
// backslash followed by "N" is a line break; a missing property types "null"). The text is
// typed by whole characters; an empty one brings the banner at once.
//
// Registered as "modules.visuals.EndingModule".

#include <memory>
#include <string>

#include "game/gui/components/SimpleBox.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/modules/Module.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/BlitText.hpp"

namespace modules::visuals {

class EndingModule : public Module {
    PM_CLASS(EndingModule)
public:
    static constexpr const char* DONE_TEXT = "THANKS FOR PLAYING!";
    static constexpr const char* SKIP_TEXT = "PRESS ANY BUTTON";
    /// Seconds of the wait before the congratulation line fades in.
    static constexpr double WAIT = 3.0;

    EndingModule() = default;
    ~EndingModule() override;

    void init() override;
    void loadProperties(const PropertyTable& properties) override;
    void update() override;
    void entityAdded() override;
    void entityRemoved() override;

    /// The prompt was answered: the modal layer goes and the cutscene showing the room moves on.
    void reset();
    void onDoneShown(platform::engine::EngineTween& tween);
    void onDoneHidden(platform::engine::EngineTween& tween);

    std::shared_ptr<render::BlitText> gratz;
    std::shared_ptr<render::BlitText> gratzShadow;
    std::shared_ptr<render::BlitText> youFailed;
    std::shared_ptr<render::BlitText> youFailedShadow;
    double pause = 0;
    std::shared_ptr<gui::shared::RainbowText> done;
    std::shared_ptr<gui::components::SimpleBox> doneButton;
    std::shared_ptr<gui::shared::RainbowText> skip;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<RenderModule> draw;
    bool guiActive = false;
    std::string text;
    /// Bytes of `text` typed so far.
    std::int32_t textCaret = 0;
    bool skipFrame = true;

private:
    /// Slides the banner in from the left edge.
    void showBanner();
    /// The scene the banner and the prompt were added to.
    platform::engine::EngineScene* shownIn_ = nullptr;
    bool bannerStarted_ = false;
};

}  // namespace modules::visuals
