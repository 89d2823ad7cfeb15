#pragma once
// Text drawn from bitmap fonts: laid out once when text is added, into lines of pieces of placed
// glyphs, and drawn every frame as one quad per glyph (and one per line background).
//
// Markup read by addText (the inside of the brackets is lower-cased before it is read; tags do
// not nest, each sets the state for the rest of the call, and every call starts from the
// defaults):
//   [font=N]   later runs use font N        [/font]   back to the default font
//   [color=V]  later runs are tinted V      [/color]  back to the text's own colour
//              (hexadecimal after "0x", decimal otherwise; 0 or no number means no tint)
//   [img=N]    the first frame of atlas picture N as an inline image
// Any other tag stays in the text as bracketed text; a "[" without a later "]" is dropped.
//
// The font registry, word wrap and the locale and mirror bindings are statics of this class.
// Services that live elsewhere are reached through hooks that default to "none": the case
// tables, the fallback glyph rasteriser and the localisation tables.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/render/Align.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/render/TextLine.hpp"
#include "game/render/TextPieceFormat.hpp"
#include "game/utils/struct/IntPoint.hpp"
#include "platform/core/Callback.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/engine/BitmapFontDesc.hpp"

namespace render {

class BlitText : public SizedGraphic {
    PM_CLASS(BlitText)
public:
    using FontPtr = std::shared_ptr<platform::engine::BitmapFontDesc>;
    using SplitRule = std::function<std::vector<std::string>(std::string_view)>;

    /// A glyph of the fallback rasteriser and the scale it is drawn at.
    struct FallbackGlyph {
        std::shared_ptr<platform::engine::BitmapFontGlyph> glyph;
        double scale = 1.0;
    };

    /// A text in the named font (BlitText::fallbackFont when that name is not registered).
    BlitText(const std::string& font, int canvasWidth, int canvasHeight, double x = 0, double y = 0);

    /// Appends marked-up text, then dispatches onTextChange.
    void addText(std::string_view text);
    /// Lays out one plain run in findFont(fontName) with the tint, then dispatches onTextChange.
    void addFormattedText(std::string_view text, int tint, const std::string& fontName);
    /// Lays out one plain run; no dispatch. A null font lays out nothing but the line structure.
    void addFormatted(std::string_view text, const FontPtr& font, int tint);
    /// Appends an inline image as a piece of its own; a null region is left out. No dispatch.
    void addRegion(const std::shared_ptr<platform::engine::TextureRegion>& region, int tint);
    /// Replaces the text by the runs, then dispatches onTextChange.
    void setFormattedText(const std::vector<std::shared_ptr<TextPieceFormat>>& runs);
    /// Replaces the text (nothing happens when it equals textRaw); a value that extends the
    /// current text lays out only the new tail. std::nullopt clears the text.
    void set_text(const std::optional<std::string>& value);
    /// The font registered under the name, else the one registered under defaultFont (or null).
    FontPtr findFont(const std::string& name) const;

    /// Binds the text to a locale key, re-read at every language change.
    /// With `replacements`, that map (shared, not copied) becomes localeReplace first.
    void listenLocale(const std::string& key, const std::string& context = "data",
                      std::shared_ptr<platform::core::TextKeyMap> replacements = nullptr);
    /// Re-reads the bound key, applies localeReplace and sets the text.
    void updateLocale();
    /// Mirrors the other text from its next change on.
    void listenOther(const std::shared_ptr<BlitText>& other);
    /// Copies the mirrored text now.
    void onListenerUpdate();

    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;

    // Registry and measuring.
    /// Loads the font of path + ".bfont" (with its sheet path + ".png" from the atlas index and
    /// its ".ext_i" and ".mod_i" sets) and registers it under the name.
    static void registerBFont(const std::string& name, const std::string& path);
    /// The white region for backgrounds and the fallback rasteriser's set-up; after the atlas index.
    static void initGeneral();
    /// Size of a plain text in the named font (fallbackFont when it is not registered).
    static utils::structs::IntPoint calculateDimensions(std::string_view text, const std::string& fontName,
                                                        bool keepTrailingSpacing = false);
    /// The text with line breaks added so that each line is narrower than width.
    static std::string wordWrapText(std::string_view text, const std::string& fontName, int width);
    static std::vector<std::string> spaceSplitRule(std::string_view line);
    static std::vector<std::string> chineseSplitRule(std::string_view line);

