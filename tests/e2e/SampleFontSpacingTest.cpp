// The shipped bitmap fonts read evenly: between neighbouring letters of the sample texts the gap
// of ink stays within one pixel of the font's usual gap, every character those texts use has a
// glyph, and the shadow font of the closing screen is its light font in dark ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuildFolder.hpp"
#include "SampleLocaleTexts.hpp"
#include "platform/core/Value.hpp"
#include "platform/formats/PngReader.hpp"
#include "platform/formats/RelaxedJson.hpp"

namespace fs = std::filesystem;

namespace {

using e2e::readFile;

const fs::path kAssets = PM_ASSET_DIR;
const fs::path kFonts = kAssets / "assets" / "gui" / "fonts";

struct Glyph {
    int width = 0, height = 0, originX = 0, originY = 0, spacing = 0;
    int inkLeft = -1, inkRight = -1;   // inked columns, -1 when the glyph has no ink
    int inkTop = -1, inkBottom = -1;   // inked rows, -1 when the glyph has no ink
    std::vector<std::uint32_t> pixels;
};

/// A ".bfont" description with the ink of each glyph cut from its sheet.
struct Font {
    std::string name;
    std::map<char32_t, Glyph> glyphs;
    int lineHeight = 0, leading = 0;

    static Font load(const std::string& name) {
        Font font{name, {}};
        const auto desc = platform::formats::RelaxedJson::parse(readFile(kFonts / (name + ".bfont")));
        const std::string png = readFile(kFonts / (name + ".png"));
        const auto sheet = platform::formats::PngReader::decode(
            {reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        font.lineHeight = desc.get("lineHeight").toInt();
        font.leading = desc.get("leading").toInt();
        const auto glyphs = desc.get("glyphs");
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const auto& g = glyphs[i];
            Glyph out{g.get("width").toInt(), g.get("height").toInt(), g.get("originX").toInt(),
                      g.get("originY").toInt(), g.get("spacing").toInt(), -1, -1, -1, -1, {}};
            const int gx = g.get("x").toInt(), gy = g.get("y").toInt();
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const std::uint32_t p = sheet.pixels[(gy + y) * sheet.width + gx + x];
                    out.pixels.push_back(p);
                    if (p >> 24) {
                        if (out.inkLeft < 0 || x < out.inkLeft) out.inkLeft = x;
                        out.inkRight = std::max(out.inkRight, x);
                        if (out.inkTop < 0) out.inkTop = y;
                        out.inkBottom = y;
                    }
                }
            font.glyphs[static_cast<char32_t>(g.get("id").toInt())] = std::move(out);
        }
        return font;
    }

