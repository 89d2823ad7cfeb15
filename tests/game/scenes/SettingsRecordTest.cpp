// The settings record: what it writes, what applying it changes (with the full-screen rule of
// the record and the command line), damaged and missing values, and the key-binding groups.
#include "game/scenes/SettingsRecord.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <thread>

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineSound.hpp"

namespace {

using platform::core::FieldAccess;
using platform::core::Value;
using platform::engine::EngineInput;
using platform::engine::EngineSound;
using gui::shared::Hint;
using modules::interactive::Scroll;
using scenes::SettingsRecord;
using utils::SoundUtil;

// Every test starts with no command-line flags, default settings and the default key bindings.
// apply() then loads a record the way the game does and runs the main-thread work it queues.
class SettingsRecordTest : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        make();
        // Cleared before resetSettings and bootControls, so no flag left by an earlier test is
        // seen while settings are reset.
        Main::args.clear();
        resetSettings();
        Boot::bootControls();
    }
    void TearDown() override {
        resetSettings();
        Main::args.clear();
        EngineInput::reset();
        // Restored because tests set other locales, and
        // TheRecordCarriesElevenFieldsInOrderAndEveryInputGroup expects "en-US" in the record.
        LocaleImpl::prefferLanguage = "en-US";
        MainFixture::TearDown();
    }
    static void resetSettings() {
        // The globals are reset before SettingsRecord::boot. The engine's sfx and music volumes
        // are then set back to 1.0 directly, so a test that reads the engine volume starts from a
        // known value.
        SoundUtil::sfxMuted = SoundUtil::musicMuted = false;
        SoundUtil::sfx = SoundUtil::music = 1.0;
        SettingsRecord::boot();
        Hint::captionsEnabled = true;
        Scroll::showHints = true;
        EngineSound::setVolume("sfx", 1.0);
        EngineSound::setVolume("music", 1.0);
    }
    void apply(const Value& record) {
        // loadSettings may queue part of its work on the main thread; draining at once makes the
        // volumes and window changes visible to the assertions that follow.
        SettingsRecord::loadSettings(record);
        platform::app::MainThread::drain();
    }
    static bool contains(const std::vector<int>& keys, int key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
};

TEST_F(SettingsRecordTest, TheRecordCarriesElevenFieldsInOrderAndEveryInputGroup) {
    SoundUtil::sfx = 0.25;
    SoundUtil::musicMuted = true;
    SettingsRecord::zoomLevel = 3;
    SettingsRecord::minimalUI = false;
    Scroll::showHints = false;
    window.full = true;
    Value record = Value::object();
    SettingsRecord::save(record);
    // Both the names and their order are checked. The values set above are non-default, so each
    // field below can be matched to its setting.
    EXPECT_EQ(FieldAccess::fields(record),
              (std::vector<std::string>{"sfxMute", "sfx", "musicMute", "music", "captionsEnabled", "showHints", "zoomLevel",
                                        "fullscreen", "controls", "minimalUI", "locale"}));
    EXPECT_EQ(record.get("sfx"), Value(0.25));
    // Stored as a float, not as an integer, even when the value is a whole number.
    EXPECT_TRUE(record.get("sfx").isFloat());
    EXPECT_EQ(record.get("musicMute"), Value(true));
    EXPECT_EQ(record.get("showHints"), Value(false));
    EXPECT_EQ(record.get("zoomLevel"), Value(3));
    EXPECT_EQ(record.get("fullscreen"), Value(true));
    EXPECT_EQ(record.get("minimalUI"), Value(false));
    EXPECT_EQ(record.get("locale"), Value("en-US"));
    std::vector<std::string> groups;
    for (const auto& [group, keys] : EngineInput::groups()) groups.push_back(group);
    // The controls object has one field per input group, in the order EngineInput::groups() lists
    // them.
    EXPECT_EQ(FieldAccess::fields(record.get("controls")), groups);
    EXPECT_TRUE(record.get("controls").has("keyboardControls"));
    EXPECT_EQ(record.get("controls").get("jump").size(), EngineInput::keysOf("jump").size());
}

