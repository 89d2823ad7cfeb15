#pragma once
// The settings screen and the settings record. The record is the object the save record keeps
// under "settings"; its fields, in writing order:
//   "sfxMute", "sfx", "musicMute", "music"   SoundUtil's switches and volumes
//   "captionsEnabled"                         captions under focused buttons (Hint)
//   "showHints"                               readable scrolls show their hint (Scroll)
//   "zoomLevel"                               OptionsMenu::zoomLevel, 0 = automatic
//   "fullscreen"                              the window's state when written
//   "controls"                                every input group: name -> list of key codes
//   "minimalUI"                               OptionsMenu::minimalUI
//   "locale"                                  the loaded locale code
// It is applied once, on the boot worker during the boot step "Integration", before the
// language loads and before any scene exists.
// Minimal: the screen itself is not here yet: `load` (the screen's refresh after a save record is
// read) and `updateZoom` do nothing.

#include <memory>

#include "platform/core/Value.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class OptionsMenu : public platform::engine::EngineScene {
    PM_CLASS(OptionsMenu)
public:
    OptionsMenu() = default;

    /// 0: the automatic zoom; otherwise the whole-number zoom chosen in the settings.
    static inline int zoomLevel = 0;
    /// The HUD shows its reduced button set.
    static inline bool minimalUI = true;
    /// The settings screen, null until it is made.
    static inline std::shared_ptr<OptionsMenu> i;

    /// The statics at their values at program start.
    static void boot();

    /// Writes the eleven fields of the settings record into `record` (an anonymous object).
    static void save(const platform::core::Value& record);
    /// Applies a settings record: volumes and switches, the window mode (full screen when the
    /// record says so and "-windowed" is not given, or whenever "-fullscreen" is given), the zoom,
    /// the key bindings (the defaults again when the record has none) with "keyboardControls"
    /// rebuilt from them, the minimal HUD and, when the record names one, the preferred language.
    /// A missing Bool reads false, a missing number 0.
    static void loadSettings(const platform::core::Value& record);
    /// No settings record: full screen unless "-windowed" is given; nothing else changes.
    static void defaultSettings();
    /// Defines the input group "keyboardControls" as every key of every other group, group after
    /// group in the order of the input groups (duplicates kept), so it answers to any bound key.
    static void updateMapping();
    /// Refreshes the settings screen from a loaded record. Minimal: there is no screen yet.
    static void load(const platform::core::Value& record);

    /// Scroll hints; stands in while the scroll class is not part of the program (once it is,
    /// its own static is read and written).
    static inline bool showHintsFallback = true;
    /// The settings, from their owners (Hint.captionsEnabled, Scroll.showHints).
    static bool captionsEnabled();
    static void setCaptionsEnabled(bool on);
    static bool showHints();
    static void setShowHints(bool on);

    /// Refreshes the zoom button's text after a resize.
    virtual void updateZoom() {}
};

}  // namespace scenes
