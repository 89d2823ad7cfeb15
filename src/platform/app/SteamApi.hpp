#pragma once
// The store client, kept locally: it is always available, takes its game language from the
// system locale (or from PELLMOOR_STEAM_LANGUAGE when that names one) and keeps the achievement
// flags and progress in "achievements.local" beside the program, so they survive a restart.
// The file holds one anonymous object in the object-serialisation text format: per achievement
// id an object with "achieved" (bool), "current" and "maximum" (integers).
//
// The file stands in for a store that never loses an achievement. A file that is there but
// does not read whole is traced and moved aside byte for byte ("achievements.local.unreadable-1")
// before anything is written; while it cannot be moved nothing is written. Each write goes
// through a temporary file that is flushed and renamed over the old one; a temporary file left
// by an interrupted write is removed at init.

#include <cstdint>
#include <string>

namespace platform::app {

class SteamApi {
public:
    /// Connects for the application id and loads the stored achievements from the file in
    /// `folder` (empty: the program's folder). Always succeeds here.
    static void init(std::uint32_t appId, const std::string& folder = "");
    /// Whether init has connected.
    static bool active();

    /// The game language in lower case: "russian", "schinese" or "english".
    static std::string getCurrentGameLanguage();
    /// The language for these settings: `requested` when it is not empty, else from the locale
    /// text (LC_ALL, then LANG): "ru..." gives "russian", "zh_CN..." gives "schinese", anything
    /// else "english".
    static std::string languageFor(const std::string& requested, const std::string& locale);

    static bool getAchievement(const std::string& id);
    /// Marks the achievement achieved and stores it; false when it could not be stored.
    static bool setAchievement(const std::string& id);
    /// Records the shown progress of the achievement; false when it could not be stored.
    static bool indicateAchievementProgress(const std::string& id, int current, int maximum);
    /// The last progress recorded for the achievement (0 when none).
    static int achievementProgress(const std::string& id);

    /// Runs the pending callbacks; there are none locally.
    static void onEnterFrame();

    /// True when init found the achievements file damaged: the achievements it held are not
    /// known here, and the game may give back those it has recorded itself.
    static bool storeDamaged();

    /// The path of the achievements file in use.
    static std::string storagePath();
};

}  // namespace platform::app
