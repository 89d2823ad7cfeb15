#pragma once
// Between the game and the store client: connects it during boot, pumps it once per frame,
// takes the preferred language from the client's game language and answers the achievements
// owner with the client's achievement state.

#include <string>

#include "platform/core/ClassMacro.hpp"
#include "platform/core/Object.hpp"
#include "platform/display/NamedEvent.hpp"

namespace utils::integrations {

/// Its operations are statics; the class is an Object only so that it is reachable by name.
class IntegrationSteam : public platform::core::Object {
    PM_CLASS(IntegrationSteam)

public:
    /// The store's application id given to the client.
    static constexpr unsigned APP_ID = 1'000'000;

    /// Connects the client; false (after the trace "Steam initialization fail") when it is not
    /// active. Otherwise pumps it on every "enterFrame" of the stage from now on, sets
    /// LocaleImpl::prefferLanguage from the client's language and traces "Steam initialized".
    static bool init();
    /// The locale id for a client language ("english" -> "en-US", "russian" -> "ru-RU",
    /// "schinese" -> "zh-CN"), or `current` for any other language.
    static std::string preferredLanguage(const std::string& clientLanguage, const std::string& current);

    static bool hasAchievement(const std::string& id);
    /// True at once when the client reports it achieved; otherwise the client's answer to
    /// setting it.
    static bool unlockAchievement(const std::string& id);
    static void progressAchievement(const std::string& id, int current, int maximum);
    /// True when the client found its store of achievements damaged at start: the achieved
    /// flags it answers may be missing some that were earned.
    static bool achievementsLost();

    /// The per-frame listener.
    static void updateSteam(platform::display::NamedEvent& event);
};

}  // namespace utils::integrations
