#include "tools/fonts/FontSheetMaker.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "tools/OutputFile.hpp"
#include "tools/OutputSet.hpp"

namespace tools::fonts {

namespace {

using platform::core::Error;
using platform::core::FileAccess;

constexpr int kSheetWidth = 256;
constexpr int kSmallSize = 10;   // pixel sizes at which some accents need drawing by hand
constexpr std::uint32_t kShadowColor = 0xFF101018;
constexpr std::uint32_t kKeyColor = 0xFFFFFFFF;

struct Glyph {
    char32_t id = 0;
    int width = 0, height = 0;
    int originX = 0, originY = 0, spacing = 0;
    std::vector<std::uint32_t> pixels;
    int x = 0, y = 0;   // place on the sheet
};

std::uint32_t blend(std::uint32_t a, std::uint32_t b, double t) {
    auto channel = [&](int shift) {
        const double va = (a >> shift) & 255;
        const double vb = (b >> shift) & 255;
        return static_cast<std::uint32_t>(va + (vb - va) * t + 0.5) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

/// FreeType's lack of memory, raised as the standard library's, which the tool reports by what it
/// was making; any other error code is left to the caller.
FT_Error outOfMemoryThrown(FT_Error error) {
    if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    return error;
}

class Face {
public:
    Face(const std::string& file, int pixelSize) {
        // The font is read here, not by FreeType, so that a file that cannot be read is told
        // apart from memory running out.
        try {
            bytes_ = FileAccess::readBytes(file);
        } catch (const Error&) {
            throw Error("Cannot read the outline font \"" + file + "\"");
        }
        FT_Library library = nullptr;
        if (outOfMemoryThrown(FT_Init_FreeType(&library))) throw Error("FreeType cannot start");
        library_.reset(library);
        FT_Face face = nullptr;
        const FT_Long size = static_cast<FT_Long>(bytes_.size());
        if (outOfMemoryThrown(FT_New_Memory_Face(library_.get(), bytes_.data(), size, 0, &face)))
            throw Error("Cannot read the outline font \"" + file + "\"");
        face_.reset(face);
        outOfMemoryThrown(FT_Set_Pixel_Sizes(face_.get(), 0, pixelSize));
        ascender = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
        descender = static_cast<int>((-face_->size->metrics.descender + 63) >> 6);
        // The line of a bitmap font runs from the top of its capitals to the foot of its
        // descenders, as the letters come out at this size; the outline's own ascender keeps
        // room for accents, which would leave empty rows above every capital. Accents and the
        // taller ascenders of some small letters stand above the line.
        int inkTop = 0, inkBottom = 0;
        std::vector<bool> bits;
        int w = 0, h = 0, left = 0, top = 0, advance = 0;
        for (char32_t c : std::u32string_view(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            if (render(c, bits, w, h, left, top, advance) && h > 0) inkTop = std::max(inkTop, top);
        for (char32_t c : std::u32string_view(U"gjpqy"))
            if (render(c, bits, w, h, left, top, advance) && h > 0) inkBottom = std::max(inkBottom, h - top);
        if (inkTop > 0) {
            lineAscender = inkTop;
            lineDescender = inkBottom;
        } else {
            lineAscender = ascender;
            lineDescender = descender;
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    /// The one-bit rendering of the code point, or false when the font has no glyph for it.
    bool render(char32_t code, std::vector<bool>& bits, int& width, int& height, int& left, int& top, int& advance) {
        const FT_UInt index = FT_Get_Char_Index(face_.get(), code);
        if (index == 0) return false;
        if (outOfMemoryThrown(
                FT_Load_Glyph(face_.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)))
            return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        width = static_cast<int>(bitmap.width);
        height = static_cast<int>(bitmap.rows);
        left = slot->bitmap_left;
        top = slot->bitmap_top;
        advance = static_cast<int>((slot->advance.x + 32) >> 6);
        bits.assign(static_cast<std::size_t>(width * height), false);
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
            for (int x = 0; x < width; ++x) bits[y * width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        return true;
    }

    int ascender = 0;      // of the outline, with room for accents
    int descender = 0;
    int lineAscender = 0;  // of the inked letters
    int lineDescender = 0;

private:
    struct LibraryDone {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceDone {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };
    std::vector<std::uint8_t> bytes_;   // the font file, which the face reads from while it lives
    std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
    std::unique_ptr<FT_FaceRec_, FaceDone> face_;
};

/// Puts a breve over a one-bit glyph: the ends of its ink span on the top row, the middle below
/// them, then one empty row above the glyph.
void addBreve(std::vector<bool>& bits, int w, int& h, int& top) {
    int first = w, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bits[y * w + x]) first = std::min(first, x), last = std::max(last, x);
    if (last - first < 2) return;
    constexpr int kRows = 3;
    std::vector<bool> out(static_cast<std::size_t>(w * (h + kRows)), false);
    out[first] = out[last] = true;
    for (int x = first + 1; x < last; ++x) out[w + x] = true;
    for (int i = 0; i < w * h; ++i) out[w * kRows + i] = bits[i];
    bits.swap(out);
    h += kRows;
    top += kRows;
}

Glyph makeGlyph(const FontSheetMaker::Style& style, Face& face, char32_t code, bool& found,
                char32_t drawn = 0) {
    std::vector<bool> bits;
    int w = 0, h = 0, left = 0, top = 0, advance = 0;
    Glyph g;
    g.id = code;
    const char32_t source = drawn ? drawn : code;
    // At small sizes the short i's breve runs into the letter: draw it as the plain letter with a
    // breve of two pixel rows one row above it.
    const bool breve = style.pixelSize <= kSmallSize && (source == 0x419 || source == 0x439);
    found = face.render(breve ? source - 1 : source, bits, w, h, left, top, advance);
    if (!found || w == 0 || h == 0) {
        found = found && advance > 0;
        return g;
    }
    if (breve) addBreve(bits, w, h, top);
    auto colorAt = [&](int row, int rows) {
        return blend(style.topColor, style.bottomColor, rows > 1 ? static_cast<double>(row) / (rows - 1) : 0.0);
    };
    if (style.keyCaps) {
        // A key: an outline box with the glyph centred inside, one pixel of room around it.
        const int boxW = std::max(w + 4, face.ascender + face.descender);
        const int boxH = face.ascender + face.descender;
        g.width = boxW;
        g.height = boxH;
        g.pixels.assign(static_cast<std::size_t>(boxW * boxH), 0);
        for (int x = 1; x + 1 < boxW; ++x) g.pixels[x] = g.pixels[(boxH - 1) * boxW + x] = kKeyColor;
        for (int y = 1; y + 1 < boxH; ++y) g.pixels[y * boxW] = g.pixels[y * boxW + boxW - 1] = kKeyColor;
        const int ox = (boxW - w) / 2;
        const int oy = std::max(1, (boxH - h) / 2);
        for (int y = 0; y < h && oy + y < boxH - 1; ++y)
            for (int x = 0; x < w; ++x)
                if (bits[y * w + x]) g.pixels[(oy + y) * boxW + ox + x] = kKeyColor;
        g.originX = 0;
        g.originY = 0;
        g.spacing = 1;
        return g;
    }
    if (!style.monospaced) {
        // Only the inked columns: the pen places the ink itself.
        int first = w, last = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (bits[y * w + x]) first = std::min(first, x), last = std::max(last, x);
        if (last < first) return g;
        const int inked = last - first + 1;
        std::vector<bool> cropped(static_cast<std::size_t>(inked * h), false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < inked; ++x) cropped[y * inked + x] = bits[y * w + first + x];
        bits.swap(cropped);
        left += first;
        w = inked;
    }
    const int extra = style.shadow ? 1 : 0;
    g.width = w + extra;
    g.height = h + extra;
    g.pixels.assign(static_cast<std::size_t>(g.width * g.height), 0);
    if (style.shadow) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (bits[y * w + x]) g.pixels[(y + 1) * g.width + x + 1] = kShadowColor;
    }
    const int middle = face.lineAscender / 2;   // in rows below the line's top
    for (int y = 0; y < h; ++y) {
        const int lineRow = face.lineAscender - top + y;
        if ((style.rows == FontSheetMaker::Style::Rows::Upper && lineRow >= middle) ||
            (style.rows == FontSheetMaker::Style::Rows::Lower && lineRow < middle))
            continue;
        for (int x = 0; x < w; ++x)
            if (bits[y * w + x]) g.pixels[y * g.width + x] = colorAt(y, h);
    }
    g.originY = top - face.lineAscender;
    if (style.monospaced) {
        g.originX = -left;
        g.spacing = advance - w - left;
    } else {
        g.originX = 0;
        g.spacing = style.letterGap;
    }
    return g;
}

/// The narrowest gap between the ink of two glyphs set one after the other, over the rows where
/// both have ink; -1 when they share no inked row.
int facingGap(const Glyph& a, const Glyph& b) {
    int closest = -1;
    for (int ya = 0; ya < a.height; ++ya) {
        const int yb = ya - a.originY + b.originY;   // the same row of the line
        if (yb < 0 || yb >= b.height) continue;
        int right = -1, left = -1;
        for (int x = 0; x < a.width; ++x)
            if (a.pixels[ya * a.width + x]) right = x;
        for (int x = b.width - 1; x >= 0; --x)
            if (b.pixels[yb * b.width + x]) left = x;
        if (right < 0 || left < 0) continue;
        const int gap = a.width + a.spacing - right - 1 - b.originX + left;
        if (closest < 0 || gap < closest) closest = gap;
    }
    return closest;
}

/// A glyph drawn by hand, in its own colours, with the advance of the digit zero.
Glyph drawnGlyph(const FontSheetMaker::Style& style, Face& face, const FontSheetMaker::Style::Drawn& drawn) {
    std::vector<bool> bits;
    int w = 0, h = 0, left = 0, top = 0, advance = 0;
    if (!face.render('0', bits, w, h, left, top, advance)) advance = style.pixelSize / 2;
    Glyph g;
    g.id = drawn.code;
    g.height = static_cast<int>(drawn.rows.size());
    g.width = g.height ? static_cast<int>(drawn.rows.front().size()) : 0;
    g.pixels.assign(static_cast<std::size_t>(g.width * g.height), 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width && x < static_cast<int>(drawn.rows[y].size()); ++x) {
            const char mark = drawn.rows[y][x];
            if (mark == '#') g.pixels[y * g.width + x] = style.topColor;
            for (const auto& [letter, colour] : drawn.inks)
                if (mark == letter) g.pixels[y * g.width + x] = colour;
        }
    g.originX = -(advance - g.width) / 2;
    g.originY = -drawn.top;
    g.spacing = advance - g.width + g.originX;
    return g;
}

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace

std::vector<FontSheetMaker::Style> FontSheetMaker::sampleFonts(const std::string& folder) {
    const std::string sans = folder + "/DejaVuSans.ttf";
    const std::string sansBold = folder + "/DejaVuSans-Bold.ttf";
    const std::string mono = folder + "/DejaVuSansMono.ttf";
    const std::string monoBold = folder + "/DejaVuSansMono-Bold.ttf";
    const std::string serif = folder + "/DejaVuSerif.ttf";
    const std::vector<std::pair<char32_t, char32_t>> text = {{33, 126}, {161, 255}, {0x401, 0x45F}, {0x2026, 0x2026},
                                                                    {0x2190, 0x2193}};
    const std::vector<std::pair<char32_t, char32_t>> digits = {{48, 57}, {43, 43}, {45, 45}, {47, 47}, {58, 58}};
    const std::vector<std::pair<char32_t, char32_t>> keys = {{48, 57}, {65, 90}, {0x2190, 0x2193}};
    const std::string dir = "assets/gui/fonts/";
    // The sample texts follow a "Y" only with small letters ("Your", "Yes").
    const std::u32string tightAfter = U"Y";
    std::vector<Style> styles;
    auto add = [&](const std::string& name, const std::string& outline, int size,
                   const std::vector<std::pair<char32_t, char32_t>>& ranges) -> Style& {
        Style s;
        s.path = dir + name;
        s.outline = outline;
        s.pixelSize = size;
        s.ranges = ranges;
        s.tightAfter = tightAfter;
        styles.push_back(s);
        return styles.back();
    };
    add("font", sans, 9, text);
    add("font_shadowed", sans, 9, text).shadow = true;
    // Counters: digits of one width, so a changing number does not shift.
    add("digits", monoBold, 8, digits).topColor = 0xFFFF4040;
    styles.back().bottomColor = 0xFFB01010;
    styles.back().monospaced = true;
    add("digits_visited", monoBold, 8, digits).topColor = 0xFF60FF60;
    styles.back().bottomColor = 0xFF10A010;
    styles.back().monospaced = true;
    // The artefact shelf's counters: "cx" and the coins in plain digits, "CX" and the crystals
    // in the second digit set, which sits 15 code points below the digits.
    auto& nes = add("digits_nes", mono, 8, digits);
    nes.monospaced = true;
    nes.ranges.insert(nes.ranges.end(), {{'C', 'C'}, {'X', 'X'}, {'c', 'c'}, {'x', 'x'}});
    nes.recoloured.push_back({33, '0', 10, 0xFF9AE8FF, 0xFF3A8CD0});
    // The outline's "x" at 8 pixels is a blot of ink; the counters' times sign is three by three
    // pixels, level with the middle of the coin's "c".
    for (char32_t times : {U'x', U'X'}) nes.drawn.push_back({times, 2, {"#.#", ".#.", "#.#"}, {}});
    // The counters' first letters are the pictures of what they count, in the colours of the
    // pickups in the rooms: "c" a gold coin with its middle stroke, "C" a pale blue crystal
    // standing on its point.
    nes.drawn.push_back({U'c', 0, {".YYY.", "YLYYY", "YYSYY", "YYSYY", "YYYYY", ".YYY."},
                         {{'Y', 0xFFF0C838}, {'L', 0xFFFFF0A0}, {'S', 0xFFB08828}}});
    nes.drawn.push_back({U'C', 0, {".LLB.", "LLBBD", "LBBBD", ".BBD.", "..D.."},
                         {{'L', 0xFFA0DCFF}, {'B', 0xFF62B8F0}, {'D', 0xFF2A6EA8}}});
    add("information", sans, 8, text);
    // The shadow of "information" texts: the same glyphs in dark ink, drawn by the text's
    // owner a few pixels right of and below the light copy.
    add("information_shadow", sans, 8, text).topColor = kShadowColor;
    styles.back().bottomColor = kShadowColor;
    add("hooge", sans, 8, text);
    // The upper and the lower half of "hooge", drawn over each other in two colours.
    add("hooge_top", sans, 8, text).rows = Style::Rows::Upper;
    add("hooge_bottom", sans, 8, text).rows = Style::Rows::Lower;
    add("hangyaboly", serif, 10, text).clearLines = true;
    add("yumo_font", sansBold, 10, text);
    auto& icons = add("icons", sansBold, 7, keys);
    icons.keyCaps = true;
    // "S" is the language screen's mark of the current language: a pointer, not a key.
    icons.marks.push_back({'S', 0x25C0});
    add("announce", sansBold, 11, text).shadow = true;
    add("main", sansBold, 10, text);
    return styles;
}

void FontSheetMaker::write(const Style& style, const std::string& root) {
    OutputFile::withMemoryFor("make the font \"" + style.path + "\"", [&] { make(style, root); });
}

void FontSheetMaker::make(const Style& style, const std::string& root) {
    Face face(style.outline, style.pixelSize);
    std::vector<Glyph> glyphs;
    auto missing = [&](char32_t c) {
        return Error("The outline font \"" + style.outline + "\" has no glyph U+" + hex(c) + " for the font \"" +
                     style.path + "\"");
    };
    for (const auto& [first, last] : style.ranges) {
        for (char32_t c = first; c <= last; ++c) {
            bool found = false;
            const auto mark = std::find_if(style.marks.begin(), style.marks.end(),
                                           [c](const auto& m) { return m.first == c; });
            Style plain = style;
            plain.keyCaps = false;
            const auto drawn = std::find_if(style.drawn.begin(), style.drawn.end(),
                                            [c](const auto& d) { return d.code == c; });
            if (drawn != style.drawn.end()) {
                glyphs.push_back(drawnGlyph(style, face, *drawn));
                continue;
            }
            Glyph g = mark == style.marks.end() ? makeGlyph(style, face, c, found)
                                                : makeGlyph(plain, face, c, found, mark->second);
            if (!found) throw missing(mark == style.marks.end() ? c : mark->second);
            glyphs.push_back(std::move(g));
        }
    }
    for (const auto& set : style.recoloured) {
        Style colours = style;
        colours.topColor = set.topColor;
        colours.bottomColor = set.bottomColor;
        for (int i = 0; i < set.count; ++i) {
            bool found = false;
            Glyph g = makeGlyph(colours, face, set.first + i, found, set.source + i);
            if (!found) throw missing(set.source + i);
            glyphs.push_back(std::move(g));
        }
    }
    // Letters whose arms stand out over the small letters after them: the gap to an "o" where
    // their ink faces is brought down to one pixel more than the letter gap. The whole glyphs are
    // measured, so the two halves of a two-colour font get the spacing of the whole font.
    Style whole = style;
    whole.rows = Style::Rows::All;
    bool found = false;
    const Glyph o = makeGlyph(whole, face, U'o', found);
    for (auto& g : glyphs) {
        if (style.monospaced || style.keyCaps || !found || style.tightAfter.find(g.id) == std::u32string::npos)
            continue;
        bool letter = false;
        const int gap = facingGap(makeGlyph(whole, face, g.id, letter), o);
        if (letter && gap > style.letterGap + 1) g.spacing -= gap - style.letterGap - 1;
    }
    // Shelves of glyphs, one transparent pixel between them.
    int x = 0, y = 0, shelf = 0;
    for (auto& g : glyphs) {
        if (x + g.width > kSheetWidth) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    const int sheetHeight = std::max(1, y + shelf);
    const int lineHeight = style.keyCaps ? face.ascender + face.descender : face.lineAscender + face.lineDescender;
    int leading = style.leading;
    if (style.clearLines) {
        // The layout makes a line as tall as its deepest glyph reaches; what stands above the
        // line's top (originY) reaches into the leading.
        int above = 0;
        for (const auto& g : glyphs)
            if (!g.pixels.empty()) above = std::max(above, g.originY);
        leading = std::max(leading, above + 1);
    }
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(kSheetWidth * sheetHeight), 0);
    std::string desc = "{\"spaceSize\": " + std::to_string(std::max(2, style.pixelSize / 3)) +
                       ", \"lineHeight\": " + std::to_string(lineHeight) + ", \"leading\": " + std::to_string(leading) +
                       ", \"glyphs\": [";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) sheet[(g.y + gy) * kSheetWidth + g.x + gx] = g.pixels[gy * g.width + gx];
        desc += std::string(i ? ",\n  " : "\n  ") + "{\"id\": " + std::to_string(g.id) + ", \"x\": " +
                std::to_string(g.x) + ", \"y\": " + std::to_string(g.y) + ", \"width\": " + std::to_string(g.width) +
                ", \"height\": " + std::to_string(g.height) + ", \"originX\": " + std::to_string(g.originX) +
                ", \"originY\": " + std::to_string(g.originY) + ", \"spacing\": " + std::to_string(g.spacing) + "}";
    }
    desc += "\n]}\n";
    const std::filesystem::path base = std::filesystem::path(root) / style.path;
    std::filesystem::create_directories(base.parent_path());
    // The description places the glyphs on this sheet, so the two replace the old pair together.
    OutputSet files;
    files.addPng(base.string() + ".png", kSheetWidth, sheetHeight, sheet);
    files.add(base.string() + ".bfont", desc);
    files.replace();
}

}  // namespace tools::fonts
