/*
 * Tests LocaleTables against an in-memory asset layer. The fixture writes an index.xml listing
 * files per context and three locales, plus English and Russian tables, and each test calls init
 * with a locale id before asking for texts. The index has two files sharing the context data, a
 * semicolon delimiter given by the delimeter attribute, an entry with an empty value that is
 * dropped, and a fonts file. The cases cover lookup by key and context, column suffixes, escape
 * markers, <RE> redirects and embeds with their step and size limits, locale fallback, index
 * strings, and damaged or unreadable files.
 */
#include <gtest/gtest.h>

#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/locale/LocaleTables.hpp"
#include "platform/locale/MemoryLocaleAssets.hpp"

using platform::core::Error;
using platform::locale::LocaleTables;

namespace {

// A label id may name several locales separated by commas, with or without a space after each
// comma. The zh-CN locale has no label for itself and no ui element, so those index lookups give
// empty text.
const char* const INDEX = R"(<?xml version="1.0" encoding="utf-8"?>
<data>
  <file id="data" value="strings.csv" delimeter=";"/>
  <file id="data" value="more.tsv"/>
  <file id="auto" value="auto.txt"/>
  <file id="ignored" value=""/>
  <file id="fonts" value="fonts.xml"/>
  <locale id="en-US" is_default="true">
    <label id="en-US" language="English" region="USA"/>
    <label id="ru-RU" language="Английский" region="США"/>
    <ui language="Language" region="Region"/>
  </locale>
  <locale id="ru-RU">
    <label id="en-US,zh-CN" language="Russian" region="Russia"/>
    <label id="ru-RU" language="Русский" region="Россия"/>
    <ui language="Язык" region="Регион"/>
  </locale>
  <locale id="zh-CN">
    <label id="en-US" language="Chinese" region="China"/>
  </locale>
  <note id="n1"><text id="en-US, ru-RU" title="T" body="B"/></note>
</data>
)";

class LocaleTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        put("index.xml", INDEX);
        // Cells are quoted and split on the ; delimiter, so the ; inside the quoted x; y stays
        // part of the text. Keys are stored as written, and several are in lower case.
        put("en-US/strings.csv",
            "\"key\";\"en\";\n"
            "\"#title\";\"Pellmoor\";\n"
            "\"#UPPER\";\"Upper\";\n"
            "\"#lower_only\";\"lower\";\n"
            "\"#point\";\"x; y\";\n"
            "\"#empty\";\"\";\n"
            "\"#lines\";\"one<N>two\";\n"
            "\"#escapes\";\"<T>|<LQ>q<RQ>|<C>|<Q>|<<Q>N>\";\n"
            "\"#go\";\"<RE>#title\";\n"
            "\"#go2\";\"<RE>#go\";\n"
            "\"#to_empty\";\"<RE>#empty\";\n"
            "\"#to_missing\";\"<RE>#nowhere\";\n"
            "\"#embed\";\"Welcome to <RE>[#title]!<N>Again: <RE>[#title]\";\n"
            "\"#embed_redirect\";\"[<RE>[#go2]]\";\n"
            "\"#embed_missing\";\"a <RE>[#nowhere] b\";\n"
            "\"#embed_self\";\"x<RE>[#embed_self]\";\n"
            "\"#embed_open\";\"a <RE>[#title\";\n"
            "\"#embed_empty\";\"a <RE>[] b <RE>[#title]\";\n"
            "\"#loop_a\";\"<RE>#loop_b\";\n"
            "\"#loop_b\";\"<RE>#loop_a\";\n");
        // A tab-separated file with extra columns. The lookups #btn_short and #btn_en pick a
        // column by appending its header name to the key, while #btn_comment finds nothing.
        put("en-US/more.tsv", "key\ten\tshort\tcomment\n#btn\tButton\tBtn\tnot shown\n");
        // This file has no delimiter attribute in the index but is still read, splitting on tabs.
        // Its key is upper-case, so a lookup for #area finds it only after upper-casing.
        put("en-US/auto.txt", "key\ten\n#AREA\tMeadow\n");
        put("en-US/fonts.xml", "<data><font value=\"main\" size=\"8\"/></data>");
        // The Russian folder holds only this table, with #title as its one text, so its data, auto
        // and fonts contexts lack the other files.
        put("ru-RU/strings.csv", "\"key\";\"ru\"\n\"#title\";\"Пеллмур\"\n");
    }

    // Every path is placed under assets/locales/, where LocaleTables reads the index and the
    // per-locale folders.
    void put(const std::string& name, const std::string& text) { installed.assets->put("assets/locales/" + name, text); }

    // Declared before tables, so the memory layer is installed before tables is built and is
    // removed only after tables is destroyed, because members are destroyed in reverse order.
    localetest::InstalledAssets installed;
    LocaleTables tables;
};

