#pragma once
// The services of other subsystems that the title menu, the conversation box and the HUD call,
// gathered in one place so that tests can watch them and so that each call site stays plain.
// Every member has a default that goes to the real service; a test may replace any of them and
// `boot` puts the defaults back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::engine {
class EngineSound;
}

namespace gui {

class GuiServices {
public:
    /// Plays an effect by name once (the sound front end's playSfx).
    static inline std::function<void(const std::string&)> playSfx;
    /// Plays the one cached sound of an effect name.
    static inline std::function<void(const std::string&)> playCachedSfx;
    /// Registers a pool of effect variants under a name.
    static inline std::function<void(const std::string&, const std::vector<std::string>&)> registerSfx;
    /// Starts looping a pool by name.
    static inline std::function<void(const std::string&)> loopSfx;
    /// Stops a pool by name.
    static inline std::function<void(const std::string&)> stopSfx;
    /// Plays a given engine sound (a recorded voice line).
    static inline std::function<void(const std::shared_ptr<platform::engine::EngineSound>&)> playSound;
    /// Stops a given engine sound.
    static inline std::function<void(const std::shared_ptr<platform::engine::EngineSound>&)> stopSound;
    /// Whether a given engine sound is playing.
    static inline std::function<bool(const std::shared_ptr<platform::engine::EngineSound>&)> isPlaying;
    /// The minimal-HUD setting of the settings record.
    static inline std::function<bool()> minimalUI;
    /// Unlocks a diary entry by name (with its notice and save).
    static inline std::function<void(const std::string&)> unlockDiary;
    /// Wipes the progress and starts a new game.
    static inline std::function<void()> resetProgress;

    /// Puts every default back.
    static void boot();
};

}  // namespace gui
