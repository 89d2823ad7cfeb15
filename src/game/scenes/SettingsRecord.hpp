#pragma once
// The settings record: the object the save record keeps under "settings". Its fields, in
// writing order:
//   "sfxMute", "sfx", "musicMute", "music"   SoundUtil's switches and volumes
//   "captionsEnabled"                         captions under focused buttons (Hint)
//   "showHints"                               readable scrolls show their hint (Scroll)
//   "zoomLevel"                               the chosen zoom, 0 = automatic
//   "fullscreen"                              the window's state when written
//   "controls"                                every input group: name -> list of key codes
//   "minimalUI"                               the reduced HUD
//   "locale"                                  the loaded locale code
// The values live in statics of their owners; the zoom and the reduced HUD are kept here (the
// settings screen shows them as OptionsMenu::zoomLevel and OptionsMenu::minimalUI, and by name
// the operations below are those of "scenes.OptionsMenu"). The record is applied once, on the
// boot worker during the boot step "Integration", before the language loads and before any
// scene exists; it is written with every save of the save record, on the main thread.
//
// The settings are written when the settings screen ends (with the whole save record). A change
// made elsewhere, or one the window's closing cuts off before that screen ends, is marked, and the
// program's end writes the record once when a change is still unwritten.

#include <cstddef>

#include "platform/core/Value.hpp"

namespace scenes {

class SettingsRecord {
public:
    /// 0: the automatic zoom; otherwise the whole-number zoom chosen in the settings.
    static inline int zoomLevel = 0;
    /// The HUD shows its reduced button set.
    static inline bool minimalUI = true;
    /// A setting changed since the settings were last written into the save record.
    static inline bool unsaved = false;

    /// The two statics above at their values at program start.
    static void boot();
    /// Writes the eleven fields into `record` (an anonymous object).
    static void save(const platform::core::Value& record);
    /// Applies a settings record: volumes and switches (with the engine's per-type volumes), the
    /// window mode (full screen when the record says so and "-windowed" is not given, or whenever
    /// "-fullscreen" is given), the zoom, the key bindings (the defaults again when the record has
    /// none; every saved group is defined with its keys, an empty or damaged key list keeps the
    /// group's keys) with "keyboardControls" rebuilt from them, the reduced HUD and, when the
    /// record names one, the preferred language. A missing Bool reads false, a missing number 0.
    static void loadSettings(const platform::core::Value& record);
    /// No settings record: full screen unless "-windowed" is given; nothing else changes.
    static void defaultSettings();
    /// The player changed a setting: it is marked unwritten until the save record is next written.
    static void changed();
    /// The program ends: the save record is written when a setting changed since it was last
    /// written. Nothing before the save store is open.
    static void saveOnExit();

    /// The window takes the zoom setting (on the main thread): a fixed zoom larger than the
    /// display holds is held to what it holds; the automatic zoom leaves the window as it is.
    static void applyZoom();

    /// Defines the input group "keyboardControls" as every key of every other group, group after
    /// group in the order of the input groups (duplicates kept), so it answers to any bound key.
    static void updateMapping();
};

}  // namespace scenes
