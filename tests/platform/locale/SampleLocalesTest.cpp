// The sample world's locale files, read from the source tree exactly as they are copied into the
// asset folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/core/TextTools.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/locale/LocaleTables.hpp"
#include "platform/locale/StringTableReader.hpp"

using platform::display::AssetAccess;
using platform::locale::LocaleTables;
using platform::locale::StringTable;
using platform::locale::StringTableReader;

namespace {

// Finds the sample folder three levels above this source file's own directory, so the test reads
// the real files without any install step.
std::string sampleRoot() {
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "sample").lexically_normal().string();
}

class SampleLocalesTest : public ::testing::Test {
protected:
    // A disk-backed AssetAccess rooted at the sample folder is installed for each test and removed
    // in TearDown, so it never outlives that test.
    void SetUp() override { AssetAccess::setInstance(std::make_shared<AssetAccess>(sampleRoot())); }
    void TearDown() override { AssetAccess::setInstance(nullptr); }

    // Reads one locale file directly rather than through LocaleTables, as comma-separated CSV when
    // the name ends in .csv and as tab-separated otherwise. Only the keys are kept, so languages
    // can be compared without their texts.
    static std::set<std::string> keysOf(const std::string& localeId, const std::string& file) {
        StringTable table;
        const std::string text = AssetAccess::instance().getText("assets/locales/" + localeId + "/" + file);
        if (file.ends_with(".csv")) {
            StringTableReader::readCsv(text, ",", table);
        } else {
            StringTableReader::readTsv(text, table);
        }
        std::set<std::string> keys;
        for (const auto& [key, value] : table) keys.insert(key);
        return keys;
    }
};

TEST_F(SampleLocalesTest, EveryLanguageHasEveryKeyAndEveryTextResolves) {
    LocaleTables tables;
    tables.init("en-US");
    ASSERT_EQ(tables.locales(), (std::vector<std::string>{"en-US", "ru-RU", "zh-CN"}));

    // For each language, the file's keys must match the English keys exactly. Every key must
    // resolve in the unsafe form to non-empty text with no marker left over, which shows that all
    // redirects, embeds and escapes in the sample expand.
    for (const std::string& localeId : tables.locales()) {
        SCOPED_TRACE(localeId);
        tables.init(localeId);
        EXPECT_EQ(tables.locale(), localeId);
        for (const auto& [file, context] : {std::pair<std::string, std::string>{"strings.csv", "data"}, {"auto.tsv", "auto"}}) {
            const std::set<std::string> keys = keysOf(localeId, file);
            EXPECT_EQ(keys, keysOf("en-US", file)) << file;
            EXPECT_GE(keys.size(), context == "data" ? 30u : 5u);
            for (const std::string& key : keys) {
                const auto text = tables.get(key, context, false);
                ASSERT_TRUE(text.has_value()) << key;
                EXPECT_FALSE(text->empty()) << key;
                for (const char* marker : {"<RE>", "<N>", "<T>", "<LQ>", "<RQ>", "<C>", "<Q>"})
                    EXPECT_EQ(text->find(marker), std::string::npos) << key << ": " << *text;
            }
        }
        EXPECT_FALSE(tables.getIndexString("$LANGUAGE_NATIVE").empty());
        EXPECT_FALSE(tables.getIndexString("$UI_LANGUAGE").empty());
    }
}

TEST_F(SampleLocalesTest, KeysTheScreensUse) {
    LocaleTables tables;
    tables.init("en-US");
    EXPECT_EQ(tables.get("#pause_settings"), "Settings");
    EXPECT_EQ(tables.get("#settings_language"), "Language: English");
    EXPECT_EQ(tables.get("#sign_welcome"), "\u201CWelcome to Pellmoor!\u201D\nMind the gaps.");
    EXPECT_EQ(tables.get("#confirm_quit"), "Quit the game, really?");
    EXPECT_EQ(tables.get("#hero_line_2", "auto"), "Meadow again...");
    // <Z> is not one of the markers get expands, so it survives the lookup and replaceMarkers
    // fills it in.
    EXPECT_EQ(LocaleTables::replaceMarkers(*tables.get("#settings_zoom"), {"<Z>"}, {"3"}), "Zoom: 3");

    tables.init("ru-RU");
    EXPECT_EQ(tables.get("#game_title"), "Пеллмур");
    // From ru-RU, the Russian name comes from the zh-CN locale's label for ru-RU, and the
    // bracketed name from zh-CN's label for itself.
    EXPECT_EQ(tables.getIndexString("$LANGUAGE_BILINGUAL", "zh-CN"), "Китайский (简体中文)");
}

TEST_F(SampleLocalesTest, FlagLabelsNameALanguageAndAPicture) {
    const std::string text = AssetAccess::instance().getText("assets/locales/flags.txt");
    std::set<std::string> ids;
    // Lines with fewer than two colon-separated parts, such as blank lines, are skipped. Every
    // other line must have exactly three parts, with image as the second, and the ids must cover
    // all three locales.
    for (const std::string& line : platform::core::TextTools::split(text, "\n")) {
        const auto parts = platform::core::TextTools::split(line, ":");
        if (parts.size() < 2) continue;
        ids.insert(platform::core::TextTools::trim(parts[0]));
        EXPECT_EQ(platform::core::TextTools::trim(parts[1]), "image") << line;
        ASSERT_EQ(parts.size(), 3u) << line;
    }
    EXPECT_EQ(ids, (std::set<std::string>{"en-US", "ru-RU", "zh-CN"}));
}

}  // namespace
