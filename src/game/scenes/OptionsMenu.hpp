#pragma once
// The settings screen: two columns of rows for the effects and music volumes, captions, hints,
// full screen, the minimal HUD, the key bindings, the language and the window zoom, two link
// buttons and the back button, under the shared tab bar. Every change takes effect at once; the
// whole save record is written at the start of the frame after the screen is left. Left and right
// on the effects, music and zoom rows change their value instead of moving the focus. The zoom
// row shows the fixed zoom, or "#ZOOM_AUTO" with the automatic zoom in it, in the language shown.
// The settings themselves and the settings record are SettingsRecord's.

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
#include "game/scenes/SettingsRecord.hpp"
#include "platform/core/Value.hpp"
#include "platform/engine/EngineSound.hpp"

namespace scenes {

class OptionsMenu : public MenuScene {
    PM_CLASS(OptionsMenu)
public:
    static constexpr const char* FIRST_LINK = "https://example.org/pellmoor/news";
    static constexpr const char* SECOND_LINK = "https://example.org/pellmoor/community";
    /// The layer of the screen's background picture, below the rows and the tab bar.
    static constexpr int BACKGROUND_LAYER = 100;

    /// Builds the screen; the boot step "Scenes" keeps it in OptionsMenu::i.
    OptionsMenu();
    ~OptionsMenu() override;

    /// The settings the screen edits beside those of other classes (see SettingsRecord).
    static inline int& zoomLevel = SettingsRecord::zoomLevel;
    static inline bool& minimalUI = SettingsRecord::minimalUI;
    /// The settings screen, null until it is made.
    static inline std::shared_ptr<OptionsMenu> i;

    /// Refreshes the screen's widgets from the current settings after a save record was loaded
    /// (the full-screen toggle from the record); changes no setting, raises no toggle event.
    static void load(const platform::core::Value& record);

    // The screen.
    void begin() override;
    void end() override;
    void update() override;

    /// A text row; `marks` are drawn with the text in every state.
    std::shared_ptr<gui::components::ComposedButton> makeButton(const std::string& text, int x, int y,
                                                                int width = 90,
                                                                render::Align align = render::Align::Center,
                                                                const gui::components::ComposedButton::Set& marks = {});
    std::shared_ptr<gui::components::ComposedToggleButton> makeToggleButton(const std::string& text, int x, int y,
                                                                            int width = 104);

    /// The zoom row's value: the fixed zoom, or "#ZOOM_AUTO" with the screen's scale.
    std::string getZoomLevel() const;
    /// The zoom label: "#ZOOM_AUTO" with the current scale at zoom 0, the zoom level otherwise.
    static std::string zoomText();
    void increaseZoom();
    void decreaseZoom();
    /// Re-reads both zoom texts (also after every window resize).
    virtual void updateZoom();
    /// Back from full screen: the window takes the zoom of the picture shown now.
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
    /// The 14 selectables in linking order: effects row, music row, captions, hints, key
    /// bindings, full screen, minimal HUD, zoom, language, effects bar, music bar, the two links,
    /// the back button.
    std::vector<std::shared_ptr<gui::components::ButtonComponent>> buttons;

protected:
    /// A settings screen without its widgets, for stand-ins that only take the resize refresh
    /// (its operations on widgets do nothing).
    struct Unbuilt {};
    explicit OptionsMenu(Unbuilt) {}

public:
    /// The largest zoom at which the picture fits the window's display (its usable area; the
    /// whole display in full screen): the zoom row's upper limit.
    static int maxZoom();

private:
    /// The zoom row's two texts.
    std::shared_ptr<render::BlitText> zoomIdle_, zoomHover_;
    static int currentScale();
    static void setWindowZoom(int level);
};

}  // namespace scenes
