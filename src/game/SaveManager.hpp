#pragma once
// The save orchestration: the save record in the store, applying the saved settings at boot,
// resuming the saved game (or starting a new one with the intro) when the boot ends, and wiping
// the progress for a new game.
//
// Save record (the store's `data` object):
//   "version"       54; a record of any other version is not used
//   "settings"      the settings record (scenes::OptionsMenu)
//   "achievements"  the achievements record (scenes::AchievementsMenu)
//   "localStates"   save name -> room save (byte buffer) of the rooms' own objects
//   "globalStates"  save name -> room save of the objects kept across rooms
//   "map"           the name of the room the game scene has loaded
//   "reset"         the game scene's own room save: the hero, then the singleton saver with
//                   the progress block

#include <memory>

#include "game/utils/CustomSharedObject.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TextKeyMap.hpp"

namespace scenes {
class CutsceneMenu;
}

class SaveManager : public platform::core::Object {
    PM_CLASS(SaveManager)
public:
    /// The version of the save record this program writes and reads.
    static constexpr int VERSION = 54;

    /// The open save store; null until the boot step "Integration" opens it.
    static inline std::shared_ptr<utils::CustomSharedObject> so;

    /// Room saves of the rooms' own objects, by save name; each value is a byte buffer (a Value
    /// holding std::shared_ptr<platform::core::ByteBuffer>). Written by utils::SaveState.
    static inline std::shared_ptr<platform::core::TextKeyMap> localStates =
        std::make_shared<platform::core::TextKeyMap>();
    /// Room saves of the objects kept across rooms, by save name; values as in localStates.
    static inline std::shared_ptr<platform::core::TextKeyMap> globalStates =
        std::make_shared<platform::core::TextKeyMap>();
    /// True while a room save restores entities (room transits do nothing meanwhile).
    static inline bool loadSequence = false;
    /// A room has been loaded since the last `load`: play has begun. Until then (the intro of a
    /// first start or of a new game) a save writes no progress, so the next start plays the intro.
    static inline bool roomEntered = false;
    /// The player was told that saving failed; cleared by the next save that succeeds, so the
    /// notice comes at most once per run of failures.
    static inline bool saveFailureShown = false;
    /// The store held a save this program could not use (unreadable, of another version, or a
    /// backup that a new game passes over): its files were kept aside, and `load` tells the
    /// player once.
    static inline bool unusableSaveKept = false;

    /// Builds the save record into the store and flushes it. The two objects of room saves are
    /// written afresh from the maps, so a room state dropped during play stays dropped. Before
    /// any room has been entered the record holds only "version", "settings" and
    /// "achievements". Nothing without a store. A flush that fails is traced
    /// and shown to the player once until a save succeeds again; play goes on with the old save.
    static void save();
    /// During the boot: applies the saved settings when the store holds a record of this version
    /// with settings, else the defaults (the window mode). A record it cannot use (another
    /// version, no settings) has its files kept aside before anything is written.
    static void loadSettings();
    /// At the end of the boot, on the main thread, with the in-game scene current: with a record
    /// of this version with settings, restores the achievement counters and every room's saved
    /// states; with room saves it resumes in the saved room (the entry room when that room no
    /// longer exists), restoring the game scene's own save first. A room save cut short drops that
    /// room's states and the game scene's own save and loads the room fresh. Otherwise the intro
    /// plays and the game starts in the entry room after it.
    static void load();
    /// A new game: the music stopped, the progress dropped from the store (settings and
    /// achievements stay), the progress statics, the rooms, the inventory and the diary reset,
    /// the hero reset and freed; then load, which plays the intro.
    static void resetProgress();
    /// Starts play in the entry room ("entryPoint" of the global configuration), without the
    /// title menu.
    static void bootGame();
    /// The intro cutscene, returning to the game scene.
    static std::shared_ptr<scenes::CutsceneMenu> showIntro();
};
