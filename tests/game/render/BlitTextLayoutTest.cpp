/*
 * Tests for how BlitText lays out text into lines and coloured, per-font pieces, places glyphs and
 * measures the result. From the cases, font "t" has 'a' 5 wide with spacing 1, 'b' 6 wide with
 * spacing 2, a 4-wide space, line height 10 and leading 2. A glyph's spacing is held back and
 * added only when a further glyph, a space or a carriage return follows on the line. The tests
 * read the textFormatted lines, their pieces and glyph positions, and the width, height and
 * textRaw produced by addText, set_text, setFormattedText and calculateDimensions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/render/TextFontFixture.hpp"

using render::Align;
using render::BlitText;
using render::TextLine;

namespace {

class BlitTextLayoutTest : public testsupport::TextFontTest {
protected:
    /// Glyph x positions of every piece of a line, made absolute within the line.
    static std::vector<int> glyphXs(const TextLine& line) {
        std::vector<int> xs;
        for (const auto& piece : line.pieces)
            for (const auto& c : piece->glyphs) xs.push_back(piece->x + c->x);
        return xs;
    }
};

TEST_F(BlitTextLayoutTest, PlainTextWidthsHeightsAndGlyphPositions) {
    struct Case {
        const char* text;
        int width, height;
        std::vector<std::vector<int>> lines;   // glyph x positions per line
        std::vector<int> lineYs;
    };
    // In "a b", 'a' takes 5 + 1 and the space 4, so 'b' starts at 10 and the line is 10 + 6 = 16.
    // "ab " keeps b's spacing because the space follows it: 6 + 8 + 4 = 18.
    const std::vector<Case> cases = {
        {"", 0, 10, {{}}, {0}},
        {"ab", 12, 10, {{0, 6}}, {0}},                 // 6 + 8 - 2: the last spacing is not counted
        {"a b", 16, 10, {{0, 10}}, {0}},               // a space is 4 and clears the held spacing
        {"ab ", 18, 10, {{0, 6}}, {0}},
        {"a\nb", 6, 22, {{0}, {0}}, {0, 12}},          // line 2 starts at 10 + leading 2
        {"Hello\n", 0, 22, {{}, {}}, {0, 12}},         // letters the font lacks are left out
        {"T", 5, 14, {{0}}, {0}},                      // 12 high, originY -2
        {"g", 5, 10, {{0}}, {0}},                      // originY 2: no taller
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BlitText text("t", 100, 50);
        text.addText(c.text);
        EXPECT_EQ(text.width, c.width);
        EXPECT_EQ(text.height, c.height);
        ASSERT_EQ(text.textFormatted.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(glyphXs(*text.textFormatted[i]), c.lines[i]);
            EXPECT_EQ(text.textFormatted[i]->y, c.lineYs[i]);
            // Every line, even an empty one, holds at least one piece.
            EXPECT_FALSE(text.textFormatted[i]->pieces.empty());
        }
        EXPECT_EQ(text.textRaw, c.text);
    }
}

TEST_F(BlitTextLayoutTest, MarkupTable) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;   // piece texts in order
        std::vector<int> colors;           // 0xRRGGBB of each piece as drawn
        std::vector<const char*> fonts;    // font of each piece
    };
    const int white = 0xFFFFFF;
    // Tags and the hex prefix match in any case, and a hex colour needs 0x. "[color=0]" and
    // "#ff0000" leave white, while 255 is read as decimal, giving blue. An unknown tag stays as
    // text, lower-cased, and a '[' with no ']' ends the piece and is dropped. Each tag starts a
    // new piece, so a leading tag leaves an empty piece first.
    const std::vector<Case> cases = {
        {"[color=0xff0000]a[/color]b", {"", "a", "b"}, {white, 0xFF0000, white}, {"t", "t", "t"}},
        {"[COLOR=0XFF0000]a", {"", "a"}, {white, 0xFF0000}, {"t", "t"}},
        {"[color=#ff0000]a", {"", "a"}, {white, white}, {"t", "t"}},
        {"[color=0]a", {"", "a"}, {white, white}, {"t", "t"}},
        {"[color=255]a", {"", "a"}, {white, 0x0000FF}, {"t", "t"}},
        {"[Hello] world", {"", "[hello] world"}, {white, white}, {"t", "t"}},
        {"a[b", {"a", "b"}, {white, white}, {"t", "t"}},
        {"a]b", {"a]b"}, {white}, {"t"}},
        {"[font=u]a[/font]a", {"", "a", "a"}, {white, white, white}, {"t", "u", "t"}},
        {"[font=nope]a", {"", "a"}, {white, white}, {"t", "t"}},
        {"[font=U][color=0x00ff00]a[/color][/font]b", {"", "", "a", "", "b"}, {white, white, 0x00FF00, white, white},
         {"t", "u", "u", "u", "t"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BlitText text("t", 100, 50);
        text.addText(c.text);
        ASSERT_EQ(text.textFormatted.size(), 1u);
        const auto& pieces = text.textFormatted[0]->pieces;
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i]->text, c.pieces[i]) << i;
            // Piece colours are stored as 0..1 components; this rebuilds 0xRRGGBB from them.
            const int drawn = (static_cast<int>(pieces[i]->red * 255) << 16) |
                              (static_cast<int>(pieces[i]->green * 255) << 8) | static_cast<int>(pieces[i]->blue * 255);
            EXPECT_EQ(drawn, c.colors[i]) << i;
            EXPECT_EQ(pieces[i]->font, BlitText::fonts.at(c.fonts[i])) << i;
            // Only the last piece of the line is marked as its end.
            EXPECT_EQ(pieces[i]->lineEnd, i + 1 == pieces.size()) << i;
        }
    }
}

TEST_F(BlitTextLayoutTest, MarkupStartsFromTheDefaultsAtEveryCallAndKeepsTheRawText) {
    BlitText text("t", 100, 50);
    text.addText("[color=0xff0000]a");
    // A later addText starts again from the default colour, though its text is appended to
    // textRaw.
    text.addText("b");
    const auto& pieces = text.textFormatted[0]->pieces;
    EXPECT_DOUBLE_EQ(pieces.back()->green, 1.0);
    EXPECT_EQ(text.textRaw, "[color=0xff0000]ab");
}

TEST_F(BlitTextLayoutTest, RunsOnOneLineGiveBackTheHeldSpacing) {
    BlitText text("t", 100, 50);
    text.addText("b[color=0xff0000]a");
    const auto& line = *text.textFormatted[0];
    ASSERT_EQ(line.pieces.size(), 2u);
    // "b" is 6 wide and holds back its spacing 2, given back when "a" follows.
    EXPECT_EQ(line.pieces[0]->w, 6);
    EXPECT_EQ(line.pieces[1]->x, 8);
    // 8 + 5 = 13, because 'a' keeps its spacing out when nothing follows it.
    EXPECT_EQ(line.width, 13);
    EXPECT_EQ(text.width, 13);
}

TEST_F(BlitTextLayoutTest, InlineImageIsAPieceOfItsOwnAtTheLineTop) {
    BlitText text("t", 100, 50);
    text.addText("a[img=pic.png]b[img=missing.png]");
    const auto& line = *text.textFormatted[0];
    ASSERT_EQ(line.pieces.size(), 4u);
    EXPECT_EQ(line.pieces[1]->text, "[image]");
    EXPECT_EQ(line.pieces[1]->x, 5);   // the spacing held by "a" is not given back before an image
    EXPECT_EQ(line.pieces[1]->w, 7);
    // The line is 13 high with the image in it, above the font's 10.
    EXPECT_EQ(line.height, 13);
    // 'b' follows at 5 + 7 = 12, with no spacing added after the image.
    EXPECT_EQ(line.pieces[2]->x, 12);
    EXPECT_EQ(text.textRaw, "a[image][image=pic.png]b[image=missing.png]");
}

TEST_F(BlitTextLayoutTest, TextSetterLaysOutOnlyTheTail) {
    BlitText text("t", 100, 50);
    int events = 0;
    text.onTextChange.add([&] { ++events; });
    text.set_text("[color=0xff0000]a");
    text.set_text("[color=0xff0000]a b");
    EXPECT_EQ(events, 2);
    // The tail " b" is laid out as a new piece after the empty and red pieces, without laying out
    // the earlier text again.
    ASSERT_EQ(text.textFormatted[0]->pieces.size(), 3u);
    EXPECT_EQ(text.textFormatted[0]->pieces[2]->text, " b");
    EXPECT_DOUBLE_EQ(text.textFormatted[0]->pieces[2]->green, 1.0);   // the tail starts in the own colour
    EXPECT_EQ(text.textRaw, "[color=0xff0000]a b");

    text.set_text("ab");
    EXPECT_EQ(text.textFormatted[0]->pieces.size(), 1u);
    EXPECT_EQ(text.width, 12);
    // Setting the same text again fires no event; setting nullopt fires one and clears the lines
    // and the size.
    text.set_text("ab");
    EXPECT_EQ(events, 3);
    text.set_text(std::nullopt);
    EXPECT_EQ(events, 4);
    EXPECT_TRUE(text.textFormatted.empty());
    EXPECT_EQ(text.width, 0);
    EXPECT_EQ(text.height, 0);
}

TEST_F(BlitTextLayoutTest, SetFormattedTextReplacesByRuns) {
    BlitText text("t", 100, 50);
    text.addText("bbbb");
    auto first = std::make_shared<render::TextPieceFormat>("a", BlitText::fonts.at("u"), 0xFF0000);
    first->lineEnd = true;
    auto second = std::make_shared<render::TextPieceFormat>("b", BlitText::fonts.at("t"), 0);
    text.setFormattedText({first, second});
    // The earlier layout is replaced. A piece with lineEnd ends its line, and the part after the
    // break starts in that piece's font.
    ASSERT_EQ(text.textFormatted.size(), 2u);
    EXPECT_EQ(text.textFormatted[1]->y, 14);   // the line height of "u", its leading 0
    // Width is that of the widest line.
    EXPECT_EQ(text.width, 6);
    EXPECT_EQ(text.height, 28);   // the empty part after the break is a piece in "u"
    EXPECT_EQ(text.textRaw, "a\nb");
}

TEST_F(BlitTextLayoutTest, UnregisteredFontsFallBack) {
    BlitText text("nope", 10, 10);
    // An unknown font name is replaced at construction by the fallback font, here "t".
    EXPECT_EQ(text.defaultFont, "t");
    EXPECT_EQ(text.findFont("nope"), BlitText::fonts.at("t"));
    BlitText::fallbackFont.clear();
    BlitText early("nope", 10, 10);   // made before any fallback font is set
    // With no fallback font, text in an unknown font lays out no glyphs, though its raw text is
    // still kept.
    early.addText("ab");
    EXPECT_EQ(early.width, 0);
    EXPECT_EQ(early.textRaw, "ab");
}

TEST_F(BlitTextLayoutTest, CalculateDimensionsMatchesLayout) {
    for (const char* s : {"ab", "a b", "T a", "ab\nb", "g"}) {
        SCOPED_TRACE(s);
        BlitText text("t", 100, 50);
        text.addFormatted(s, BlitText::fonts.at("t"), 0);
        // Measuring without an instance must give the same size as a full layout.
        const auto size = BlitText::calculateDimensions(s, "t");
        EXPECT_EQ(size.x, text.width);
        EXPECT_EQ(size.y, text.height);
    }
    // The third argument keeps b's trailing spacing: 6 + 8 = 14 instead of 12.
    EXPECT_EQ(BlitText::calculateDimensions("ab", "t", true).x, 14);
    // An unregistered font is measured with the fallback font.
    EXPECT_EQ(BlitText::calculateDimensions("ab", "not registered").x, 12);
}

TEST_F(BlitTextLayoutTest, MissingCharactersTryTheOtherCaseThenTheFallback) {
    // Lets 'B', which the font lacks, be drawn with 'b' before the fallback is tried.
    BlitText::upperToLower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    std::vector<std::pair<char32_t, int>> asked;
    auto fallbackSheet = std::make_shared<platform::engine::AtlasTexture>(testsupport::patternSheet(32, 32));
    auto sheetRegion = std::make_shared<platform::engine::TextureRegion>(fallbackSheet, platform::display::Rect{0, 0, 32, 32});
    // The fallback is asked for the character and the line height, 10, and is called only for
    // characters neither case finds.
    BlitText::fallbackGlyph = [&](char32_t code, int size) {
        asked.emplace_back(code, size);
        if (code == 0x416) return BlitText::FallbackGlyph{};   // shapes to nothing
        auto g = std::make_shared<platform::engine::BitmapFontGlyph>();
        g->width = 7;
        g->height = 11;
        g->originY = 3;
        g->spacing = 1;
        g->region = sheetRegion->clip({0, 0, 14, 22});
        return BlitText::FallbackGlyph{g, 0.5};
    };
    BlitText text("t", 100, 50);
    text.addText("B\u0416\u00e9a\r");
    // 'B' is drawn with 'b'; U+0416 gives nothing; U+00E9 comes from the fallback at the line height.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(char32_t(0x416), 10));
    EXPECT_EQ(asked[1], std::make_pair(char32_t(0xE9), 10));
    const auto& glyphs = text.textFormatted[0]->pieces[0]->glyphs;
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0]->x, 0);
    // 'b' advances 6 + 2 = 8. The fallback glyph is 7 wide at its logical size with spacing 1, so
    // 'a' starts at 16.
    EXPECT_EQ(glyphs[1]->x, 8);
    EXPECT_DOUBLE_EQ(glyphs[1]->scale, 0.5);
    EXPECT_EQ(glyphs[1]->originY, 3);
    EXPECT_EQ(glyphs[2]->x, 16);
    EXPECT_EQ(text.width, 22);   // the carriage return clears the held spacing
}

TEST_F(BlitTextLayoutTest, MeasureReadsBadBytesAsLayoutDoes) {
    // Every byte that begins no valid sequence is one replacement character, drawn by the fallback.
    auto fallbackSheet = std::make_shared<platform::engine::AtlasTexture>(testsupport::patternSheet(8, 8));
    auto replacement = std::make_shared<platform::engine::BitmapFontGlyph>();
    replacement->width = 7;
    replacement->height = 8;
    replacement->spacing = 1;
    replacement->region = std::make_shared<platform::engine::TextureRegion>(fallbackSheet, platform::display::Rect{0, 0, 7, 8});
    BlitText::fallbackGlyph = [&](char32_t code, int) {
        return code == 0xFFFD ? BlitText::FallbackGlyph{replacement, 1.0} : BlitText::FallbackGlyph{};
    };
    // Each replacement advances 7 + 1 = 8, and the last one on the line drops its spacing. So
    // three give 8 + 8 + 7 = 23; 'a', four and 'b' give 6 + 32 + 6 = 44; two and 'a' give 16 + 5 =
    // 21; two, a space and 'a' give 16 + 4 + 5 = 25.
    const std::vector<std::pair<std::string, int>> cases = {
        {"\xED\xA0\x80", 23},              // a surrogate: three bad bytes
        {"a\xF4\x90\x80\x80" "b", 44},    // beyond U+10FFFF: four
        {"\xE4\xBD" "a", 21},               // cut short: two
        {"\xC0\x80 a", 25},                 // overlong: two
    };
    for (const auto& [s, width] : cases) {
        SCOPED_TRACE(::testing::PrintToString(s));
        BlitText text("t", 200, 50);
        text.addFormatted(s, BlitText::fonts.at("t"), 0);
        EXPECT_EQ(text.width, width);
        // calculateDimensions must decode the same bytes the same way as layout.
        EXPECT_EQ(BlitText::calculateDimensions(s, "t").x, width);
    }
}

TEST_F(BlitTextLayoutTest, InvalidUtf8NeverBreaksLayoutOrMeasure) {
    const std::vector<std::string> inputs = {"a\xFF" "b", "\xE4\xBD", "\xC0\x80" "a", "a\xF4\x90\x80\x80", "\xED\xA0\x80"};
    for (const auto& s : inputs) {
        BlitText text("t", 100, 50);
        text.addText(s);
        // The raw text is kept byte for byte, bad bytes included.
        EXPECT_EQ(text.textRaw, s);
        EXPECT_GE(BlitText::calculateDimensions(s, "t").y, 10);
        std::string joined;
        // chineseSplitRule cuts the text into units that join back to the exact input.
        for (const auto& u : BlitText::chineseSplitRule(s)) joined += u;
        EXPECT_EQ(joined, s);
        // Rendering must also get through the bad bytes; the quads are discarded.
        text.renderAtlas(0, {}, {});
        takeQuads();
    }
}

}  // namespace