TEST_F(LocaleTablesTest, LookupsByKeyAndContext) {
    tables.init("en-US");
    struct Case {
        std::string key;
        std::string context;
        std::optional<std::string> safe;
        std::optional<std::string> unsafe;
    };
    const std::vector<Case> cases = {
        {"#title", "data", "Pellmoor", "Pellmoor"},
        {"#upper", "data", "Upper", "Upper"},                 // found upper-cased
        {"#lower_only", "data", "lower", "lower"},            // found as written
        {"#LOWER_ONLY", "data", "#LOWER_ONLY", std::nullopt},  // as written is upper-case too
        {"#missing", "data", "#missing", std::nullopt},
        {"#btn_short", "data", "Btn", "Btn"},                 // second file of the same context
        {"#btn_en", "data", "Button", "Button"},
        {"#btn_comment", "data", "#btn_comment", std::nullopt},
        {"#area", "auto", "Meadow", "Meadow"},
        {"#title", "auto", "#title", std::nullopt},
        {"#title", "nocontext", "#TITLE", "#TITLE"},
        {"#point", "data", "x; y", "x; y"},
        {"#empty", "data", "", ""},
        {"#lines", "data", "one\ntwo", "one\ntwo"},
        {"#escapes", "data", "\t|\u201Cq\u201D|,|\"|<\"N>", "\t|\u201Cq\u201D|,|\"|<\"N>"},
        {"$language", "index", "English", "English"},
    };
    // The third argument chooses the fallback. With true, a missing text returns the key, and with
    // false it returns nullopt. An unknown context such as nocontext returns the upper-cased key
    // in both forms.
    for (const auto& c : cases) {
        EXPECT_EQ(tables.get(c.key, c.context, true), c.safe) << c.key << " in " << c.context;
        EXPECT_EQ(tables.get(c.key, c.context, false), c.unsafe) << c.key << " in " << c.context << " (unsafe)";
    }
    // Font attributes are looked up by the font element's value, here main, and then by attribute
    // name.
    EXPECT_EQ(tables.fonts().at("main").at("size"), "8");
}

TEST_F(LocaleTablesTest, Redirects) {
    tables.init("en-US");
    struct Case {
        std::string key;
        std::optional<std::string> text;
    };
    // #embed_missing leaves the named key where the embed was. An embed with no closing bracket
    // (#embed_open) or with an empty name (#embed_empty) leaves the whole text untouched,
    // including the well-formed embed later in #embed_empty.
    const std::vector<Case> cases = {
        {"#go", "Pellmoor"},
        {"#go2", "Pellmoor"},
        {"#to_empty", ""},
        {"#to_missing", std::nullopt},
        {"#embed", "Welcome to Pellmoor!\nAgain: Pellmoor"},
        {"#embed_redirect", "[Pellmoor]"},
        {"#embed_missing", "a #nowhere b"},
        {"#embed_open", "a <RE>[#title"},
        {"#embed_empty", "a <RE>[] b <RE>[#title]"},
        // A loop of two: after 100 steps the text is #loop_b's entry again, which names #loop_a.
        {"#loop_b", "#loop_a"},
    };
    for (const auto& c : cases) EXPECT_EQ(tables.get(c.key, "data", false), c.text) << c.key;

    // Each pass replaces the self-embed with the whole entry, adding one x. After MAX_REDIRECTS
    // passes the text is that many x's, then the entry's own x and its embed, which stays
    // unexpanded.
    const std::string self = *tables.get("#embed_self");
    EXPECT_EQ(self, std::string(LocaleTables::MAX_REDIRECTS, 'x') + "x<RE>[#embed_self]");
}

