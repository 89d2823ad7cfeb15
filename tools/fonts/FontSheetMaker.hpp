#pragma once
// Renders the sample world's bitmap fonts: glyph sheets (PNG) and their ".bfont" descriptions,
// from outline fonts rendered one bit deep at small pixel sizes, plus the key-cap pictures of
// the "icons" font drawn in code.
//
// A glyph is stored as rendered: its rectangle on the sheet and originY = its top above the
// line's top (negative below it); the line runs from the top of the capitals to the foot of the
// descenders, so accents stand above it. Proportional fonts are spaced by their ink: every glyph
// starts at the pen (originX 0) and is followed by the font's letter gap, so neighbouring letters
// stand the same distance apart whatever side bearings the hinted outline gave them at a small
// size. Monospaced fonts keep the outline's bearings and advance, so their digits line up.

#include <cstdint>
#include <string>
#include <vector>

namespace tools::fonts {

class FontSheetMaker {
public:
    /// How one font looks.
    struct Style {
        std::string path;            // asset path without extension ("assets/gui/fonts/font")
        std::string outline;         // outline font file
        int pixelSize = 8;
        std::uint32_t topColor = 0xFFFFFFFF;      // colour of the glyph's first row ...
        std::uint32_t bottomColor = 0xFFFFFFFF;   // ... blended to this at its last
        bool shadow = false;         // a dark copy one pixel right and down
        bool keyCaps = false;        // each glyph drawn inside a key outline
        bool monospaced = false;     // keep the outline's bearings and advance
        /// Which rows of each glyph are inked: all, or only those above (Upper) or from (Lower)
        /// the middle of the capitals, for texts drawn in two colours by two fonts.
        enum class Rows { All, Upper, Lower } rows = Rows::All;
        int letterGap = 1;           // pixels between the ink of neighbouring letters
        /// Letters whose arms stand out over the small letters that follow them ("Yo"): the
        /// small letters move in under the arm until their ink faces the letter's a pixel more
        /// than the letter gap away. Only for letters that the texts never follow with a
        /// capital, whose top would then touch the arm.
        std::u32string tightAfter;
        std::vector<std::pair<char32_t, char32_t>> ranges;   // code point ranges, both ends included
        int leading = 1;
        /// The leading grows until the tallest ascender or accent of a line stays a pixel clear
        /// of the deepest descender of the line above (for texts of several lines, such as notes).
        bool clearLines = false;
        /// Code points drawn as other code points in other colours: `count` glyphs from `first`
        /// show the outline glyphs from `source` on (a second set of digits, say).
        struct Recoloured {
            char32_t first = 0;
            char32_t source = 0;
            int count = 0;
            std::uint32_t topColor = 0xFFFFFFFF;
            std::uint32_t bottomColor = 0xFFFFFFFF;
        };
        std::vector<Recoloured> recoloured;
        /// Code points of the ranges drawn as another outline glyph, plain (no key outline
        /// even in a key-cap font): code point, drawn code point.
        std::vector<std::pair<char32_t, char32_t>> marks;
        /// Code points of the ranges drawn by hand instead of from the outline: rows of '#'
        /// (ink in the style's top colour), '.' (clear) and the letters of `inks` (their own
        /// colours), the first row `top` rows below the line's top, centred in the advance of the
        /// digit zero (for monospaced counters).
        struct Drawn {
            char32_t code = 0;
            int top = 0;
            std::vector<std::string> rows;
            std::vector<std::pair<char, std::uint32_t>> inks;
        };
        std::vector<Drawn> drawn;
    };

    /// The fourteen fonts, reading outline fonts from the folder.
    static std::vector<Style> sampleFonts(const std::string& outlineFolder);

    /// Renders the style into root/path + ".png" and root/path + ".bfont", which replace the old
    /// pair together or not at all; core::Error when the outline font cannot be read or lacks a
    /// code point the style asks for (a bitmap font without a glyph its texts need would show the
    /// fallback glyph instead), when a file cannot be written, or "not enough memory to make the
    /// font " and the path when memory runs out, FreeType's included.
    static void write(const Style& style, const std::string& root);

private:
    static void make(const Style& style, const std::string& root);
};

}  // namespace tools::fonts
