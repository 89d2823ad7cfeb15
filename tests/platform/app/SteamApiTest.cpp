/*
 * Tests for the Steam layer: how the game language is chosen from a request, the locale or the
 * environment, and how achievements are kept in an `achievements.local` file. The `SteamApiTest`
 * fixture gives each test its own empty folder and calls `SteamApi::init` on it before the test
 * runs. `AtomicFile::calls()` hooks let tests make rename or write fail, and `TearDown` restores
 * them. `tracesOf` captures the trace lines an init writes when it moves a damaged file aside as
 * `.unreadable-1`.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/LocaleImpl.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/app/SteamApi.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"

namespace fs = std::filesystem;
using platform::app::SteamApi;
using utils::integrations::IntegrationSteam;

namespace {

/// Sets (or with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before `setenv`, since a later `setenv` may
        // overwrite the buffer that `getenv` returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // Guards are destroyed in reverse order of declaration, so nested guards on one variable
    // unwind back to the value that was there first.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

std::string steamFileText(const fs::path& path) { return platform::core::FileAccess::readText(path.string()); }

/// The trace lines written while `run` runs.
std::vector<std::string> tracesOf(const std::function<void()>& run) {
    std::vector<std::string> traces;
    // `Restore` is declared after `traces`, so it is destroyed first: the sink that refers to
    // `traces` is cleared before `traces` goes away, and it is cleared even if `run` throws.
    struct Restore {
        ~Restore() { platform::core::TraceLog::setOutput({}); }
    } restore;
    platform::core::TraceLog::setOutput(
        [&](const platform::core::Value& message, const platform::core::TracePosition*) { traces.push_back(message.toText()); });
    run();
    return traces;
}

class SteamApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the process id and the test keeps parallel test processes and
        // separate tests from sharing a file.
        folder = fs::temp_directory_path() /
                 ("pm_steam_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a crashed earlier run left behind, so each test starts with no
        // achievements.
        fs::remove_all(folder);
        fs::create_directories(folder);
        SteamApi::init(1, folder.string());
    }
    void TearDown() override {
        // A test that fails while a hook is replaced would otherwise leave that hook in place for
        // the next test.
        platform::core::AtomicFile::resetCalls();
        // The `error_code` overload keeps a failed clean-up from throwing out of `TearDown`.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST(SteamApiLanguageTest, LanguageComesFromTheRequestOrTheLocale) {
    struct Case {
        std::string requested, locale, language;
    };
    // Only the language part of the locale counts ("ru" equals "ru_RU.UTF-8"), zh_TW falls back to
    // english, and a non-empty request wins even when it names a language the locale mapping does
    // not know, such as "german".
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
        // With both set, LC_ALL decides, so the result is schinese and not russian.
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
    // Only english, russian and schinese change the preferred tag; german leaves whatever was
    // there, shown with two different starting values.
    const std::vector<Case> cases = {
        {"english", "ru-RU", "en-US"},
        {"russian", "en-US", "ru-RU"},
        {"schinese", "en-US", "zh-CN"},
        {"german", "en-US", "en-US"},
        {"german", "ru-RU", "ru-RU"},
    };
    // `prefferLanguage` is static state shared with other tests, so it is restored afterwards.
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

    // Re-init reads the file back: progress 3 of 10 is kept but does not count as achieved.
    SteamApi::init(1, folder.string());
    EXPECT_TRUE(SteamApi::getAchievement("first"));
    EXPECT_FALSE(SteamApi::getAchievement("collector"));
    EXPECT_EQ(SteamApi::achievementProgress("collector"), 3);
    EXPECT_FALSE(SteamApi::getAchievement("other"));
}

// A file that does not read whole (cut by a full disk, random bytes, another value, nothing, or
// no file at all) goes aside byte for byte with a trace before anything is written; the next
// achievement then starts a new file beside it.
TEST_F(SteamApiTest, ADamagedFileIsKeptAsideWholeAndNeverWrittenOver) {
    ASSERT_TRUE(SteamApi::setAchievement("first"));
    const std::string good = steamFileText(folder / "achievements.local");
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The random-bytes string is built with an explicit length of 10, because its embedded zero
    // byte would end a C string early.
    const std::vector<Case> cases = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"random bytes", std::string("\x9c\x00\xffoy5:\x01\x80g", 10)},
        {"another value", "i5"},
        {"empty", ""},
        // Reads, but holds a date with no time that no write can put back: every later medal
        // would be lost at its write.
        {"a value that cannot be written back", "oy5:firstoy8:achievedty4:whenv1e400gg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case makes the aside name always come out as `-1`.
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform::core::FileAccess::writeText((folder / "achievements.local").string(), c.bytes);
        const std::vector<std::string> traces = tracesOf([&] { SteamApi::init(1, folder.string()); });
        const fs::path aside = folder / "achievements.local.unreadable-1";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(steamFileText(aside), c.bytes);
        EXPECT_FALSE(fs::exists(folder / "achievements.local"));
        // Exactly two traces are expected: one naming the unreadable file, then the line that
        // reports where it went.
        ASSERT_EQ(traces.size(), 2u);
        EXPECT_NE(traces[0].find("achievements.local"), std::string::npos) << traces[0];
        EXPECT_EQ(traces[1], "Kept " + (folder / "achievements.local").string() + " aside as " + aside.string());
        EXPECT_TRUE(SteamApi::storeDamaged());
        EXPECT_FALSE(SteamApi::getAchievement("first"));

        // The new file starts empty beside the kept copy, which stays byte for byte the same.
        EXPECT_TRUE(SteamApi::setAchievement("second"));
        EXPECT_EQ(steamFileText(aside), c.bytes);
        SteamApi::init(1, folder.string());
        EXPECT_FALSE(SteamApi::storeDamaged());
        EXPECT_TRUE(SteamApi::getAchievement("second"));
    }

    // A folder in the file's place goes aside too.
    fs::remove_all(folder);
    fs::create_directories(folder / "achievements.local");
    SteamApi::init(1, folder.string());
    EXPECT_TRUE(fs::is_directory(folder / "achievements.local.unreadable-1"));
    EXPECT_TRUE(SteamApi::setAchievement("third"));
}

// While a damaged file cannot be moved out of the way, nothing is written over it; once it can,
// the achievements set in the meantime are written.
TEST_F(SteamApiTest, ADamagedFileThatCannotBeMovedIsLeftAsItIs) {
    using platform::core::AtomicFile;
    const std::string path = (folder / "achievements.local").string();
    platform::core::FileAccess::writeText(path, "oy5:first");
    // The comma expression sets `errno` to EACCES and returns -1, so every rename fails and the
    // damaged file cannot be moved aside.
    AtomicFile::calls().rename = [](const char*, const char*) { return errno = EACCES, -1; };
    SteamApi::init(1, folder.string());
    // The write is refused, yet the achievement stays in memory for this run.
    EXPECT_FALSE(SteamApi::setAchievement("first"));
    EXPECT_TRUE(SteamApi::getAchievement("first")) << "kept for this run";
    EXPECT_FALSE(SteamApi::indicateAchievementProgress("other", 1, 2));
    AtomicFile::resetCalls();
    EXPECT_EQ(steamFileText(path), "oy5:first");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // With rename working again, the next write first moves the damaged file aside and then
    // writes. The later re-init shows that "first", set while writes were refused, was kept as
    // well.
    EXPECT_TRUE(SteamApi::indicateAchievementProgress("other", 1, 2));
    EXPECT_EQ(steamFileText(folder / "achievements.local.unreadable-1"), "oy5:first");
    SteamApi::init(1, folder.string());
    EXPECT_TRUE(SteamApi::getAchievement("first"));
    EXPECT_EQ(SteamApi::achievementProgress("other"), 1);
}

// A write goes through a temporary file: one that fails leaves the old file, and a temporary
// left by an interrupted write is removed at the next start.
TEST_F(SteamApiTest, WritesGoThroughATemporaryFile) {
    using platform::core::AtomicFile;
    const std::string path = (folder / "achievements.local").string();
    ASSERT_TRUE(SteamApi::setAchievement("first"));
    const std::string before = steamFileText(path);
    // Every write fails with ENOSPC: the set reports failure, the previous bytes remain and no
    // `.tmp` is left.
    AtomicFile::calls().write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; };
    EXPECT_FALSE(SteamApi::setAchievement("second"));
    AtomicFile::resetCalls();
    EXPECT_EQ(steamFileText(path), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A temporary left by an interrupted write; init removes it without treating the store as
    // damaged.
    platform::core::FileAccess::writeText(path + ".tmp", "oy5:sec");
    SteamApi::init(1, folder.string());
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(steamFileText(path), before);
    EXPECT_TRUE(SteamApi::getAchievement("first"));
    EXPECT_FALSE(SteamApi::storeDamaged());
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
    // A frame step after recording progress on "b" leaves "a" still achieved.
    SteamApi::onEnterFrame();
    EXPECT_TRUE(IntegrationSteam::hasAchievement("a"));
}

}  // namespace