    // Fields.
    std::string textRaw;
    std::vector<std::shared_ptr<TextLine>> textFormatted;
    std::string defaultFont;
    std::int32_t canvasWidth = 0;
    std::int32_t canvasHeight = 0;
    std::int32_t background = 0;   // 0xRRGGBB of the box behind each line; 0 draws none
    Align align = Align::Left;
    platform::core::TypedEvent<> onTextChange;
    std::shared_ptr<BlitText> listeningTo;
    std::optional<std::string> localeId;
    std::optional<std::string> localeContext;
    std::shared_ptr<platform::core::TextKeyMap> localeReplace = std::make_shared<platform::core::TextKeyMap>();

    // Statics.
    static inline std::unordered_map<std::string, FontPtr> fonts;
    /// Font of texts whose own font is not registered; empty until the fonts are registered.
    static inline std::string fallbackFont;
    static inline std::shared_ptr<platform::engine::TextureRegion> white;
    static inline std::unordered_map<std::string, SplitRule> splitRules = {{"zh-CN", &BlitText::chineseSplitRule}};
    static inline std::unordered_map<std::string, std::string> spacers = {{"zh-CN", ""}};

    // Hooks to services of other parts of the game; an empty hook means the service is absent.
    /// Case tables: the code point of the other letter case, or the code point itself.
    static inline std::function<char32_t(char32_t)> lowerToUpper;
    static inline std::function<char32_t(char32_t)> upperToLower;
    /// The fallback rasteriser: a glyph for a code point at a line height, or a null glyph.
    static inline std::function<FallbackGlyph(char32_t codePoint, int size)> fallbackGlyph;
    /// Set-up of the fallback rasteriser, run by initGeneral.
    static inline std::function<void()> fallbackInit;
    /// Translation of a key in a context (nullopt for the library's null answer).
    static inline std::function<std::optional<std::string>(const std::string& key, const std::string& context)>
        localeLookup;
    /// The id of the loaded locale ("en-US", "zh-CN").
    static inline std::function<std::string()> localeName;
    /// Adds a listener to the event dispatched after each language change.
    static inline std::function<void(platform::core::Callback<>)> localeListen;

private:
    struct Measure {
        int x = 0;    // pen
        int h = 0;    // tallest glyph
        int sp = 0;   // spacing of the last glyph
    };
    /// Finds the glyph of a code point: the font, the other letter case, then the fallback.
    /// Sets scale to the scale it is drawn at; null when there is none.
    static const platform::engine::BitmapFontGlyph* glyphOf(const platform::engine::BitmapFontDesc& font,
                                                             char32_t code, double& scale,
                                                             std::shared_ptr<platform::engine::BitmapFontGlyph>& keep);
    static FontPtr registered(const std::string& name);
    static FontPtr loadFontSet(const std::string& path);
    /// Steps the pen through one line of plain text (no "\n") in the font and calls
    /// place(glyph, pen x, scale, whether it is a fallback glyph) for each glyph found. Without findGlyphs no glyph is looked
    /// up (a run without a font). A character that has no glyph sets the spacing held back to 0
    /// when missingEndsSpacing, else leaves it as it was.
    template <typename Place>
    static Measure stepLine(std::string_view line, const platform::engine::BitmapFontDesc& font, bool findGlyphs,
                            bool missingEndsSpacing, Place&& place);
    static Measure measureLine(std::string_view line, const platform::engine::BitmapFontDesc& font);

    /// A fallback glyph laid out at another zoom is drawn with its glyph at the screen's present
    /// pixel size, rasterised for it: cells of another size drawn scaled lose strokes. The
    /// layout keeps its places (the glyph metrics in logical pixels hardly differ by zoom).
    static void redrawAtZoom(CharRender& c);

    TextLine& lastLine();
    void clearLayout();
    void growTo(const TextLine& line);
};

}  // namespace render