TEST_F(LocaleTablesTest, WholeRedirectChainStopsAfterOneHundredSteps) {
    // Builds #r0 to #r100, each redirecting to the next, and #r101 holding end. From #r1 it takes
    // 100 redirects to reach #r101, and from #r0 it takes 101.
    std::string table = "\"key\";\"en\"\n";
    for (int i = 0; i < 101; ++i)
        table += "\"#r" + std::to_string(i) + "\";\"<RE>#r" + std::to_string(i + 1) + "\"\n";
    table += "\"#r101\";\"end\"\n";
    // The fixture has no zh-CN files, so this table is the only one that locale loads.
    put("zh-CN/strings.csv", table);
    tables.init("zh-CN");
    EXPECT_EQ(tables.get("#r1"), "end");      // 100 steps reach the text
    EXPECT_EQ(tables.get("#r0"), "#r101");    // still a redirect after 100 steps: the key it names
}

TEST_F(LocaleTablesTest, SelfEmbeddingLongTextStopsGrowing) {
    // The entry is 4010 bytes, and each expansion adds about 4000 of them. The bounds show that
    // expansion stops once the text passes MAX_EXPANDED_BYTES, overshooting by less than two
    // entries' worth of bytes and leaving the last embed unexpanded.
    put("zh-CN/strings.csv", "\"key\";\"en\"\n\"#big\";\"" + std::string(4000, 'y') + "<RE>[#big]\"\n");
    tables.init("zh-CN");
    const std::string text = *tables.get("#big");
    EXPECT_GT(text.size(), LocaleTables::MAX_EXPANDED_BYTES);
    EXPECT_LT(text.size(), LocaleTables::MAX_EXPANDED_BYTES + 2 * 4020);
    EXPECT_TRUE(text.ends_with("<RE>[#big]"));
}

TEST_F(LocaleTablesTest, OnlyTheLoadedLanguageAnswers) {
    bool loaded = false;
    // The callback runs once when init finishes loading, as the unreadable-files test also counts.
    tables.init("ru-RU", [&] { loaded = true; });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(tables.locale(), "ru-RU");
    EXPECT_EQ(tables.get("#title"), "Пеллмур");
    EXPECT_EQ(tables.get("#upper"), "#upper");           // only in the English table
    EXPECT_EQ(tables.get("#area", "auto"), "#AREA");     // ru-RU has no "auto" file
    EXPECT_FALSE(tables.hasContext("auto"));

    tables.init("en-US");                                // switching forgets the Russian tables
    EXPECT_EQ(tables.get("#title"), "Pellmoor");
    EXPECT_EQ(tables.get("#area", "auto"), "Meadow");
}

TEST_F(LocaleTablesTest, ADamagedTableIsTracedByItsPath) {
    struct Case {
        const char* name;
        std::string file;
        const char* title;  // what "#title" gives
        const char* trace;
    };
    // A row cut short is counted and reported by the line where it starts, 3, while the good row
    // before it stays usable. Input that leaves no texts at all gives the second message instead.
    const char* cut = "Locale file assets/locales/ru-RU/strings.csv is damaged: 1 rows lack cells, the first at line 3";
    const char* empty = "Locale file assets/locales/ru-RU/strings.csv is damaged: it holds no texts";
    const std::vector<Case> cases = {
        {"a row cut short", "\"key\";\"ru\"\n\"#title\";\"Пеллмур\"\n\"#cut\n\"#more\";\"x\"\n", "Пеллмур", cut},
        {"one line of garbage", "\x01\x02garbage", "#title", empty},
        {"the header alone", "\"key\";\"ru\"\n", "#title", empty},
        {"one row without its header", "\"#title\";\"Пеллмур\"", "#title", empty},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same path and calls init again, so the table is read afresh for
        // every case.
        put("ru-RU/strings.csv", c.file);
        std::vector<std::string> traces;
        // Traces are captured only around init, and the output is cleared right after it, so the
        // first captured message must be the one about the damaged file.
        platform::core::TraceLog::setOutput([&](const platform::core::Value& message, const platform::core::TracePosition*) {
            traces.push_back(message.toText());
        });
        tables.init("ru-RU");
        platform::core::TraceLog::setOutput({});
        EXPECT_EQ(tables.get("#title"), c.title) << c.name;
        ASSERT_FALSE(traces.empty()) << c.name;
        EXPECT_EQ(traces[0], c.trace) << c.name;
    }
}

