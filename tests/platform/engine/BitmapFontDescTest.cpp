/*
 * Checks BitmapFontDesc. load reads a JSON description of font values and a glyph list, find looks
 * a glyph up by code point, and export_ merges another description's glyphs. A malformed
 * description raises an error that starts with the file name given to load, and it leaves the font
 * as it was before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/engine/BitmapFontDesc.hpp"

using platform::engine::BitmapFontDesc;

namespace {

TEST(BitmapFontDescTest, ReadsFontValuesAndGlyphs) {
    BitmapFontDesc font;
    // Fields absent from a glyph default to 0, and region starts null.
    font.load(R"({"spaceSize": 3, "lineHeight": 9, "leading": 1, "glyphs": [
        {"id": 65, "x": 1, "y": 2, "width": 5, "height": 7, "originX": -1, "originY": 2, "spacing": 1},
        {"id": 1046, "x": 8},
        {"id": 65, "x": 20, "width": 4}]})");
    EXPECT_EQ(font.spaceSize, 3);
    EXPECT_EQ(font.lineHeight, 9);
    EXPECT_EQ(font.leading, 1);
    // Three entries give two glyphs, because id 65 appears twice.
    ASSERT_EQ(font.glyphs.size(), 2u);
    const auto* a = font.find(65);   // the later glyph of the same id wins
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 20);
    EXPECT_EQ(a->width, 4);
    // The later glyph replaces the earlier one whole, so the height of 7 from the first entry is
    // lost.
    EXPECT_EQ(a->height, 0);
    const auto* zhe = font.find(1046);
    ASSERT_NE(zhe, nullptr);
    EXPECT_EQ(zhe->x, 8);
    EXPECT_EQ(zhe->spacing, 0);
    EXPECT_EQ(zhe->region, nullptr);
    EXPECT_EQ(font.find(66), nullptr);

    BitmapFontDesc empty;
    empty.load(R"({"glyphs": []})");
    // With no font values given, lineHeight is 0.
    EXPECT_EQ(empty.lineHeight, 0);
    EXPECT_TRUE(empty.glyphs.empty());
}

TEST(BitmapFontDescTest, ExportCopiesGlyphsButNotFontValues) {
    BitmapFontDesc base;
    base.load(R"({"lineHeight": 9, "glyphs": [{"id": 65, "x": 1}, {"id": 66, "x": 2}]})");
    BitmapFontDesc set;
    set.load(R"({"lineHeight": 30, "glyphs": [{"id": 66, "x": 7}, {"id": 67, "x": 8}]})");
    // Glyphs of set are added to base and replace those of the same id, here 66; base keeps its
    // own lineHeight and glyph 65.
    base.export_(set);
    EXPECT_EQ(base.lineHeight, 9);
    EXPECT_EQ(base.find(65)->x, 1);
    EXPECT_EQ(base.find(66)->x, 7);
    EXPECT_EQ(base.find(67)->x, 8);
}

TEST(BitmapFontDescTest, MalformedDescriptionsGiveAnErrorNamingTheFile) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"", "parse error"},
        {"{\"glyphs\": [", "parse error"},
        {"[]", "must be a JSON object"},
        {"{}", "\"glyphs\" is missing or not an array"},
        {"{\"glyphs\": {}}", "\"glyphs\" is missing or not an array"},
        {"{\"glyphs\": [1]}", "glyph 0 is not an object"},
        {"{\"glyphs\": [{\"id\": \"A\"}]}", "\"id\" of glyph 0 is not a whole number"},
        {"{\"glyphs\": [{\"id\": 1}, {\"id\": 2, \"x\": 1.5}]}", "\"x\" of glyph 1 is not a whole number"},
        {"{\"glyphs\": [{\"id\": 1, \"width\": -2}]}", "glyph 0 has a negative rectangle"},
        {"{\"glyphs\": [{\"id\": 1114112}]}", "\"id\" of glyph 0 is not a code point"},
        {"{\"lineHeight\": 1e10, \"glyphs\": []}", "\"lineHeight\" is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BitmapFontDesc font;
        // A valid font is loaded first so that the test can check a failed load leaves it alone.
        font.load(R"({"lineHeight": 5, "glyphs": [{"id": 65}]})");
        try {
            font.load(c.text, "fonts/x.bfont");
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            const std::string message = e.what();
            // rfind from position 0 tests that the message starts with the file name.
            EXPECT_EQ(message.rfind("fonts/x.bfont: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        EXPECT_EQ(font.lineHeight, 5);   // a failed load changes nothing
        EXPECT_EQ(font.glyphs.size(), 1u);
    }
}

}  // namespace