    /// The glyph the text layout draws for a code point: its own, else the other letter case.
    const Glyph* find(char32_t c) const {
        for (char32_t k : {c, otherCase(c)}) {
            const auto it = glyphs.find(k);
            if (it != glyphs.end()) return &it->second;
        }
        return nullptr;
    }
    static char32_t otherCase(char32_t c) {
        if (c >= 'a' && c <= 'z') return c - 32;
        if (c >= 'A' && c <= 'Z') return c + 32;
        if (c >= 0x430 && c <= 0x44F) return c - 32;
        if (c >= 0x410 && c <= 0x42F) return c + 32;
        if (c >= 0x450 && c <= 0x45F) return c - 80;
        if (c >= 0x400 && c <= 0x40F) return c + 80;
        return c;
    }
};

std::vector<std::u32string> sampleTexts() { return e2e::sampleLocaleTexts(kAssets); }

using e2e::bitmapCharacter;

/// The narrowest gap of ink between two glyphs set one after the other, row by row over the rows
/// where both have ink (the gap a reader sees); -1 when they share no inked row.
int closestGap(const Glyph& a, const Glyph& b) {
    int closest = -1;
    for (int row = -32; row < 32; ++row) {   // rows below the line's top
        const int ya = row + a.originY, yb = row + b.originY;
        if (ya < 0 || ya >= a.height || yb < 0 || yb >= b.height) continue;
        int right = -1, left = -1;
        for (int x = 0; x < a.width; ++x)
            if (a.pixels[ya * a.width + x] >> 24) right = x;
        for (int x = b.width - 1; x >= 0; --x)
            if (b.pixels[yb * b.width + x] >> 24) left = x;
        if (right < 0 || left < 0) continue;
        const int gap = a.width + a.spacing - right - 1 - b.originX + left;
        if (closest < 0 || gap < closest) closest = gap;
    }
    return closest;
}

// The fonts that set the sample texts. "hooge_top" and "hooge_bottom" are halves of "hooge" and
// are checked against it below.
const std::vector<std::string> kTextFonts = {"font",      "font_shadowed", "information", "information_shadow",
                                             "hooge",     "hangyaboly",    "yumo_font",   "announce",
                                             "main"};

TEST(SampleFontSpacing, LettersOfTheSampleTextsStandTheFontsUsualGapApartAndAllHaveGlyphs) {
    const auto texts = sampleTexts();
    ASSERT_GT(texts.size(), 300u) << "the locale files were read";
    for (const auto& name : kTextFonts) {
        SCOPED_TRACE(name);
        const Font font = Font::load(name);
        std::set<char32_t> missing;
        // Ink gap of each pair of neighbouring letters, with a word it was seen in.
        std::map<std::pair<char32_t, char32_t>, std::pair<int, std::u32string>> pairs;
        for (const auto& text : texts) {
            const Glyph* previous = nullptr;
            char32_t previousCode = 0;
            for (char32_t c : text) {
                const Glyph* g = bitmapCharacter(c) ? font.find(c) : nullptr;
                if (bitmapCharacter(c) && !g) missing.insert(c);
                if (g && g->inkLeft < 0) g = nullptr;
                if (previous && g) {
                    int gap = previous->width + previous->spacing - previous->inkRight - 1 - g->originX + g->inkLeft;
                    // A small letter may stand in under the arm of the letter before it ("Yo"):
                    // what a reader sees there is the gap where their ink faces.
                    if (gap < 0) gap = closestGap(*previous, *g);
                    pairs.emplace(std::pair{previousCode, c}, std::pair{gap, text});
                }
                previous = g;
                previousCode = c;
            }
        }
        for (char32_t c : missing) ADD_FAILURE() << name << " lacks U+" << std::hex << static_cast<unsigned>(c);

        std::map<int, int> counts;
        for (const auto& [pair, seen] : pairs) ++counts[seen.first];
        ASSERT_FALSE(counts.empty());
        const int usual = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        EXPECT_GE(usual, 1) << "letters touch";
        for (const auto& [pair, seen] : pairs) {
            if (std::abs(seen.first - usual) <= 1) continue;
            std::ostringstream where;
            where << std::hex << "U+" << static_cast<unsigned>(pair.first) << " and U+" << static_cast<unsigned>(pair.second);
            ADD_FAILURE() << name << ": gap " << seen.first << " (usual " << usual << ") between " << where.str();
        }
    }
}

// Within a word the letters look evenly spaced: where the ink of neighbours faces each other,
// the gaps differ by a pixel at most ("Y our" reads as two words).
TEST(SampleFontSpacing, WordsOfTheSampleTextsAreEvenlySpacedWhereTheirInkFaces) {
    for (const auto& name : kTextFonts) {
        const Font font = Font::load(name);
        for (const std::u32string word : {U"Your", U"Yes"}) {
            std::vector<int> gaps;
            for (std::size_t i = 0; i + 1 < word.size(); ++i) {
                const Glyph *a = font.find(word[i]), *b = font.find(word[i + 1]);
                ASSERT_TRUE(a && b);
                gaps.push_back(closestGap(*a, *b));
            }
            const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
            std::ostringstream seen;
            for (int gap : gaps) seen << gap << " ";
            EXPECT_LE(*most - *least, 1) << name << ": gaps " << seen.str() << "in the word of " << word.size()
                                          << " letters starting with " << static_cast<char>(word[0]);
        }
    }
}

// A note of several lines: the highest ink of a line (an ascender, an accent) stays at least a
// pixel below the lowest ink of the line above (a descender), whatever letters meet. A line is
// as tall as its font's line height or its deepest glyph, and the leading follows.
TEST(SampleFontSpacing, LinesOfANoteStandClearOfEachOther) {
    const Font font = Font::load("hangyaboly");
    std::set<char32_t> used;
    for (const auto& text : sampleTexts())
        for (char32_t c : text)
            if (bitmapCharacter(c) && font.find(c) && font.find(c)->inkTop >= 0) used.insert(c);
    ASSERT_GT(used.size(), 100u);
    // Room below the lowest ink of a glyph on the first line, to the first line's end (the line
    // is as tall as the font's line height, or as the glyph's cell reaches when that is deeper).
    int room = 1 << 20, highestInk = 0;   // highest ink: above the second line's top
    char32_t deep = 0, high = 0;
    for (char32_t c : used) {
        const Glyph& g = *font.find(c);
        const int below = std::max(font.lineHeight, g.height - g.originY) - (g.inkBottom + 1 - g.originY);
        if (below < room) room = below, deep = c;
        if (g.originY - g.inkTop > highestInk) highestInk = g.originY - g.inkTop, high = c;
    }
    EXPECT_GE(room + font.leading - highestInk, 1)
        << "U+" << std::hex << static_cast<unsigned>(high) << " on a second line meets U+" << static_cast<unsigned>(deep)
        << " on the first (line height " << std::dec << font.lineHeight << ", leading " << font.leading << ")";
}

TEST(SampleFontSpacing, TheCounterDigitsLineUp) {
    for (const char* name : {"digits", "digits_visited", "digits_nes"}) {
        SCOPED_TRACE(name);
        const Font font = Font::load(name);
        std::set<int> advances;
        for (char32_t c = '0'; c <= '9'; ++c) {
            const Glyph* g = font.find(c);
            ASSERT_NE(g, nullptr) << static_cast<char>(c);
            advances.insert(g->width - g->originX + g->spacing);
        }
        EXPECT_EQ(advances.size(), 1u) << "every digit advances the pen as far";
    }
}

bool inked(std::uint32_t pixel) { return (pixel >> 24) != 0; }

// The shelf's counters read "cx" + coins and "CX" + crystals: the x is a times sign, its four
// corners and its centre inked and the middle of each side clear, not a blot of ink.
TEST(SampleFontSpacing, TheCountersTimesSignIsACross) {
    const Font font = Font::load("digits_nes");
    for (char32_t code : {U'x', U'X'}) {
        SCOPED_TRACE(static_cast<char>(code));
        const Glyph* g = font.find(code);
        ASSERT_NE(g, nullptr);
        ASSERT_GE(g->inkLeft, 0);
        const int left = g->inkLeft, right = g->inkRight, top = g->inkTop, bottom = g->inkBottom;
        ASSERT_EQ((right - left) % 2, 0) << "an odd width has a middle column";
        ASSERT_EQ((bottom - top) % 2, 0) << "an odd height has a middle row";
        const int midX = (left + right) / 2, midY = (top + bottom) / 2;
        const auto at = [&](int x, int y) { return inked(g->pixels[y * g->width + x]); };
        EXPECT_TRUE(at(left, top) && at(right, top) && at(left, bottom) && at(right, bottom) && at(midX, midY));
        EXPECT_FALSE(at(midX, top) || at(midX, bottom) || at(left, midY) || at(right, midY));
    }
}

// The counters' first letters say what they count: "c" a gold coin, "C" a blue crystal, told
// apart by their colours at a glance, each as wide as a digit so the numbers after them line up.
TEST(SampleFontSpacing, TheCountersFirstLettersAreACoinAndACrystal) {
    const Font font = Font::load("digits_nes");
    const Glyph* zero = font.find(U'0');
    ASSERT_NE(zero, nullptr);
    struct Case {
        char32_t code;
        const char* what;
        bool gold;
    };
    for (const Case& c : {Case{U'c', "coin", true}, Case{U'C', "crystal", false}}) {
        SCOPED_TRACE(c.what);
        const auto it = font.glyphs.find(c.code);
        ASSERT_NE(it, font.glyphs.end()) << "the font has its own glyph";
        const Glyph& g = it->second;
        int gold = 0, blue = 0, ink = 0;
        for (std::uint32_t p : g.pixels) {
            if (!inked(p)) continue;
            ++ink;
            const int r = (p >> 16) & 255, b = p & 255;
            gold += r > b + 64;
            blue += b > r + 64;
        }
        EXPECT_GE(ink, 12) << "a picture, not a dot";
        EXPECT_EQ(c.gold ? gold : blue, ink) << "every pixel in the colour of a " << c.what;
        EXPECT_EQ(g.width - g.originX + g.spacing, zero->width - zero->originX + zero->spacing);
    }
}

TEST(SampleFontSpacing, TheTwoColourHalvesOfHoogeSplitItsGlyphsBetweenThem) {
    const Font whole = Font::load("hooge");
    const Font top = Font::load("hooge_top");
    const Font bottom = Font::load("hooge_bottom");
    int both = 0;
    for (const auto& [code, g] : whole.glyphs) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        const Glyph* t = top.find(code);
        const Glyph* b = bottom.find(code);
        ASSERT_TRUE(t && b);
        for (const Glyph* half : {t, b})
            ASSERT_EQ(std::tie(half->width, half->height, half->originX, half->originY, half->spacing),
                      std::tie(g.width, g.height, g.originX, g.originY, g.spacing));
        bool upper = false, lower = false;
        for (std::size_t i = 0; i < g.pixels.size(); ++i) {
            ASSERT_EQ(inked(g.pixels[i]), inked(t->pixels[i]) || inked(b->pixels[i])) << "pixel " << i;
            ASSERT_FALSE(inked(t->pixels[i]) && inked(b->pixels[i])) << "pixel " << i << " in both halves";
            upper = upper || inked(t->pixels[i]);
            lower = lower || inked(b->pixels[i]);
        }
        both += upper && lower;
    }
    EXPECT_GT(both, 50) << "most glyphs have ink in both halves";
}

TEST(SampleFontSpacing, TheShadowOfTheClosingScreensTitleIsTheSameGlyphsInDarkInk) {
    const Font light = Font::load("information");
    const Font shadow = Font::load("information_shadow");
    ASSERT_EQ(light.glyphs.size(), shadow.glyphs.size());
    for (const auto& [code, g] : light.glyphs) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        const Glyph* s = shadow.find(code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::tie(s->width, s->height, s->originX, s->originY, s->spacing),
                  std::tie(g.width, g.height, g.originX, g.originY, g.spacing));
        ASSERT_EQ(s->pixels.size(), g.pixels.size());
        for (std::size_t i = 0; i < g.pixels.size(); ++i) {
            ASSERT_EQ(inked(s->pixels[i]), inked(g.pixels[i])) << "pixel " << i << " inked in one only";
            if (!inked(s->pixels[i])) continue;
            const auto luma = [](std::uint32_t p) {
                return (((p >> 16) & 255) * 3 + ((p >> 8) & 255) * 6 + (p & 255)) / 10;
            };
            EXPECT_LT(luma(s->pixels[i]), 64u) << "shadow ink is dark";
            EXPECT_GT(luma(g.pixels[i]), 128u) << "title ink is light";
        }
    }
}

}  // namespace
