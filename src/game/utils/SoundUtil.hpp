#pragma once
// The sound front end: music by name, effects, ambient loops, volumes.
// Minimal: the music list, the per-frame pump (which has no music streams or ambient loops to
// serve yet), the one cached engine sound per effect name, playing an effect by name (its cached
// sound) and the choice of the music track (remembered, not streamed); effect pools, ambient
// loops, volumes and mutes are not here yet. Until the audio layer lands an engine sound only
// names its file: its callers start it through SfxModule::playSound, which starts nothing by
// default.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/TextKeyMap.hpp"

namespace platform::engine {
class EngineSound;
}

namespace utils {

class SoundUtil {
public:
    /// Music name to the path of its sound file (texts); filled by the boot step "Music".
    static inline platform::core::TextKeyMap musicList;
    /// The engine sound of each effect name made by cachedSfx, kept for the whole run.
    static inline std::unordered_map<std::string, std::shared_ptr<platform::engine::EngineSound>> sfxCache2;

    /// The per-frame audio pump (music stream refills, ambient volumes); called by the frame
    /// after the boot, before the engine update.
    static void update();
    /// The one engine sound of the effect name (Util::sfx), made on first use and shared by
    /// every caller afterwards.
    static std::shared_ptr<platform::engine::EngineSound> cachedSfx(const std::string& name);
    /// Plays the effect of that name: its cached sound, at full volume.
    static void playSfx(const std::string& name);
    /// Switches the music to the named track of musicList; "off" stops it; an unknown name or the
    /// track already playing changes nothing.
    static void playMusic(const std::string& name, bool immediate = false);
    /// Stops and forgets every ambient loop. Minimal: there are no ambient loops yet.
    static void clearAmbients() {}

    /// The track playing, by name; none while the music is off.
    static inline std::optional<std::string> currentMusic;
    /// Stops the current track (at once, or with a fade-out). Minimal: forgets the track.
    static void stopMusic(bool immediate = true);
    /// Toggles the music mute. Minimal: only the switch; no engine volume is set yet.
    static void muteMusic();
    /// Music switched off; music and effects volumes (0 to 1).
    static inline bool musicMuted = false;
    /// Effects switched off.
    static inline bool sfxMuted = false;
    static inline double music = 1.0;
    static inline double sfx = 1.0;
};

}  // namespace utils
