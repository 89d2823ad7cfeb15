/*
 * Registers IntegrationSteam's static operations by name and implements them over SteamApi. init
 * must run first: it starts the client with APP_ID, and only when the client is active does it
 * post the per-frame listener to the main thread and replace the preferred locale from the client
 * language. The achievement calls pass straight through to the client, with unlockAchievement
 * asking before setting.
 */
#include "game/utils/integrations/IntegrationSteam.hpp"

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/SteamApi.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/DisplayStage.hpp"

PM_REGISTER_CLASS(utils::integrations::IntegrationSteam, "utils.integrations.IntegrationSteam", platform::core::Object) {
    using T = utils::integrations::IntegrationSteam;
    using platform::core::Arguments;
    using platform::core::Value;
    c.staticMethod("init", [](const Arguments&) { return Value(T::init()); });
    // A missing id argument becomes an empty string; the progress values default to 0.
    c.staticMethod("hasAchievement", [](const Arguments& a) { return Value(T::hasAchievement(a.get<std::string>(0, ""))); });
    c.staticMethod("unlockAchievement",
                   [](const Arguments& a) { return Value(T::unlockAchievement(a.get<std::string>(0, ""))); });
    c.staticMethod("progressAchievement", [](const Arguments& a) {
        T::progressAchievement(a.get<std::string>(0, ""), a.get<int>(1, 0), a.get<int>(2, 0));
        return Value();
    });
}

namespace utils::integrations {

using platform::app::SteamApi;

bool IntegrationSteam::init() {
    SteamApi::init(APP_ID);
    if (!SteamApi::active()) {
        PM_TRACE("Steam initialization fail");
        return false;
    }
    // The stage belongs to the main thread: the listener is added there.
    platform::app::MainThread::post([] {
        // Nothing is attached when Main::stage is still null by the time the posted task runs.
        if (Main::stage)
            Main::stage->addEventListener(platform::display::DisplayStage::ENTER_FRAME, &IntegrationSteam::updateSteam);
    });
    const std::string language = SteamApi::getCurrentGameLanguage();
    // The current preference is passed as the fallback, so an unsupported client language keeps
    // it.
    LocaleImpl::prefferLanguage = preferredLanguage(language, LocaleImpl::prefferLanguage);
    PM_TRACE(language);
    PM_TRACE("Steam initialized");
    return true;
}

std::string IntegrationSteam::preferredLanguage(const std::string& clientLanguage, const std::string& current) {
    if (clientLanguage == "english") return "en-US";
    if (clientLanguage == "russian") return "ru-RU";
    if (clientLanguage == "schinese") return "zh-CN";
    return current;
}

bool IntegrationSteam::hasAchievement(const std::string& id) { return SteamApi::getAchievement(id); }

bool IntegrationSteam::unlockAchievement(const std::string& id) {
    // Asking first means an achievement already held returns true without a set request.
    if (SteamApi::getAchievement(id)) return true;
    return SteamApi::setAchievement(id);
}

void IntegrationSteam::progressAchievement(const std::string& id, int current, int maximum) {
    SteamApi::indicateAchievementProgress(id, current, maximum);
}

bool IntegrationSteam::achievementsLost() { return SteamApi::storeDamaged(); }

void IntegrationSteam::updateSteam(platform::display::NamedEvent&) { SteamApi::onEnterFrame(); }

}  // namespace utils::integrations