TEST_F(SettingsRecordTest, ARecordWrittenAndAppliedGivesTheSameSettings) {
    SoundUtil::sfx = 0.5;
    SoundUtil::music = 0.75;
    SoundUtil::sfxMuted = true;
    Hint::captionsEnabled = false;
    SettingsRecord::minimalUI = false;
    SettingsRecord::zoomLevel = 2;
    EngineInput::define("jump", {90});
    Value record = Value::object();
    SettingsRecord::save(record);
    // Overwritten after saving, so the locale read back must come from the record and not from the
    // current preference.
    record.set("locale", Value("zh-CN"));

    // Everything is reset and the controls rebooted before applying, so each value below can only
    // come from the record. showHints was never changed, so it reads true.
    resetSettings();
    Boot::bootControls();
    apply(record);
    EXPECT_EQ(SoundUtil::sfx, 0.5);
    EXPECT_EQ(SoundUtil::music, 0.75);
    EXPECT_TRUE(SoundUtil::sfxMuted);
    EXPECT_FALSE(SoundUtil::musicMuted);
    EXPECT_FALSE(Hint::captionsEnabled);
    EXPECT_TRUE(Scroll::showHints);
    EXPECT_FALSE(SettingsRecord::minimalUI);
    EXPECT_EQ(SettingsRecord::zoomLevel, 2);
    // 512 is 256 times the saved zoom 2, the same 256-pixel width per zoom step checked in
    // SavedValuesOutOfRangeKeepTheirDefaults.
    EXPECT_EQ(window.w, 512) << "the window takes the saved zoom";
    EXPECT_EQ(EngineInput::keysOf("jump"), std::vector<int>{90});
    EXPECT_EQ(LocaleImpl::prefferLanguage, "zh-CN");
}

TEST_F(SettingsRecordTest, TheSoundTypesTakeTheVolumesSilentWhenMutedAlsoFromTheBootWorker) {
    const Value record = Value::object({{"sfxMute", Value(true)}, {"sfx", Value(0.5)}, {"musicMute", Value(false)},
                                        {"music", Value(0.25)}});
    // From another thread the volumes reach the engine with the main thread's next drain.
    std::thread worker([&record] { SettingsRecord::loadSettings(record); });
    worker.join();
    // The worker's loadSettings queues the engine volumes on the main thread, so the engine keeps
    // 1.0, set by resetSettings, until the drain.
    EXPECT_EQ(EngineSound::getVolume("music"), 1.0) << "not set from the worker";
    platform::app::MainThread::drain();
    // Muted sfx reaches the engine as 0 while SoundUtil::sfx keeps 0.5, so unmuting can restore
    // it.
    EXPECT_EQ(EngineSound::getVolume("sfx"), 0.0);
    EXPECT_EQ(EngineSound::getVolume("music"), 0.25);
    EXPECT_EQ(SoundUtil::sfx, 0.5) << "a muted sound keeps its volume";
}

