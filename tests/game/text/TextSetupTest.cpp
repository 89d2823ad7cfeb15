// The text hooks connected to the real services: language switches through LocaleImpl reach
// bound texts, the locale id chooses the wrap rule, and the case tables of UnicodeTools stand in
// for letters a font lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LocaleImpl.hpp"
#include "game/UnicodeTools.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/TextSetup.hpp"
#include "game/render/TextFontFixture.hpp"

using render::BlitText;
using render::TextSetup;

namespace {

// Each test gets a memory asset tree with a locale index and one strings table per locale, plus
// freshly connected text hooks.
class TextSetupTest : public testsupport::TextFontTest {
protected:
    void SetUp() override {
        TextFontTest::SetUp();
        // The index names the strings file, lists three locales and marks en-US as the default.
        assets->put("assets/locales/index.xml",
                    "<data><file id=\"data\" value=\"strings.tsv\"/>"
                    "<locale id=\"en-US\" is_default=\"true\"/><locale id=\"ru-RU\"/><locale id=\"zh-CN\"/></data>");
        // "#word" differs in every locale and "#same" is "g" in all three. A switch should
        // therefore relay the first text and leave the second untouched.
        assets->put("assets/locales/en-US/strings.tsv", "key\ten\n#word\tab\n#same\tg\n");
        assets->put("assets/locales/ru-RU/strings.tsv", "key\tru\n#word\tbab\n#same\tg\n");
        assets->put("assets/locales/zh-CN/strings.tsv", "key\tzh\n#word\t你好\n#same\tg\n");
        // LocaleImpl keeps static state. Listeners and the loaded tongue left by an earlier test
        // are cleared before connectHooks adds its hooks again.
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        LocaleImpl::prefferLanguage = "en-US";
        TextSetup::connectHooks();
    }
    void TearDown() override {
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        // The case tables and fallbackInit that tests may set are static too, so they are cleared
        // here.
        UnicodeTools::upperToLower = nullptr;
        UnicodeTools::lowerToUpper = nullptr;
        BlitText::fallbackInit = nullptr;
        TextFontTest::TearDown();
    }
    // Gathers glyph regions in line, piece and glyph order. Two texts then compare equal exactly
    // when they draw the same glyphs in the same order.
    static std::vector<const platform::engine::TextureRegion*> regionsOf(const BlitText& text) {
        std::vector<const platform::engine::TextureRegion*> out;
        for (const auto& line : text.textFormatted)
            for (const auto& piece : line->pieces)
                for (const auto& glyph : piece->glyphs) out.push_back(glyph->glyph.get());
        return out;
    }
};

TEST_F(TextSetupTest, SwitchingTheLanguageRelaysBoundTexts) {
    LocaleImpl::init();
    int localeEvents = 0;
    LocaleImpl::onLocaleChange.add([&] { ++localeEvents; });

    auto word = std::make_shared<BlitText>("t", 100, 20);
    auto same = std::make_shared<BlitText>("t", 100, 20);
    // Binding a key sets the current en-US translation at once, as the checks on "ab" show.
    word->listenLocale("#word");
    same->listenLocale("#same");
    int wordChanges = 0, sameChanges = 0;
    word->onTextChange.add([&] { ++wordChanges; });
    same->onTextChange.add([&] { ++sameChanges; });
    EXPECT_EQ(word->textRaw, "ab");
    EXPECT_EQ(word->width, 6 + 6);   // a advances 6, b is 6 wide

    struct Step {
        const char* locale;
        const char* word;
        int width;
        const char* localeName;
    };
    // A width is the sum of each glyph's advance plus the last glyph's width. For example, "bab"
    // is b advancing 8, a advancing 6, then b 6 wide.
    const std::vector<Step> steps = {
        {"ru-RU", "bab", 8 + 6 + 6, "ru-RU"},
        {"zh-CN", "你好", 10 + 9, "zh-CN"},
        {"en-US", "ab", 12, "en-US"},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.locale);
        // Each change fires the locale event once and relays "#word". "#same" stays "g", so its
        // change event must never fire.
        LocaleImpl::change(step.locale);
        ++n;
        EXPECT_EQ(localeEvents, n);
        EXPECT_EQ(BlitText::localeName(), step.localeName);
        EXPECT_EQ(word->textRaw, step.word);
        EXPECT_EQ(word->width, step.width);
        EXPECT_EQ(wordChanges, n);
        EXPECT_EQ(same->textRaw, "g");
        EXPECT_EQ(sameChanges, 0) << "an unchanged translation is not laid out again";
    }
}

TEST_F(TextSetupTest, TheLoadedLocaleChoosesTheWrapRule) {
    // The preferred language is set before init, so zh-CN is the locale loaded first.
    LocaleImpl::prefferLanguage = "zh-CN";
    LocaleImpl::init();
    // Each CJK glyph advances 10 and is 9 wide; nothing is put between the units.
    EXPECT_EQ(BlitText::wordWrapText("你好世界", "t", 25), "你好\n世界");
    LocaleImpl::change("en-US");
    // Under en-US, breaks come at spaces, so the two words that fit stay together on the first
    // line.
    EXPECT_EQ(BlitText::wordWrapText("ab ab ab", "t", 40), "ab ab\nab");
}

TEST_F(TextSetupTest, CaseTablesStandInForMissingLetters) {
    // The mappings are decimal code pairs: A and B map to a and b, and t and a map to T and A.
    UnicodeTools::upperToLower = UnicodeTools::createMapping("65:97\n66:98\n");
    UnicodeTools::lowerToUpper = UnicodeTools::createMapping("116:84\n97:65\n");
    // Font "t" has a, b and T, but neither A, B nor t.
    struct Case {
        const char* text;
        const char* drawnAs;
    };
    // "tA" shows that each letter is looked up on its own, in either direction.
    for (const Case& c : std::vector<Case>{{"AB", "ab"}, {"t", "T"}, {"tA", "Ta"}}) {
        SCOPED_TRACE(c.text);
        BlitText text("t", 100, 20), reference("t", 100, 20);
        text.addText(c.text);
        reference.addText(c.drawnAs);
        EXPECT_EQ(regionsOf(text), regionsOf(reference));
        EXPECT_EQ(text.width, reference.width);
        EXPECT_EQ(text.height, reference.height);
    }
    // Without the tables the letters are left out (no fallback renderer in this fixture).
    UnicodeTools::upperToLower = nullptr;
    UnicodeTools::lowerToUpper = nullptr;
    BlitText text("t", 100, 20);
    text.addText("AB");
    // Nothing maps A or B to a letter the font holds, so no glyph is produced at all.
    EXPECT_TRUE(regionsOf(text).empty());
}

}  // namespace