// A folder counts for a locale only if it holds the first listed file, strings.csv. That is why
// de-DE, which has only auto.txt, falls back to the default locale.
TEST_F(LocaleTablesTest, LocaleIdsAreNormalisedAndMissingFoldersFallBack) {
    put("de-DE/auto.txt", "key\ten\n#AREA\tWiese\n");   // a folder without the first file
    struct Case {
        std::string requested;
        std::string loaded;
    };
    const std::vector<Case> cases = {
        {"en-us", "en-US"},   // normalised
        {"RU-ru", "ru-RU"},
        {"", "en-US"},        // the default language
        {"ru-UA", "ru-RU"},   // same language wins
        {"pt-US", "en-US"},   // same region next
        {"de-DE", "en-US"},   // no folder with the first file: the default language
        {"ru", "ru-RU"},      // no folder "ru": the language part still matches
        {"a-b-c", "en-US"},
    };
    for (const auto& c : cases) {
        tables.init(c.requested);
        EXPECT_EQ(tables.locale(), c.loaded) << c.requested;
    }
    // An id with one hyphen gets a lower-case language part and an upper-case region part. Ids
    // with more parts, or with an underscore instead of a hyphen, stay as given.
    const std::vector<std::pair<std::string, std::string>> normalised = {
        {"en-us", "en-US"}, {"ZH-cn", "zh-CN"}, {"en", "en"}, {"a-b-c", "a-b-c"}, {"-", "-"}, {"xx_yy", "xx_yy"}};
    for (const auto& [in, out] : normalised) EXPECT_EQ(LocaleTables::normaliseId(in), out) << in;
}

TEST_F(LocaleTablesTest, IndexStringsAndLocales) {
    tables.init("en-US");
    // Locale ids are listed in the order the index gives them.
    EXPECT_EQ(tables.locales(), (std::vector<std::string>{"en-US", "ru-RU", "zh-CN"}));
    EXPECT_EQ(tables.index().defaultLocale, "en-US");
    EXPECT_EQ(tables.index().files.size(), 4u);   // the element without a file name is ignored
    // A note key joins the note id, each locale from the text id with the spaces after commas
    // dropped, and the attribute name, all with underscores.
    EXPECT_EQ(tables.index().notes.at("n1_ru-RU_title"), "T");
    EXPECT_EQ(tables.index().notes.at("n1_en-US_body"), "B");

    struct Case {
        std::string name;
        std::string locale;
        std::string text;
    };
    // $LANGUAGE gives the asked locale's label for the current locale. The _NATIVE forms give that
    // locale's label for itself, and an empty locale argument means the current locale. BILINGUAL
    // writes "label (native)", but gives a single name when the asked locale is the current one,
    // as with English here. LANGUAGE_REGION joins the two names with no space.
    const std::vector<Case> english = {
        {"$LANGUAGE", "ru-RU", "Russian"},
        {"$LANGUAGE_NATIVE", "ru-RU", "Русский"},
        {"$REGION", "ru-RU", "Russia"},
        {"$REGION_NATIVE", "ru-RU", "Россия"},
        {"$LANGUAGE_REGION", "ru-RU", "Russian(Russia)"},
        {"$LANGUAGE_REGION_NATIVE", "ru-RU", "Русский(Россия)"},
        {"$LANGUAGE_BILINGUAL", "ru-RU", "Russian (Русский)"},
        {"$LANGUAGE_BILINGUAL", "", "English"},
        {"$UI_LANGUAGE", "ru-RU", "Язык"},
        {"$UI_REGION", "", "Region"},
        {"$LANGUAGE_NATIVE", "zh-CN", ""},   // no native label
        {"$LANGUAGE", "xx-XX", ""},          // no such locale
        {"$NOTHING", "ru-RU", "$NOTHING"},
    };
    for (const auto& c : english) EXPECT_EQ(tables.getIndexString(c.name, c.locale), c.text) << c.name << " " << c.locale;

    tables.init("ru-RU");
    // From ru-RU, the en-US locale's label for ru-RU is the one that answers.
    EXPECT_EQ(tables.getIndexString("$LANGUAGE", "en-US"), "Английский");
    EXPECT_EQ(tables.getIndexString("$LANGUAGE_BILINGUAL", "en-US"), "Английский (English)");
    // $ names also resolve through get in the index context, even when written in lower case.
    EXPECT_EQ(tables.get("$language_native", "index"), "Русский");
}

