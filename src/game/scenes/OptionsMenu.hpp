#pragma once
// The settings screen: two columns of rows for the effects and music volumes, captions, hints,
// full screen, the minimal HUD, the key bindings, the language and the window zoom, two link
// buttons and the back button, under the shared tab bar. Every change takes effect at once; the
// whole save record is written when the screen is left.
//
// Left and right on the effects, music and zoom rows change their value instead of moving the
// focus. The zoom row shows the fixed zoom, or "#ZOOM_AUTO" with the automatic zoom in it.
// Minimal: the sound mutes and the engine's per-type volumes, the HUD's own refresh after the
// minimal-HUD switch, the scroll class's hint switch and the save on leaving belong to parts that
// are not here yet: the screen keeps SoundUtil's switches and volumes, `showHintsFallback`, and
// leaves the save to `saveHook` (nothing when unset).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/gui/components/ComposedToggleButton.hpp"
#include "game/gui/components/VolumeBar.hpp"
#include "game/render/Align.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/MenuScene.hpp"
#include "platform/core/Value.hpp"
#include "platform/engine/EngineSound.hpp"

namespace scenes {

class OptionsMenu : public MenuScene {
    PM_CLASS(OptionsMenu)
public:
    static constexpr const char* FIRST_LINK = "https://example.org/pellmoor/news";
    static constexpr const char* SECOND_LINK = "https://example.org/pellmoor/community";

    /// Builds the screen; the boot step sets OptionsMenu::i to it.
    OptionsMenu();

    /// 0: the automatic zoom; otherwise the whole-number zoom chosen in the settings.
    static inline int zoomLevel = 0;
    /// The HUD shows its reduced button set.
    static inline bool minimalUI = true;
    /// Scroll hints are shown.
    static inline bool showHintsFallback = true;
    /// The settings screen, null until it is made.
    static inline std::shared_ptr<OptionsMenu> i;
    /// Writes the save record; queued once when the screen is left.
    static inline std::function<void()> saveHook;

    /// Refreshes the widgets from the current settings after a save record was loaded; changes
    /// no setting (toggles shown without their events).
    static void load(const platform::core::Value& record);

    void begin() override;
    void end() override;
    void update() override;

    std::shared_ptr<gui::components::ComposedButton> makeButton(const std::string& text, int x, int y,
                                                                int width = 90,
                                                                render::Align align = render::Align::Center);
    std::shared_ptr<gui::components::ComposedToggleButton> makeToggleButton(const std::string& text, int x, int y,
                                                                            int width = 104);

    /// The zoom row's value: the fixed zoom, or "#ZOOM_AUTO" with the screen's scale.
    std::string getZoomLevel() const;
    void increaseZoom();
    void decreaseZoom();
    /// Re-reads both zoom texts (also after every window resize).
    virtual void updateZoom();
    /// The window takes the zoom of the picture shown now.
    void checkFullscreenZoom();
    /// The bars show the volumes, 0 for a muted sound.
    void updateVolumeBars();

    void onVolumeClick();
    void onMusicClick();
    void onSFXChange(double value);
    void onMusicChange(double value);
    void onCaptionsToggle(bool on);
    void onHintsToggle(bool on);
    void onFullscreenClick(bool on);
    void onMinimalGuiToggle(bool on);
    void onControlsClick();
    void onLocaleClick();
    void onZoomClick();
    void onFacebookClick();
    void onTwitterClick();

    std::shared_ptr<gui::components::ComposedToggleButton> captions, hints, fullscreen, minimalGui;
    std::shared_ptr<gui::components::ComposedButton> zoom, musicButton, sfxButton;
    std::shared_ptr<gui::components::VolumeBar> musicBar, sfxBar;
    std::shared_ptr<gui::MenuBar> menuBar;
    std::shared_ptr<platform::engine::EngineSound> sfxSample;
    std::vector<std::shared_ptr<gui::components::ButtonComponent>> buttons;

private:
    /// Runs saveHook; one queued call per frame however often the screen is left.
    static void saveRecord();
    /// The zoom row's two texts.
    std::shared_ptr<render::BlitText> zoomIdle_, zoomHover_;
    /// The largest zoom at which the picture fits the window's display.
    static int maxZoom();
    static int currentScale();
    static void setWindowZoom(int level);
};

}  // namespace scenes
