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
    std::vector<std::uint32_t> pixels;
};

/// A ".bfont" description with the ink of each glyph cut from its sheet.
struct Font {
    std::string name;
    std::map<char32_t, Glyph> glyphs;

    static Font load(const std::string& name) {
        Font font{name, {}};
        const auto desc = platform::formats::RelaxedJson::parse(readFile(kFonts / (name + ".bfont")));
        const std::string png = readFile(kFonts / (name + ".png"));
        const auto sheet = platform::formats::PngReader::decode(
            {reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        const auto glyphs = desc.get("glyphs");
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const auto& g = glyphs[i];
            Glyph out{g.get("width").toInt(), g.get("height").toInt(), g.get("originX").toInt(),
                      g.get("originY").toInt(), g.get("spacing").toInt(), -1, -1, {}};
            const int gx = g.get("x").toInt(), gy = g.get("y").toInt();
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const std::uint32_t p = sheet.pixels[(gy + y) * sheet.width + gx + x];
                    out.pixels.push_back(p);
                    if (p >> 24) {
                        if (out.inkLeft < 0 || x < out.inkLeft) out.inkLeft = x;
                        out.inkRight = std::max(out.inkRight, x);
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

std::u32string decode(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

/// The texts of the sample locales as a player reads them: markup tags, placeholders and the
/// key column left out.
std::vector<std::u32string> sampleTexts() {
    std::vector<std::u32string> texts;
    auto keep = [&](std::string value) {
        for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'<', '>'}, std::pair{'%', '%'}})
            for (std::size_t at = value.find(open); at != std::string::npos; at = value.find(open, at)) {
                const std::size_t end = value.find(close, at + 1);
                if (end == std::string::npos) break;
                value.replace(at, end - at + 1, " ");
            }
        texts.push_back(decode(value));
    };
    for (const char* language : {"en-US", "ru-RU", "zh-CN"}) {
        const fs::path folder = kAssets / "assets" / "locales" / language;
        std::istringstream csv(readFile(folder / "strings.csv"));
        for (std::string line; std::getline(csv, line);) {
            // "key","text","comment": the second quoted field.
            const std::size_t a = line.find("\",\"");
            if (a == std::string::npos) continue;
            const std::size_t b = line.find("\",\"", a + 3);
            keep(line.substr(a + 3, b == std::string::npos ? std::string::npos : b - a - 3));
        }
        std::istringstream tsv(readFile(folder / "auto.tsv"));
        for (std::string line; std::getline(tsv, line);) {
            const std::size_t a = line.find('\t');
            if (a == std::string::npos) continue;
            const std::size_t b = line.find('\t', a + 1);
            keep(line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
        }
    }
    return texts;
}

/// Characters the bitmap fonts are to hold: Chinese and the full-width forms come from the
/// fallback outline font.
bool bitmapCharacter(char32_t c) { return c > 32 && c < 0x2000 && c != 0x3000; }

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
                    const int gap = previous->width + previous->spacing - previous->inkRight - 1 - g->originX +
                                    g->inkLeft;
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