TEST(LocaleTablesReplaceMarkers, ReplacesEveryOccurrenceInListOrder) {
    struct Case {
        std::string text;
        std::vector<std::string> markers;
        std::vector<std::string> values;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"%1 of %2, %1", {"%1", "%2"}, {"3", "5"}, "3 of 5, 3"},
        {"$A", {"$A", "$B"}, {"$B", "x"}, "x"},   // later markers see earlier values
        {"$A $B", {"$A", "$B"}, {"1"}, "1 $B"},   // a marker without a value stays
        {"abc", {""}, {"x"}, "abc"},
    };
    // Markers are applied one after another, each to every occurrence in the whole text. An empty
    // marker changes nothing.
    for (const auto& c : cases) EXPECT_EQ(LocaleTables::replaceMarkers(c.text, c.markers, c.values), c.expected) << c.text;
}

// The asset layer starts empty, so the first init finds no index. An empty index gives the same
// message, while a malformed one names the index path in the error.
TEST(LocaleTablesIndex, MissingEmptyOrMalformedIndex) {
    localetest::InstalledAssets installed;
    LocaleTables tables;
    try {
        tables.init("en-US");
        FAIL() << "no error for a missing index";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Couldn't load index.xml!");
    }
    installed.assets->put("assets/locales/index.xml", "");
    try {
        tables.init("en-US");
        FAIL() << "no error for an empty index";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Couldn't load index.xml!");
    }
    installed.assets->put("assets/locales/index.xml", "<data><file id=\"data\"");
    try {
        tables.init("en-US");
        FAIL() << "no error for a malformed index";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("assets/locales/index.xml"), std::string::npos) << e.text();
    }
}

TEST(LocaleTablesIndex, UnreadableFilesAddNothingAndLoadingGoesOn) {
    localetest::InstalledAssets installed;
    auto& assets = *installed.assets;
    // The index lists a good table, a broken fonts file, a picture whose bytes are not an image, a
    // path leading out of the locale folder, and a second good table after all of them.
    assets.put("assets/locales/index.xml",
               "<data><file id=\"data\" value=\"a.tsv\"/><file id=\"fonts\" value=\"fonts.xml\"/>"
               "<file id=\"pic\" value=\"p.png\"/><file id=\"up\" value=\"../../x.tsv\"/>"
               "<file id=\"data\" value=\"b.tsv\"/><locale id=\"en-US\"/></data>");
    assets.put("assets/locales/en-US/a.tsv", "key\ten\n#A\tA\n");
    assets.put("assets/locales/en-US/fonts.xml", "<data><font value=");
    assets.put("assets/locales/en-US/p.png", "not a png");
    assets.put("assets/locales/en-US/b.tsv", "key\ten\n#B\tB\n");
    LocaleTables tables;
    int calls = 0;
    tables.init("en-US", [&] { ++calls; });
    // Each bad file adds nothing, and loading goes on to b.tsv, with the callback still run
    // exactly once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tables.get("#a"), "A");
    EXPECT_EQ(tables.get("#b"), "B");
    EXPECT_TRUE(tables.fonts().empty());
    EXPECT_EQ(tables.image("pic"), nullptr);
    // The up context loaded nothing, so the key comes back upper-cased, as for an unknown context.
    EXPECT_EQ(tables.get("#x", "up"), "#X");
}

}  // namespace
