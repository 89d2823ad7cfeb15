// The text module of a room entity: its properties, and the typewriter reveal frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modules/visuals/TextModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/TextFontFixture.hpp"
#include "platform/engine/EngineGlobals.hpp"

using modules::visuals::TextModule;
using platform::engine::EngineGlobals;

namespace {

// Each test gets a fresh entity and requests its TextModule through that entity. The font name
// "hooge" is bound to the fixture's "fonts/t" sheet first, because the module's text uses "hooge"
// as its default font.
class TextModuleTest : public testsupport::TextFontTest {
protected:
    void SetUp() override {
        TextFontTest::SetUp();
        render::BlitText::registerBFont("hooge", "fonts/t");
        entity = std::make_shared<objects::ModularEntity>();
        module = entity->request<TextModule>();
    }
    void TearDown() override {
        // The module and entity are released in the reverse order of their creation. elapsed is
        // put back to 0 because frames() leaves it at a sixtieth of a second, and EngineGlobals is
        // shared by every test.
        module.reset();
        entity.reset();
        EngineGlobals::elapsed = 0;
        TextFontTest::TearDown();
    }
    /// Runs frames at 60 per second; the text shown after each.
    std::vector<std::string> frames(int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            // elapsed is set before each update, so n frames advance n/60 seconds. Entry i of the
            // result is the raw text after frame i + 1.
            EngineGlobals::elapsed = 1.0 / 60;
            module->update();
            shown.push_back(module->txt->textRaw);
        }
        return shown;
    }

    std::shared_ptr<objects::ModularEntity> entity;
    std::shared_ptr<TextModule> module;
};

// The defaults are font "hooge", canvas width 100 and height 0. The text is registered on the draw
// module under "text", and a grid exists.
TEST_F(TextModuleTest, InitPutsAHoogeTextOnTheRenderModule) {
    ASSERT_NE(module->txt, nullptr);
    EXPECT_EQ(module->txt->defaultFont, "hooge");
    EXPECT_EQ(module->txt->canvasWidth, 100);
    EXPECT_EQ(module->txt->canvasHeight, 0);
    EXPECT_EQ(module->draw->get("text"), module->txt);
    EXPECT_NE(module->grid, nullptr);
}

