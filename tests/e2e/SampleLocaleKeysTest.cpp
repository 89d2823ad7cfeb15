// Every locale key that the game's code and the sample world name is present in every sample
// language, so no screen ever shows a raw "#KEY": the fixed keys written in the code, and the
// keys built from records (achievements, artefacts, hints, diary pages, map areas, the objects of
// every room, the level and cutscene scripts). Every text that holds words is translated. Also: the bitmap fonts hold every character the
// Latin and Cyrillic texts use, and the counter font holds the counters' characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuildFolder.hpp"
#include "SampleAssetsTest.hpp"
#include "SampleLocaleTexts.hpp"
#include "game/Constants.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/ObjectInitData.hpp"
#include "game/UnicodeTools.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Regex.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TmxReader.hpp"
#include "platform/locale/LocaleTables.hpp"
#include "platform/locale/StringTableReader.hpp"

namespace fs = std::filesystem;
using platform::core::Value;

namespace {

using e2e::readFile;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// A key, the locale context it is looked up in, and where it was found.
struct Key {
    std::string key;
    std::string context;
    std::string source;
};

class SampleLocaleKeysTest : public SampleAssetsTest {
protected:
    void SetUp() override {
        assets_ = PM_ASSET_DIR;
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
    }
    void TearDown() override {
        Constants::OBJECT_DATA.clear();
        SampleAssetsTest::TearDown();
    }

    Value config(const std::string& path) { return platform::formats::RelaxedJson::parse(readFile(assets_ / path)); }
    void add(std::string key, std::string context, std::string source) {
        keys_.push_back({std::move(key), std::move(context), std::move(source)});
    }

