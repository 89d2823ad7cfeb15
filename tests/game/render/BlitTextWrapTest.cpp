#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/render/TextFontFixture.hpp"
#include "platform/core/TypedEvent.hpp"

using render::BlitText;

namespace {

class BlitTextWrapTest : public testsupport::TextFontTest {};

// In font "t": "a" measures 5 (6 with its spacing), "b" 6 (8), a space 4; "aa" 11, "ab" 12.
TEST_F(BlitTextWrapTest, SpaceRuleTable) {
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    const std::vector<Case> cases = {
        {"ab", 13, "ab"},                 // 12 < 13 stays
        {"ab", 12, "ab"},                 // exactly the width: wrapped, but one unit stays whole
        {"aa aa aa", 30, "aa aa\naa"},    // 12, +16 = 28 < 30 joins, +16 = 44 breaks
        {"aa aa aa", 28, "aa\naa\naa"},   // 12 + 16 = 28: equal breaks
        {"bbbbbbbb", 10, "bbbbbbbb"},     // a unit wider than the width keeps its own line
        {"ab   \nb  ", 100, "ab\nb"},    // trailing white space of every line goes
        {"a  a", 12, "a \na"},            // two spaces give an empty unit
        {"", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
        EXPECT_EQ(BlitText::wordWrapText(c.text, "t", c.width), c.wrapped);
    }
}

TEST_F(BlitTextWrapTest, LineOfExactlyTheWidthIsWrapped) {
    // "a a" measures 6 + 4 + 5 = 15.
    ASSERT_EQ(BlitText::calculateDimensions("a a", "t").x, 15);
    EXPECT_EQ(BlitText::wordWrapText("a a", "t", 15), "a\na");
    EXPECT_EQ(BlitText::wordWrapText("a a", "t", 16), "a a");
}

TEST_F(BlitTextWrapTest, ChineseRuleKeepsClosingPunctuationWithThePreviousUnit) {
    using V = std::vector<std::string>;
    EXPECT_EQ(BlitText::chineseSplitRule("你好，世界。"), (V{"你", "好，", "世", "界。"}));
    EXPECT_EQ(BlitText::chineseSplitRule("？！a"), (V{"？！", "a"}));
    EXPECT_EQ(BlitText::chineseSplitRule(""), V{});
    EXPECT_EQ(BlitText::spaceSplitRule("a  b"), (V{"a", "", "b"}));

    BlitText::localeName = [] { return std::string("zh-CN"); };
    // Each character advances 10; "好，" measures 20 with its last spacing.
    const std::string wrapped = BlitText::wordWrapText("你好，世界。", "t", 35);
    EXPECT_EQ(wrapped, "你好，\n世界。");
    for (const char* mark : {"，", "。", "？", "！"}) {
        EXPECT_EQ(wrapped.find(std::string("\n") + mark), std::string::npos);
    }
    BlitText::localeName = [] { return std::string("ru-RU"); };
    EXPECT_EQ(BlitText::wordWrapText("aa aa aa", "t", 30), "aa aa\naa");
}

TEST_F(BlitTextWrapTest, LocaleBindingReadsTheKeyAndFollowsLanguageChanges) {
    platform::core::TypedEvent<> languageChanged;
    std::string language = "en";
    std::vector<std::pair<std::string, std::string>> lookups;
    BlitText::localeListen = [&](platform::core::Callback<> listener) { languageChanged.add(std::move(listener)); };
    BlitText::localeLookup = [&](const std::string& key, const std::string& context) -> std::optional<std::string> {
        lookups.emplace_back(key, context);
        if (key == "GONE") return std::nullopt;
        return language == "en" ? std::string("ab KEY") : std::string("ba KEY");
    };
    auto text = std::make_shared<BlitText>("t", 100, 20);
    int events = 0;
    text->onTextChange.add([&] { ++events; });
    text->localeReplace->set("KEY", "[font=u]a[/font]");
    text->listenLocale("TITLE");
    text->listenLocale("TITLE", "menu");
    EXPECT_EQ(languageChanged.size(), 1u);
    EXPECT_EQ(lookups.back(), std::make_pair(std::string("TITLE"), std::string("menu")));
    EXPECT_EQ(text->textRaw, "ab [font=u]a[/font]");
    EXPECT_EQ(text->textFormatted[0]->pieces[1]->font, BlitText::fonts.at("u"));
    EXPECT_EQ(events, 1);

    languageChanged.dispatch();   // same translation: no new layout
    EXPECT_EQ(events, 1);
    language = "de";
    languageChanged.dispatch();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(text->textRaw, "ba [font=u]a[/font]");

    text->listenLocale("GONE");   // a null translation clears the text
    EXPECT_TRUE(text->textFormatted.empty());
    text.reset();
    languageChanged.dispatch();   // a text that is gone is not called
}

TEST_F(BlitTextWrapTest, MirrorFollowsItsSourceFromTheNextChange) {
    auto source = std::make_shared<BlitText>("t", 100, 20);
    auto mirror = std::make_shared<BlitText>("u", 100, 20);
    source->addText("ab");
    mirror->listenOther(source);
    EXPECT_TRUE(mirror->textFormatted.empty());
    source->set_text("[color=0xff0000]ba");
    EXPECT_EQ(mirror->textRaw, "[color=0xff0000]ba");
    EXPECT_EQ(mirror->textFormatted[0]->pieces[1]->font, BlitText::fonts.at("u"));
    mirror.reset();
    source->set_text("a");   // a dropped mirror is not called
}

}  // namespace