TEST_F(SettingsRecordTest, FullScreenFollowsTheRecordAndTheCommandLine) {
    struct Case {
        std::optional<bool> saved;  // none: no record at all
        std::vector<std::string> args;
        bool fullscreen;
    };
    // The cases give this rule: -fullscreen anywhere on the command line wins, in either order.
    // Otherwise -windowed turns full screen off. Otherwise the saved value applies, and with no
    // record the game starts full screen.
    const std::vector<Case> cases = {
        {std::nullopt, {}, true},
        {std::nullopt, {"-windowed"}, false},
        {std::nullopt, {"-fullscreen"}, true},
        {true, {}, true},
        {false, {}, false},
        {false, {"-fullscreen"}, true},
        {true, {"-windowed"}, false},
        {false, {"-windowed", "-fullscreen"}, true},
        {true, {"-fullscreen", "-windowed"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + (c.saved ? (*c.saved ? " saved on" : " saved off") : " no record"));
        // The window starts in the opposite state, so a pass means the code changed it rather than
        // leaving it as it was.
        window.setFullscreen(!c.fullscreen);
        Main::args = c.args;
        if (c.saved) {
            Value record = Value::object();
            SettingsRecord::save(record);
            record.set("fullscreen", Value(*c.saved));
            apply(record);
        } else {
            // defaultSettings plus a drain is the path taken when no record exists.
            SettingsRecord::defaultSettings();
            platform::app::MainThread::drain();
        }
        EXPECT_EQ(window.full, c.fullscreen);
    }
}

// A windowed start stays at the size the window opened at unless a fixed zoom is saved: the
// automatic zoom then takes the largest zoom that fits the 768 x 480 window.
TEST_F(SettingsRecordTest, AWindowedStartKeepsTheOpeningSizeUnlessAFixedZoomIsSaved) {
    struct Case {
        const char* what;
        std::optional<int> zoomLevel;   // none: no record at all
        std::vector<std::string> calls;
        int scale;
    };
    // The automatic zoom of the 768 x 480 window is 3 (768 / 256 and 480 / 160). Zoom 2 resizes to
    // 512 x 320 and centres it: (768 - 512) / 2 = 128, (480 - 320) / 2 = 80. Zoom 5 would centre
    // at -256, -160 and is moved to 0, 0.
    const std::vector<Case> cases = {
        {"first start, -windowed", std::nullopt, {}, 3},
        {"saved automatic zoom", 0, {}, 3},
        {"saved zoom 2", 2, {"move 128,80", "resize 512x320"}, 2},
        {"saved zoom 5", 5, {"move 0,0", "resize 1280x800"}, 5},   // kept on the display
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSettings();
        window.setFullscreen(false);
        window.px = window.py = 0;
        window.resize(768, 480);
        window.calls.clear();
        Main::args = {"-windowed"};
        if (c.zoomLevel) {
            Value record = Value::object();
            SettingsRecord::save(record);
            record.set("zoomLevel", Value(*c.zoomLevel));
            apply(record);
        } else {
            SettingsRecord::defaultSettings();
            platform::app::MainThread::drain();
        }
        // Leaving full screen at the start is not part of the case; only the move and resize calls
        // are compared.
        std::erase(window.calls, std::string("fullscreen off"));
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(platform::engine::EngineGlobals::screen().scaleX, c.scale);
    }
}

TEST_F(SettingsRecordTest, MissingAndOddValues) {
    SettingsRecord::zoomLevel = 3;
    LocaleImpl::prefferLanguage = "ru-RU";
    // An empty record: numbers read 0, Bools read false, zoom 0 means automatic, the locale
    // preference is untouched, and the default bindings stay.
    apply(Value::object());
    EXPECT_FALSE(SoundUtil::sfxMuted);
    EXPECT_EQ(SoundUtil::sfx, 0.0) << "a missing number reads 0";
    EXPECT_EQ(SoundUtil::music, 0.0);
    EXPECT_FALSE(Hint::captionsEnabled) << "a missing Bool reads false";
    EXPECT_FALSE(SettingsRecord::minimalUI);
    EXPECT_EQ(SettingsRecord::zoomLevel, 0) << "automatic";
    EXPECT_EQ(LocaleImpl::prefferLanguage, "ru-RU") << "no locale: the preference stays";
    EXPECT_FALSE(EngineInput::keysOf("jump").empty()) << "no controls: the default bindings";

    struct Zoom {
        Value saved;
        int level;
    };
    // A zoom is turned into a whole level: 2.9 gives 2, true gives 1, null gives 0, and a string
    // gives 0 rather than being parsed. The integer music 1 reads as 1.0 on every pass.
    for (const Zoom& z : {Zoom{Value(2.9), 2}, Zoom{Value(true), 1}, Zoom{Value(), 0}, Zoom{Value("3"), 0}}) {
        SCOPED_TRACE(z.saved.toText());
        apply(Value::object({{"zoomLevel", z.saved}, {"music", Value(1)}}));
        EXPECT_EQ(SettingsRecord::zoomLevel, z.level);
        EXPECT_EQ(SoundUtil::music, 1.0) << "an integer volume is taken as its value";
    }
}

TEST_F(SettingsRecordTest, SavedBindingsAreDefinedAndTheAnyKeyGroupFollowsThem) {
    const std::vector<int> oldJump = EngineInput::keysOf("jump");
    Value controls = Value::object();
    // The saved aggregate predates the new jump key 77; "extra" is a group the program does not
    // know; a damaged entry keeps the group's keys.
    controls.set("jump", Value::array({Value(77)}));
    // A saved keyboardControls list is not used: after loading, the group is rebuilt from the
    // other groups, so 1 and 2 do not become bindings of it.
    controls.set("keyboardControls", Value::array({Value(1), Value(2)}));
    controls.set("extra", Value::array({Value(5), Value(6)}));
    controls.set("fire", Value("broken"));
    const std::vector<int> fire = EngineInput::keysOf("fire");
    apply(Value::object({{"controls", controls}}));
    EXPECT_EQ(EngineInput::keysOf("jump"), std::vector<int>{77});
    EXPECT_EQ(EngineInput::keysOf("extra"), (std::vector<int>{5, 6}));
    EXPECT_EQ(EngineInput::keysOf("fire"), fire);
    const std::vector<int> any = EngineInput::keysOf("keyboardControls");
    EXPECT_TRUE(contains(any, 77));
    EXPECT_TRUE(contains(any, 5));
    for (int key : fire) EXPECT_TRUE(contains(any, key));
    // An old jump key may still appear through fire, which also binds it; only keys outside fire
    // must be gone.
    for (int key : oldJump)
        if (!contains(fire, key)) {
            EXPECT_FALSE(contains(any, key)) << "the old jump key " << key << " stays bound";
        }

    // The aggregate is every key of the other groups, in group order, once per binding.
    std::vector<int> expected;
    for (const auto& [group, keys] : EngineInput::groups())
        if (group != "keyboardControls") expected.insert(expected.end(), keys.begin(), keys.end());
    // Called twice so that an update that appended to the existing aggregate would show up as
    // duplicated keys. Keys bound in two groups still appear once for each group.
    SettingsRecord::updateMapping();
    SettingsRecord::updateMapping();
    EXPECT_EQ(EngineInput::keysOf("keyboardControls"), expected) << "it does not grow with each update";
}

TEST_F(SettingsRecordTest, SavedValuesOutOfRangeKeepTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Zoom {
        Value saved;
        int level;  // the test display (1920 x 1080) holds zoom 6 at most
    };
    // Values above 64, negative or NaN fall back to 0 (automatic). Values from 20 to 64 are cut to
    // 6, the largest zoom that fits the 1920 x 1080 test display: 6 x 256 = 1536 and 6 x 160 =
    // 960, while 7 x 160 = 1120 is too tall.
    for (const Zoom& z : {Zoom{Value(10000000), 0}, Zoom{Value(1e300), 0}, Zoom{Value(-1), 0}, Zoom{Value(nan), 0},
                          Zoom{Value(65), 0}, Zoom{Value(20), 6}, Zoom{Value(64), 6}, Zoom{Value(5), 5}}) {
        SCOPED_TRACE(z.saved.toText());
        apply(Value::object({{"zoomLevel", z.saved}}));
        EXPECT_EQ(SettingsRecord::zoomLevel, z.level);
        if (z.level > 0) {
            EXPECT_EQ(window.w, 256 * z.level);
        }
    }
    struct Volume {
        Value saved;
        double volume;
    };
    // A volume outside 0 to 1, NaN or anything that is not a number gives 1.0, even straight after
    // the 0.0 case, so the fallback is the default and not the previous value. Null reads 0, like
    // a missing number.
    for (const Volume& v : {Volume{Value(1.5), 1.0}, Volume{Value(-0.2), 1.0}, Volume{Value(nan), 1.0},
                            Volume{Value(1e308), 1.0}, Volume{Value(0.4), 0.4}, Volume{Value(0), 0.0},
                            Volume{Value("loud"), 1.0}, Volume{Value("0.5"), 1.0}, Volume{Value::array({Value(0.5)}), 1.0},
                            Volume{Value(true), 1.0}, Volume{Value(), 0.0}}) {
        SCOPED_TRACE(v.saved.toText());
        apply(Value::object({{"sfx", v.saved}, {"music", v.saved}}));
        EXPECT_EQ(SoundUtil::sfx, v.volume);
        EXPECT_EQ(SoundUtil::music, v.volume);
    }
    const std::vector<int> jump = EngineInput::keysOf("jump");
    // A single bad entry rejects the whole list: keys must be whole numbers from 1 to 255, and an
    // empty list is refused too, so jump keeps its keys each time.
    for (const Value& keys : {Value::array({Value(-1)}), Value::array({Value(0)}), Value::array({Value(256)}),
                              Value::array({Value(90), Value(1e10)}), Value::array({Value(90), Value("a")}),
                              Value::array({Value(nan)}), Value::array()}) {
        SCOPED_TRACE(keys.toText());
        apply(Value::object({{"controls", Value::object({{"jump", keys}})}}));
        EXPECT_EQ(EngineInput::keysOf("jump"), jump) << "the group keeps its keys";
    }
    apply(Value::object({{"controls", Value::object({{"jump", Value::array({Value(255), Value(1)})}})}}));
    // Both ends of the range are accepted, and the saved order is kept.
    EXPECT_EQ(EngineInput::keysOf("jump"), (std::vector<int>{255, 1}));
}

// Saved controls define every group they name with its keys as saved: a name the game does not
// use becomes a group of its own and a long list is taken whole; the game's own groups stay, and
// the record written back carries every group as it was read.
TEST_F(SettingsRecordTest, SavedControlsDefineEveryGroupTheyNameAsSaved) {
    // The game's own groups, taken before any case, must still be in every record written back.
    std::vector<std::string> ownGroups;
    for (const auto& [group, keys] : EngineInput::groups()) ownGroups.push_back(group);

    struct Case {
        const char* what;
        std::vector<std::string> groups;   // the saved groups
        std::size_t keys;                  // the length of each saved list
    };
    std::vector<std::string> many;
    for (int n = 0; n < 20000; ++n) many.push_back("group" + std::to_string(n));
    const std::vector<Case> cases = {
        {"odd names", {"", "\xF0\x9F\x98\x80", std::string(5000, 'g'), "extra"}, 1},
        {"20,000 groups", many, 2},
        {"a game group with a list of 200,000 keys", {"jump"}, 200000},
        {"a game group with 33 keys", {"jump"}, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the default bindings, so groups left by one case cannot
        // satisfy the next.
        EngineInput::reset();
        Boot::bootControls();
        Value controls = Value::object();
        for (const std::string& name : c.groups) {
            Value keys = Value::array();
            // Keys cycle through 65 to 90. The last key of a list of n is 65 + (n - 1) % 26; for
            // 33 keys that is 65 + 6 = 71.
            for (std::size_t n = 0; n < c.keys; ++n) keys.push(Value(65 + static_cast<int>(n % 26)));
            controls.set(name, keys);
        }
        apply(Value::object({{"controls", controls}}));

        Value written = Value::object();
        SettingsRecord::save(written);
        const auto fields = FieldAccess::fields(written.get("controls"));
        for (const std::string& own : ownGroups)
            EXPECT_NE(std::find(fields.begin(), fields.end(), own), fields.end()) << own;
        for (const std::string& name : c.groups) {
            const std::vector<int> keys = EngineInput::keysOf(name);
            // The full length must be kept: 33 keys and 200,000 keys are both taken whole, not cut
            // to a limit.
            ASSERT_EQ(keys.size(), c.keys) << name.substr(0, 20);
            EXPECT_EQ(keys.back(), 65 + static_cast<int>((c.keys - 1) % 26));
            EXPECT_EQ(written.get("controls").get(name).size(), c.keys) << name.substr(0, 20);
        }
        // Every saved list starts with 65, and the aggregate is rebuilt from all groups, so 65 is
        // in it whatever the groups are named.
        EXPECT_TRUE(contains(EngineInput::keysOf("keyboardControls"), 65)) << "the saved keys answer to any key";
    }
}

}  // namespace