    /// Fixed keys: every complete string literal of the game's code that is a "#" key; a literal
    /// passed with the context "auto" is looked up there, every other one in "data". Literals
    /// ending in "_" are prefixes of built keys, collected from the records below.
    void collectCode() {
        for (const auto& file : fs::recursive_directory_iterator(fs::path(PM_SOURCE_DIR) / "src" / "game"))
            if (file.path().extension() == ".cpp" || file.path().extension() == ".hpp") collectLiterals(file.path());
    }
    void collectLiterals(const fs::path& file) {
        const platform::core::Regex literal(R"re("(#[A-Za-z][A-Za-z0-9_]*)"(\s*,\s*"auto")?)re");
        for (const auto& m : literal.searchAll(readFile(file))) {
            const std::string key = m.group(1);
            if (key.back() == '_') continue;
            add(key, m.groups[2] ? "auto" : "data", file.filename().string());
        }
    }

    void collectRecords() {
        const Value achievements = config("assets/achievements.json");
        for (std::size_t i = 0; i < achievements.size(); ++i) {
            const std::string id = achievements[i].get("id").toText();
            for (const char* part : {"#ACH_NAME_", "#ACH_DESC_", "#ACH_COND_"}) add(part + id, "data", "achievements.json");
        }
        // Picking an artefact up announces it (the warp device by its notice instead); a lock that
        // wants one names it when the hero lacks it.
        const Value artefacts = config("assets/artefacts.json");
        std::set<std::string> pickups, locks;
        const Value hints = config("assets/gui/hints/hints.json").get("hints");
        for (std::size_t i = 0; i < hints.size(); ++i) {
            const std::string name = hints[i].get("name").toText();
            add("#hint_" + name + "_name", "auto", "hints.json");
            add("#hint_" + name + "_desc", "auto", "hints.json");
        }
        const Value diary = config("assets/diary.json");
        for (std::size_t i = 0; i < diary.size(); ++i) {
            // Two empty lines close a page; the first lines are the unlock mark, icon and picture.
            const std::string name = diary[i].toText();
            std::string text = readFile(assets_ / "assets" / "diary" / (name + ".txt"));
            int pages = 1;
            for (std::size_t at = text.find("\n\n\n"); at != std::string::npos; at = text.find("\n\n\n", at + 3))
                if (text.find_first_not_of(" \n", at) != std::string::npos) ++pages;
            for (int p = 0; p < pages; ++p) add("#diary_" + name + "_" + std::to_string(p), "auto", name + ".txt");
        }
        const Value areas = config("assets/map.json").get("areas");
        for (std::size_t r = 0; r < areas.size(); ++r)
            for (std::size_t a = 0; a < areas[r].size(); ++a) add("#map_area_" + areas[r][a].toText(), "auto", "map.json");

        collectRooms(pickups, locks);
        for (std::size_t i = 0; i < artefacts.size(); ++i) {
            const std::string name = artefacts[i].get("type").toText();
            if (pickups.count(name) && name != "WarpDevice") add("#GOT_" + upper(name), "data", "artefacts.json");
            if (locks.count(name)) add("#NEED_" + upper(name), "data", "artefacts.json");
        }
    }

    /// The keys of the objects of every room, by the class the object configuration gives them.
    void collectRooms(std::set<std::string>& pickups, std::set<std::string>& locks) {
        Constants::OBJECT_DATA.clear();
        Constants::addObjectData(config("assets/objectConfig.json"), "objectConfig.json");
        for (const auto& file : fs::directory_iterator(assets_ / "assets" / "maps")) {
            if (file.path().extension() != ".tmx") continue;
            const std::string room = file.path().stem().string();
            const auto map = platform::formats::TmxReader::fromText(readFile(file.path()), file.path().string());
            for (const auto& layer : map.layers) {
                for (const auto& object : layer.objects) {
                    const auto found = Constants::OBJECT_DATA.find(object.gid - 1024);
                    if (found == Constants::OBJECT_DATA.end() || !found->second->module) continue;
                    const std::string cls = found->second->module->name();
                    const auto& props = object.properties;
                    const auto has = [&](const char* key) { return props.count(key) > 0; };
                    const std::string base = "#map_" + room + "_";
                    const std::string id = std::to_string(object.id);
                    const std::string where = room + ".tmx, object " + id;
                    const std::string item = has("item") ? props.at("item") : "";
                    if (cls == "modules.interactive.Scroll" || cls == "modules.interactive.TextSign") {
                        if (has("text")) add(base + "hint_" + id + "_text", "auto", where);
                    } else if (cls == "modules.interactive.Trigger") {
                        if (has("text")) add(base + "trigger_" + id + "_text", "auto", where);
                    } else if (cls == "modules.technical.DiaryTrigger") {
                        if (has("note")) add(base + "diary_" + id + "_note", "auto", where);
                    } else if (cls == "modules.interactive.ArtefactSlot") {
                        if (has("conditionText")) add(base + "slot_" + id + "_conditionText", "auto", where);
                        locks.insert(item);
                    } else if (cls == "modules.interactive.NPC") {
                        const std::string npc = base + "npc_" + id + "_" + object.name + "_text";
                        if (has("text")) add(npc, "auto", where);
                        for (int page = 0; page < 20; ++page)
                            if (has(("text" + std::to_string(page)).c_str())) add(npc + std::to_string(page), "auto", where);
                    } else if (cls == "modules.pickups.ItemModule") {
                        if (!has("noannounce")) pickups.insert(item);
                    } else if (cls == "modules.interactive.ChestModule") {
                        pickups.insert(item);   // a chest itself always takes a key
                    } else if (cls == "modules.levelBridges.Door" || cls == "modules.interactive.Fence") {
                        if (!item.empty()) locks.insert(item);
                    } else if (cls == "modules.interactive.ShopEntry") {
                        const std::string mugshot = has("mugshot") ? props.at("mugshot") : "";
                        add("#need_coins_" + mugshot, "data", where);
                        add("#not_enough_coins_" + mugshot, "data", where);
                    }
                }
            }
        }
    }

    /// Keys named by the level scripts (texts shown on the banner) and the cutscene scripts
    /// (a "#" page is its key; any other page gets the folder's name and a running number).
    void collectScripts() {
        for (const auto& file : fs::recursive_directory_iterator(assets_ / "assets"))
            if (file.path().extension() == ".lvs") collectLiterals(file.path());
        for (const char* script : {"assets/intro/script.txt", "assets/credits/outro.txt", "assets/credits/outro2.txt",
                                   "assets/credits/credits_script.txt"}) {
            const fs::path path = assets_ / script;
            const std::string folder = path.parent_path().filename().string();
            const std::string text = readFile(path);
            int generated = 0;
            for (std::size_t start = 0;;) {
                const std::size_t at = text.find("//", start);
                std::string entry = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
                entry.erase(0, entry.find_first_not_of(" \t\r\n"));
                entry.erase(entry.find_last_not_of(" \t\r\n") + 1);
                if (entry.empty() || entry[0] != '@')
                    add(entry.size() > 1 && entry[0] == '#' ? entry : "#" + folder + "_" + std::to_string(generated++), "auto",
                        script);
                if (at == std::string::npos) break;
                start = at + 2;
            }
        }
    }

    fs::path assets_;
    std::vector<Key> keys_;
};

TEST_F(SampleLocaleKeysTest, EveryKeyOfTheCodeAndTheSampleDataIsInEveryLanguage) {
    collectCode();
    collectRecords();
    collectScripts();
    // A few keys of each kind must have been found, or the collection itself is broken.
    for (const char* expected : {"#START_SETTINGS", "#ACH_NAME_THE_GAME", "#GOT_LAMP", "#NEED_LAMP", "#hint_keys_name",
                                 "#diary_cellar_1", "#map_area_Lowlands", "#map_hall_npc_5_sage_text0",
                                 "#SECRET_OUTRO_1", "#credits_0"}) {
        EXPECT_TRUE(std::any_of(keys_.begin(), keys_.end(), [&](const Key& k) { return k.key == expected; }))
            << expected << " was not collected";
    }

    platform::locale::LocaleTables probe;
    probe.init("en-US");
    const std::vector<std::string> languages = probe.locales();
    ASSERT_EQ(languages.size(), 3u);
    for (const auto& language : languages) {
        platform::locale::LocaleTables tables;
        tables.init(language);
        ASSERT_EQ(tables.locale(), language);
        std::set<std::string> reported;
        for (const Key& k : keys_) {
            const auto text = tables.get(k.key, k.context, false);
            if ((!text || text->empty()) && reported.insert(k.key + k.context).second)
                ADD_FAILURE() << language << ": " << k.key << " (context \"" << k.context << "\", named by " << k.source
                              << ") is missing";
        }
    }
}

/// The texts of a sample language, both tables.
platform::locale::StringTable textsOf(const fs::path& assets, const std::string& language) {
    const fs::path folder = assets / "assets" / "locales" / language;
    platform::locale::StringTable table;
    platform::locale::StringTableReader::readCsv(readFile(folder / "strings.csv"), ",", table);
    platform::locale::StringTableReader::readTsv(readFile(folder / "auto.tsv"), table);
    return table;
}

TEST_F(SampleLocaleKeysTest, EveryTextWithWordsIsTranslated) {
    const auto english = textsOf(assets_, "en-US");
    ASSERT_GT(english.size(), 100u);
    // Markers, markup and redirects are no words of a language.
    const platform::core::Regex notWords(R"re(<[^>]*>|\[[^\]]*\]|#[A-Za-z0-9_]+)re");
    const platform::core::Regex latinWord("[A-Za-z]{2,}");
    for (const char* language : {"ru-RU", "zh-CN"}) {
        const auto texts = textsOf(assets_, language);
        for (const auto& [key, text] : english) {
            const auto found = texts.find(key);
            if (found == texts.end() || found->second != text) continue;
            if (latinWord.matches(notWords.replaceAll(text, "")))
                ADD_FAILURE() << language << ": " << key << " is the English text \"" << text << "\"";
        }
    }
}

TEST_F(SampleLocaleKeysTest, EachScreenHasOneNameInEveryLanguage) {
    // The tab of a screen, the entry that opens it elsewhere and its key on the controls page
    // (the text before the colon) name it alike.
    const std::vector<std::vector<std::string>> sameName = {
        {"#MENU_SETTINGS", "#START_SETTINGS", "#KB_OPTIONS"},
        {"#MENU_HINTS", "#SETTINGS_HINTS", "#KB_HINTS"},
        {"#MENU_DIARY", "#KB_DIARY"},
        {"#MENU_ITEMS", "#KB_ARTEFACTS"},
        {"#MENU_MAP", "#KB_MAP"},
        {"#MENU_MEDALS", "#KB_ACHIEVEMENTS"},
    };
    const auto name = [](std::string text) {
        for (const char* colon : {":", "\uFF1A"})
            if (const auto at = text.find(colon); at != std::string::npos) text.erase(at);
        return text;
    };
    for (const char* language : {"en-US", "ru-RU", "zh-CN"}) {
        platform::locale::LocaleTables tables;
        tables.init(language);
        for (const auto& keys : sameName) {
            const std::string first = name(tables.get(keys.front(), "data", true).value_or(""));
            EXPECT_FALSE(first.empty()) << language << " " << keys.front();
            for (const auto& key : keys)
                EXPECT_EQ(name(tables.get(key, "data", true).value_or("")), first) << language << " " << key;
        }
    }
}

/// Latin and Cyrillic capitals as small letters; other code points unchanged.
std::u32string smallLetters(std::u32string text) {
    for (char32_t& c : text) {
        if ((c >= U'A' && c <= U'Z') || (c >= 0x410 && c <= 0x42F)) c += 0x20;
        else if (c == 0x401) c = 0x451;
    }
    return text;
}

TEST_F(SampleLocaleKeysTest, TheHintsLegendNamesAKeyWithoutRepeatingItAsAnAction) {
    // "Jump key: jump, use": a line names the key and then what it does; a line that names the
    // key by the first of its actions and then lists that action again ("Jump: jump, use") reads
    // as a slip.
    for (const char* language : {"en-US", "ru-RU", "zh-CN"}) {
        platform::locale::LocaleTables tables;
        tables.init(language);
        for (const char* key : {"#HINTS_JUMP", "#HINTS_USE"}) {
            const std::u32string text = smallLetters(e2e::decodeUtf8(tables.get(key, "data", true).value_or("")));
            std::size_t colon = text.find(U':');
            if (colon == std::u32string::npos) colon = text.find(U'\uFF1A');
            ASSERT_NE(colon, std::u32string::npos) << language << " " << key << " has no colon";
            const std::u32string name = text.substr(0, colon), actions = text.substr(colon + 1);
            EXPECT_EQ(actions.find(name), std::u32string::npos)
                << language << " " << key << ": the key's name is the first of its actions again";
        }
    }
}

/// The code points of a bitmap font's ".bfont" description.
std::set<char32_t> glyphsOf(const fs::path& bfont) {
    const Value desc = platform::formats::RelaxedJson::parse(readFile(bfont));
    std::set<char32_t> ids;
    const Value glyphs = desc.get("glyphs");
    for (std::size_t i = 0; i < glyphs.size(); ++i) ids.insert(static_cast<char32_t>(glyphs[i].get("id").toInt()));
    return ids;
}

/// The code points of a text, UTF-8.
std::set<char32_t> codePoints(const std::string& text) {
    std::set<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        out.insert(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

TEST_F(SampleLocaleKeysTest, TheTextFontsHoldEveryLatinAndCyrillicCharacterAndTheCounterFontItsCounters) {
    const fs::path fonts = assets_ / "assets" / "gui" / "fonts";
    std::set<char32_t> used;
    for (const char* language : {"en-US", "ru-RU"}) {
        for (const char* file : {"strings.csv", "auto.tsv"}) {
            for (char32_t c : codePoints(readFile(assets_ / "assets" / "locales" / language / file)))
                if (c > 32) used.insert(c);
        }
    }
    ASSERT_TRUE(std::any_of(used.begin(), used.end(), [](char32_t c) { return c >= 0x410 && c <= 0x44F; }))
        << "the Russian texts were read";
    for (const char* font : {"font", "font_shadowed", "information", "information_shadow", "hooge", "hooge_top",
                             "hooge_bottom", "hangyaboly", "yumo_font", "announce", "main"}) {
        const auto glyphs = glyphsOf(fonts / (std::string(font) + ".bfont"));
        for (char32_t c : used)
            EXPECT_TRUE(glyphs.count(c)) << font << " lacks U+" << std::hex << static_cast<unsigned>(c);
    }
    // The shelf's counters: "cx" with the coins, "CX" with the crystals in the second digit set.
    const auto digits = glyphsOf(fonts / "digits_nes.bfont");
    for (char32_t c : std::u32string(U"cxCX0123456789!\"#$%&'()*"))
        EXPECT_TRUE(digits.count(c)) << "digits_nes lacks U+" << std::hex << static_cast<unsigned>(c);
}

}  // namespace
