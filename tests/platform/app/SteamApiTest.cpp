#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/LocaleImpl.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/app/SteamApi.hpp"
#include "platform/core/FileAccess.hpp"

namespace fs = std::filesystem;
using platform::app::SteamApi;
using utils::integrations::IntegrationSteam;

namespace {

/// Sets (or with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SteamApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("pm_steam_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        SteamApi::init(1, folder.string());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST(SteamApiLanguageTest, LanguageComesFromTheRequestOrTheLocale) {
    struct Case {
        std::string requested, locale, language;
    };
    const std::vector<Case> cases = {
        {"", "ru_RU.UTF-8", "russian"}, {"", "ru", "russian"},         {"", "zh_CN.UTF-8", "schinese"},
        {"", "zh_TW.UTF-8", "english"}, {"", "de_DE.UTF-8", "english"}, {"", "", "english"},
        {"", "C", "english"},           {"schinese", "ru_RU", "schinese"}, {"german", "", "german"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteamApi::languageFor(c.requested, c.locale), c.language) << c.requested << "|" << c.locale;
}

TEST(SteamApiLanguageTest, TheEnvironmentIsRead) {
    {
        ScopedEnv request("PELLMOOR_STEAM_LANGUAGE", std::nullopt);
        ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
        ScopedEnv lang("LANG", "ru_RU.UTF-8");
        EXPECT_EQ(SteamApi::getCurrentGameLanguage(), "schinese") << "LC_ALL before LANG";
    }
    {
        ScopedEnv request("PELLMOOR_STEAM_LANGUAGE", std::nullopt);
        ScopedEnv all("LC_ALL", std::nullopt);
        ScopedEnv lang("LANG", "ru_RU.UTF-8");
        EXPECT_EQ(SteamApi::getCurrentGameLanguage(), "russian");
    }
    {
        ScopedEnv request("PELLMOOR_STEAM_LANGUAGE", "english");
        ScopedEnv lang("LANG", "ru_RU.UTF-8");
        EXPECT_EQ(SteamApi::getCurrentGameLanguage(), "english");
    }
}

TEST(SteamApiLanguageTest, InitSetsThePreferredLanguage) {
    struct Case {
        std::string language, before, after;
    };
    const std::vector<Case> cases = {
        {"english", "ru-RU", "en-US"},
        {"russian", "en-US", "ru-RU"},
        {"schinese", "en-US", "zh-CN"},
        {"german", "en-US", "en-US"},
        {"german", "ru-RU", "ru-RU"},
    };
    const std::string saved = LocaleImpl::prefferLanguage;
    for (const auto& c : cases) {
        ScopedEnv request("PELLMOOR_STEAM_LANGUAGE", c.language);
        LocaleImpl::prefferLanguage = c.before;
        EXPECT_TRUE(IntegrationSteam::init()) << c.language;
        EXPECT_EQ(LocaleImpl::prefferLanguage, c.after) << c.language;
        EXPECT_TRUE(SteamApi::active());
    }
    LocaleImpl::prefferLanguage = saved;
}

TEST_F(SteamApiTest, AchievementsSurviveARestart) {
    EXPECT_FALSE(SteamApi::getAchievement("first"));
    EXPECT_TRUE(SteamApi::setAchievement("first"));
    EXPECT_TRUE(SteamApi::indicateAchievementProgress("collector", 3, 10));
    EXPECT_TRUE(fs::exists(folder / "achievements.local"));

    SteamApi::init(1, folder.string());
    EXPECT_TRUE(SteamApi::getAchievement("first"));
    EXPECT_FALSE(SteamApi::getAchievement("collector"));
    EXPECT_EQ(SteamApi::achievementProgress("collector"), 3);
    EXPECT_FALSE(SteamApi::getAchievement("other"));
}

TEST_F(SteamApiTest, ABrokenFileStartsEmpty) {
    platform::core::FileAccess::writeText((folder / "achievements.local").string(), "oy5:first");
    SteamApi::init(1, folder.string());
    EXPECT_FALSE(SteamApi::getAchievement("first"));
    EXPECT_TRUE(SteamApi::setAchievement("first"));
    SteamApi::init(1, folder.string());
    EXPECT_TRUE(SteamApi::getAchievement("first"));
}

TEST_F(SteamApiTest, UnlockingAnAchievedOneDoesNotSetItAgain) {
    EXPECT_FALSE(IntegrationSteam::hasAchievement("a"));
    EXPECT_TRUE(IntegrationSteam::unlockAchievement("a"));
    EXPECT_TRUE(IntegrationSteam::hasAchievement("a"));
    // Setting would write the file again; an achieved one is answered without that.
    fs::remove(folder / "achievements.local");
    EXPECT_TRUE(IntegrationSteam::unlockAchievement("a"));
    EXPECT_FALSE(fs::exists(folder / "achievements.local"));

    IntegrationSteam::progressAchievement("b", 1, 4);
    EXPECT_EQ(SteamApi::achievementProgress("b"), 1);
    SteamApi::onEnterFrame();
    EXPECT_TRUE(IntegrationSteam::hasAchievement("a"));
}

}  // namespace