TEST_F(TextModuleTest, PropertiesSetTheText) {
    // Each case gives a property table for loadProperties and the text fields expected after it.
    struct Case {
        modules::PropertyTable properties;
        std::string font;
        int width, height;
        render::Align align;
        double red, green, blue;
        int background;
    };
    // Traced: an empty table keeps the defaults; "0x40" is read as 64 and "0x102030" stays a whole
    // integer background; colour "255" is 0x0000FF, so only blue is 1; "justify" is expected to
    // leave Left, width "wide" gives 0, and colour 0x80 gives blue 128/255; 0xFF8000 splits into
    // red 1, green 128/255 and blue 0.
    const std::vector<Case> cases = {
        {{}, "hooge", 100, 0, render::Align::Left, 1, 1, 1, 0},
        {{{"font", "u"}, {"width", "0x40"}, {"height", "12"}, {"align", "center"}, {"background", "0x102030"}},
         "u", 64, 12, render::Align::Center, 1, 1, 1, 0x102030},
        {{{"align", "right"}, {"color", "255"}}, "hooge", 100, 0, render::Align::Right, 0, 0, 1, 0},
        {{{"align", "justify"}, {"color", "0x80"}, {"width", "wide"}}, "hooge", 0, 0, render::Align::Left, 0, 0,
         128 / 255.0, 0},
        {{{"color", "0xFF8000"}}, "hooge", 100, 0, render::Align::Left, 1, 128 / 255.0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new entity for every case, so no property set by an earlier case carries over.
        auto e = std::make_shared<objects::ModularEntity>();
        auto m = e->request<TextModule>();
        m->loadProperties(c.properties);
        EXPECT_EQ(m->txt->defaultFont, c.font);
        EXPECT_EQ(m->txt->canvasWidth, c.width);
        EXPECT_EQ(m->txt->canvasHeight, c.height);
        EXPECT_EQ(m->txt->align, c.align);
        EXPECT_DOUBLE_EQ(m->txt->red, c.red);
        EXPECT_DOUBLE_EQ(m->txt->green, c.green);
        EXPECT_DOUBLE_EQ(m->txt->blue, c.blue);
        EXPECT_EQ(m->txt->background, c.background);
    }
}

TEST_F(TextModuleTest, RevealsOneCodePointPerFrameAfterTheFirstDelay) {
    module->showText("abgab");
    // Frame 1 shows nothing, then each frame adds one code point. The five letters are complete on
    // frame 6, and frame 7 adds nothing.
    EXPECT_EQ(frames(7), (std::vector<std::string>{"", "a", "ab", "abg", "abga", "abgab", "abgab"}));
    EXPECT_FALSE(module->smoothText.has_value());
    EXPECT_EQ(module->textCaret, 5);
}

TEST_F(TextModuleTest, WrapsBeforeRevealingAndRevealsTheWrappedForm) {
    module->loadProperties({{"width", "25"}});
    // "ab" is 14 wide with its spacing and " ab" 18: no two fit in 25.
    module->showText("ab ab ab");
    // The wrap is computed when showText is called, so the string that is revealed already holds
    // the line breaks. textLength 8 counts the two breaks as code points.
    EXPECT_EQ(module->smoothText, std::optional<std::string>("ab\nab\nab"));
    EXPECT_EQ(module->textLength, 8);
    // Nine frames: the empty first frame, then the eight code points.
    frames(9);
    EXPECT_EQ(module->txt->textRaw, "ab\nab\nab");
    // textFormatted holds one entry per laid-out line, three here.
    EXPECT_EQ(module->txt->textFormatted.size(), 3u);
    EXPECT_FALSE(module->smoothText.has_value());

    // Code points, not bytes.
    module->showText("你好");
    // "你好" is six bytes in UTF-8 but counts as two.
    EXPECT_EQ(module->textLength, 2);
    frames(3);
    // The new text is appended with no line break inserted: one empty frame, then two characters.
    EXPECT_EQ(module->txt->textRaw, "ab\nab\nab你好") << "a second text follows the first";
}

TEST_F(TextModuleTest, ASecondShowAppendsAndALoadedRoomStateClearsTheText) {
    module->loadProperties({{"width", "25"}});
    module->showText("ab ab");
    frames(6);
    // The height of the two lines is kept, to check after the restart that the lines were not laid
    // out twice.
    const int height = module->txt->height;
    ASSERT_EQ(module->txt->textRaw, "ab\nab");

    // A show in the middle of a reveal keeps what was added and reveals the new text after it.
    module->showText("gab");
    frames(2);
    module->showText("ba");
    // The second show drops the "ab" of "gab" that was not yet revealed. The "g" already shown
    // stays, and "ba" follows after its own empty frame.
    EXPECT_EQ(frames(3), (std::vector<std::string>{"ab\nabg", "ab\nabgb", "ab\nabgba"}));

    // The room's state is loaded (a restart): the text goes, and the room's script writes it once.
    module->showText("ab ab");
    frames(2);
    // postload empties the raw text and the layout, and ends the reveal.
    entity->postload();
    EXPECT_EQ(module->txt->textRaw, "");
    EXPECT_TRUE(module->txt->textFormatted.empty());
    EXPECT_FALSE(module->smoothText.has_value()) << "the reveal under way stops";
    EXPECT_EQ(frames(2), (std::vector<std::string>{"", ""}));
    module->showText("ab ab");
    // The same text is revealed again from empty. The break arrives as a frame of its own
    // ("ab\n").
    EXPECT_EQ(frames(7), (std::vector<std::string>{"", "a", "ab", "ab\n", "ab\na", "ab\nab", "ab\nab"}));
    EXPECT_EQ(module->txt->textFormatted.size(), 2u) << "one copy of the two lines";
    EXPECT_EQ(module->txt->height, height);
}

TEST_F(TextModuleTest, MarkupIsRevealedAsPlainCharacters) {
    module->showText("[color=0xff0000]a");
    // Thirty frames are more than the 17 code points of the markup text.
    frames(30);
    // Each "[" arrives alone and is dropped; the rest of the tag stays as text.
    EXPECT_EQ(module->txt->textRaw, "color=0xff0000]a");
    std::string drawn;
    // The drawn pieces join to the same string as the raw text, so the leftover tag characters are
    // laid out as ordinary letters.
    for (const auto& line : module->txt->textFormatted)
        for (const auto& piece : line->pieces) drawn += piece->text;
    EXPECT_EQ(drawn, "color=0xff0000]a");
}

TEST_F(TextModuleTest, AnEmptyTextEndsAtOnceAndAddsNothing) {
    module->showText("ab");
    frames(2);
    module->showText("");
    EXPECT_FALSE(module->smoothText.has_value());
    EXPECT_EQ(module->textLength, 0);
    // The "b" that had not yet been shown is dropped as well, so every frame stays at "a".
    EXPECT_EQ(frames(5), std::vector<std::string>(5, "a"));
}

}  // namespace
