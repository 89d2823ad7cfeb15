/*
 * Tests the locale loader against an in-memory asset store. An index lists the string tables and
 * the locales, and each locale has a tab-separated table of keys and texts. The fixture resets
 * LocaleImpl's static state before and after every test. The cases cover init and change raising
 * onLocaleChange, lookups through get and has with their fallbacks, init failing on a missing
 * index, and get called by name through the class registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LocaleImpl.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"

namespace {

class LocaleImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MemoryAssets is installed as the global asset source before anything loads. The en-US
        // table maps #same to itself for the has case, and ru-RU defines only #hello.
        assets = std::make_shared<testsupport::MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        assets->put("assets/locales/index.xml",
                    "<data><file id=\"data\" value=\"strings.tsv\"/>"
                    "<locale id=\"en-US\" is_default=\"true\"/><locale id=\"ru-RU\"/></data>");
        assets->put("assets/locales/en-US/strings.tsv", "key\ten\n#hello\tHello\n#same\t#same\n");
        assets->put("assets/locales/ru-RU/strings.tsv", "key\tru\n#hello\tПривет\n");
        // LocaleImpl keeps listeners, the preference and the loaded tables in statics, so all
        // three are reset on both sides of each test.
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::prefferLanguage = "en-US";
        LocaleImpl::tongue = nullptr;
    }
    void TearDown() override {
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        LocaleImpl::prefferLanguage = "en-US";
        platform::display::AssetAccess::setInstance(nullptr);
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
};

TEST_F(LocaleImplTest, InitLoadsThePreferredLanguageAndEveryLoadRaisesTheEvent) {
    std::vector<std::string> seen;
    LocaleImpl::onLocaleChange.add([&] { seen.push_back(LocaleImpl::tongue->locale() + ":" + LocaleImpl::get("#hello")); });

    // The preference is given in lower case, yet ru-RU is loaded, as the first entry of seen
    // shows, so locale ids match regardless of case.
    LocaleImpl::prefferLanguage = "ru-ru";
    LocaleImpl::init();
    auto first = LocaleImpl::tongue;
    EXPECT_EQ(LocaleImpl::tong, first);

    LocaleImpl::change("en-us");
    EXPECT_EQ(LocaleImpl::tongue, first);                 // the same tables, reloaded
    EXPECT_EQ(LocaleImpl::prefferLanguage, "ru-ru");      // change leaves the preference alone
    EXPECT_EQ(seen, (std::vector<std::string>{"ru-RU:Привет", "en-US:Hello"}));
}

TEST_F(LocaleImplTest, GetAndHas) {
    // Before init there is no table, so get falls back to the key and has is false.
    EXPECT_EQ(LocaleImpl::get("#hello"), "#hello");   // nothing loaded yet
    EXPECT_FALSE(LocaleImpl::has("#hello"));
    LocaleImpl::init();
    struct Case {
        std::string key;
        std::string context;
        std::string text;
        bool has;
    };
    const std::vector<Case> cases = {
        {"#hello", "data", "Hello", true},
        {"#HELLO", "data", "#HELLO", false},   // stored as written in lower case
        {"#missing", "data", "#missing", false},
        {"#same", "data", "#same", false},     // a text equal to its key counts as none
        {"#hello", "auto", "#HELLO", false},   // no such context
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocaleImpl::get(c.key, c.context), c.text) << c.key << " " << c.context;
        EXPECT_EQ(LocaleImpl::has(c.key, c.context), c.has) << c.key << " " << c.context;
    }
}

TEST_F(LocaleImplTest, AMissingIndexFailsInitWithoutRaisingTheEvent) {
    // Emptying the store removes index.xml as well, so init throws before any table is read or the
    // event fires.
    assets->files.clear();
    int fired = 0;
    LocaleImpl::onLocaleChange.add([&] { ++fired; });
    try {
        LocaleImpl::init();
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_EQ(e.text(), "Couldn't load index.xml!");
    }
    EXPECT_EQ(fired, 0);
}

TEST_F(LocaleImplTest, ReachableByName) {
    using platform::core::ClassRegistry;
    const auto* info = ClassRegistry::findClass("LocaleImpl");
    ASSERT_NE(info, nullptr);
    LocaleImpl::init();
    // The static get is called with one argument, the key, so the context is left to its default,
    // which resolves to the data table here.
    const platform::core::Value args[] = {platform::core::Value(std::string("#hello"))};
    const auto* get = info->findStatic("get");
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->call(platform::core::Arguments(args)).toText(), "Hello");
}

}  // namespace
