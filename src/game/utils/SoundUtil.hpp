#pragma once
// The sound front end of the game: music tracks by name (one active at a time, handed to its
// MusicHandler), sound effects by name (one cached engine sound per name, or a registered pool
// of variants with a cap on the variants playing at once, a replay timeout and a random or
// in-order choice), ambient loops whose volume follows the hero's distance, the mutes and the
// four sound settings, and the per-frame audio update. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/utils/Ambient.hpp"
#include "game/utils/SfxCache.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace platform::engine {
class EngineSound;
}

namespace utils {

namespace system {
class MusicHandler;
}

class SoundUtil : public platform::core::Object {
    PM_CLASS(SoundUtil)
public:
    // The sound settings (saved with the settings record).
    static inline bool musicMuted = false;
    static inline bool sfxMuted = false;
    static inline double music = 1.0;
    static inline double sfx = 1.0;

    /// The running ambient loops, in the order added.
    static inline std::vector<std::shared_ptr<Ambient>> ambients;
    /// The name of the current music track; none while the music is off.
    static inline std::optional<std::string> activeMusic;
    static inline std::shared_ptr<system::MusicHandler> activeMusicHandler;
    /// Music name to the path of its file without ".ogg" (texts); filled by the boot step "Music".
    static inline platform::core::TextKeyMap musicList;
    /// The registered effect pools, by name.
    static inline std::unordered_map<std::string, std::shared_ptr<SfxCache>> sfxCache;
    /// The engine sound of each effect name made by cachedSfx, kept for the whole run.
    static inline std::unordered_map<std::string, std::shared_ptr<platform::engine::EngineSound>> sfxCache2;

    // Music.
    /// Switches the music to the named track: "off" fades the current one out; an unknown name,
    /// or the current track without `immediate`, changes nothing. `immediate` starts the track
    /// from its beginning at full volume, otherwise it fades in (or turns its fade-out back).
    /// A track that cannot be opened is said in the trace and stays silent.
    static void playMusic(const std::string& name, bool immediate = false);
    /// Stops the current track (at once, or with a fade-out).
    static void stopMusic(bool immediate = true);
    /// Plays a track at once for one pass, then goes back to the room's track.
    static void playOnce(const std::string& name);
    /// Plays the active room's track again.
    static void restoreMusic();
    /// Toggle the mutes, setting the engine volume of the sound type.
    static void muteMusic();
    static void muteSfx();

    // Effects.
    /// Creates a pool of variants (effect names); a name registered before keeps its first pool.
    static void registerSfx(const std::string& name, const std::vector<std::string>& variants, int mode = 0,
                            int limitAtOnce = 1, bool prioritize = false, double playTimeout = 0.0);
    /// Plays one variant of the pool once, or the cached effect of a name that is no pool.
    static void playSfx(const std::string& name);
    /// Loops one variant of the pool (pools only).
    static void loopSfx(const std::string& name);
    /// Stops every playing variant of the pool, newest first (pools only).
    static void stopSfx(const std::string& name);
    /// The one engine sound of the effect name (Util::sfx), made on first use and shared by
    /// every caller afterwards.
    static std::shared_ptr<platform::engine::EngineSound> cachedSfx(const std::string& name);

    // Ambient loops.
    /// Loops the sound with its volume following the hero's distance from the cell; range in cells.
    static void addAmbient(const std::shared_ptr<platform::engine::EngineSound>& sound, double range, int gridX,
                           int gridY);
    /// Stops and forgets every ambient loop.
    static void clearAmbients();

    /// The per-frame audio update: ambient volumes, then the music streams, then the ends of
    /// effects. Called by the frame after the boot, before the engine update.
    static void update();

    // Internal steps, open to tests.
    /// The variant the pool gives now, or null.
    static std::shared_ptr<platform::engine::EngineSound> selectSfx(SfxCache& pool);
    /// Completion callback of pooled variants.
    static void onSfxFinish(platform::engine::EngineSound& sound);
    static void updateAmbient(Ambient& ambient);
    /// The volume of an ambient loop of the range (pixels) at the distance (pixels).
    static double ambientVolume(double distance, double range);
    /// The volume of the ambient loop for a hero entity at (heroX, heroY): the distance is taken
    /// from the middle of the hero's 16-pixel cell.
    static double ambientVolumeFor(const Ambient& ambient, double heroX, double heroY);

    /// Back to the state at program start, closing every music stream (tests).
    static void reset();
};

}  // namespace utils
