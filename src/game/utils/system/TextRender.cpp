#include "game/utils/system/TextRender.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <cairo-ft.h>

#include "platform/core/Error.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineAtlas.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(utils::system::TextRender, "utils.system.TextRender", ::platform::core::Object) {
    using T = utils::system::TextRender;
    c.method("getGlyph", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        const std::string character = a.get<std::string>(0);
        return platform::core::ValueConvert<std::shared_ptr<utils::system::CairoGlyph>>::to(
            self.getGlyph(std::string_view(character), a.get<int>(1, 0)));
    });
}

namespace utils::system {

using platform::app::CairoSurface;
using platform::app::FontFace;
using platform::display::PixelImage;
using platform::display::Rect;
using platform::engine::TextureRegion;

struct TextRender::GlyphSheet {
    int surfaceX = 0;
    int surfaceY = 0;
    int surfaceHeight = 0;
    std::shared_ptr<PixelImage> surfaceSource;
    std::shared_ptr<TextureRegion> surfaceAtlas;
};

namespace {

/// The first code point of a text as UTF-8 (bytes that are not UTF-8 read as U+FFFD); "" for "".
std::string firstCodePoint(std::string_view text, char32_t& codePoint) {
    const std::u32string decoded = platform::core::Utf8Text::decodeLenient(text.substr(0, 4));
    codePoint = decoded.empty() ? 0 : decoded.front();
    if (decoded.empty()) return "";
    std::string out;
    platform::core::Utf8Text::append(out, codePoint);
    return out;
}

/// A new cairo context on the surface with the font options of glyphs of the pixel size.
///
/// The strokes of the outline font are about a fifteenth of its size wide. From 14 pixels up a
/// stroke covers a pixel or more and grey antialiasing with slight hinting keeps the letter
/// shapes. Below that a stroke is thinner than a pixel: grey antialiasing spreads it over two
/// rows or columns at half ink, and a thin horizontal stroke ("一") all but disappears. Small
/// glyphs are therefore drawn one bit deep with full hinting, which snaps every stroke onto
/// whole pixels at full ink, as the bitmap fonts are drawn.
cairo_t* makeContext(cairo_surface_t* surface, int pixelSize) {
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_status(cr));
        cairo_destroy(cr);
        throw platform::core::Error("Cannot make the glyph drawing context: " + why);
    }
    cairo_font_options_t* options = cairo_font_options_create();
    const bool oneBit = pixelSize < TextRender::smallestGreySize;
    cairo_font_options_set_hint_style(options, oneBit ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, oneBit ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    return cr;
}

const cairo_user_data_key_t kFontOwnerKey{};

}  // namespace

std::recursive_mutex& TextRender::lock() {
    static std::recursive_mutex mutex;
    return mutex;
}

TextRender::GlyphSheet& TextRender::sheet() {
    static GlyphSheet state;
    return state;
}

void TextRender::init() {
    std::lock_guard guard(lock());
    GlyphSheet& s = sheet();
    auto image = std::make_shared<PixelImage>(sheetSize, sheetSize, true, 0);
    // Fail here rather than at the first glyph when cairo cannot draw at all.
    auto probe = std::make_shared<PixelImage>(1, 1, true, 0);
    CairoSurface probeSurface(probe);
    cairo_destroy(makeContext(probeSurface.surface(), smallestGreySize));
    s.surfaceSource = image;
    s.surfaceAtlas = platform::engine::EngineAtlas::loadImageAsRegion(std::make_shared<platform::engine::AtlasTexture>(image));
    s.surfaceX = 0;
    s.surfaceY = 0;
    s.surfaceHeight = 0;
}

TextRender::TextRender(std::shared_ptr<FontFace> font)
    : font_(font ? std::move(font) : throw platform::core::Error("A glyph renderer needs a font")), layout_(font_, "", 12) {}

TextRender::~TextRender() {
    std::lock_guard guard(lock());
    glyphs.clear();
    // cairo may keep the face in its caches past this point; the face holds the font (see
    // cairoFontFace), so the FreeType face lives until cairo lets go of it.
    if (cairoFont) cairo_font_face_destroy(cairoFont);
}

std::shared_ptr<CairoGlyph> TextRender::getGlyph(std::string_view character, int size) {
    std::lock_guard guard(lock());
    const double pixelSize = std::trunc(size * platform::engine::EngineGlobals::screen().scaleX);
    if (!(pixelSize > 0) || pixelSize > sheetSize) return nullptr;
    const int s = static_cast<int>(pixelSize);
    char32_t code = 0;
    const std::string first = firstCodePoint(character, code);
    auto& sizes = glyphs[static_cast<std::int32_t>(code)];
    if (auto it = sizes.find(s); it != sizes.end()) return it->second;
    auto glyph = std::make_shared<CairoGlyph>(first, s, *this);
    if (!glyph->valid) return nullptr;
    sizes.emplace(s, glyph);
    return glyph;
}

std::shared_ptr<CairoGlyph> TextRender::getGlyph(char32_t codePoint, int size) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return nullptr;
    std::string text;
    platform::core::Utf8Text::append(text, codePoint);
    return getGlyph(std::string_view(text), size);
}

cairo_font_face_t* TextRender::cairoFontFace() {
    if (cairoFont) return cairoFont;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(font_->ftFace(), 0);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    // The face holds the font for as long as cairo keeps the face.
    auto* owner = new std::shared_ptr<FontFace>(font_);
    if (cairo_font_face_set_user_data(face, &kFontOwnerKey, owner,
                                      [](void* p) { delete static_cast<std::shared_ptr<FontFace>*>(p); }) !=
        CAIRO_STATUS_SUCCESS) {
        delete owner;
        cairo_font_face_destroy(face);
        return nullptr;
    }
    cairoFont = face;
    return cairoFont;
}

std::shared_ptr<TextureRegion> TextRender::renderChar(std::string_view character, int size, int advance,
                                                      TextRender& renderer) {
    std::lock_guard guard(lock());
    GlyphSheet& s = sheet();
    if (!s.surfaceSource) throw platform::core::Error("The glyph sheet is not made");
    const FontFace& font = renderer.font();
    const int width = s.surfaceSource->width(), height = s.surfaceSource->height();
    if (size <= 0 || size > height || advance < 0 || advance > width) return nullptr;

    int x = s.surfaceX, y = s.surfaceY, rowHeight = s.surfaceHeight;
    if (x + advance >= width) {
        y += rowHeight;
        x = 0;
        rowHeight = 0;
    }
    const int h = static_cast<int>(std::ceil(static_cast<double>(font.height()) / font.unitsPerEM() * size));
    if (h < 0 || y + h > height) return nullptr;   // the sheet is full

    cairo_font_face_t* face = renderer.cairoFontFace();
    if (!face) return nullptr;
    char32_t code = 0;
    const std::string text = firstCodePoint(character, code);
    // The glyph is drawn by cairo into a surface of its cell alone (the cell's pixels are still
    // clear), placed so that its pixels fall where they would on a surface of the whole sheet,
    // then copied into the sheet: the sheet is kept once, as the image the back ends read.
    auto cellImage = std::make_shared<PixelImage>(std::max(advance, 1), std::max(h, 1), true, 0);
    CairoSurface cellSurface(cellImage);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(makeContext(cellSurface.surface(), size), &cairo_destroy);
    cairo_t* cr = context.get();
    cairo_translate(cr, -x, -y);
    cairo_rectangle(cr, x, y, advance, h);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    // The baseline lies one em below the cell's top. The layout hangs the cell the outline's
    // descent (rounded toward zero) above the line's top, so the baseline falls that descent
    // above the foot of the line, a whole logical pixel at every zoom, where the bitmap fonts
    // have theirs above their descenders: Latin letters and digits beside Chinese then share its
    // baseline, and an ideograph's body (the em square, from 0.88 em above to 0.12 em below the
    // baseline) stays within the line. The outline's own ascender line (1.16 em) would put the
    // baseline lower by 0.16 em, letting ideographs reach below the line into frames and rules.
    cairo_move_to(cr, x, y + size);
    cairo_show_text(cr, text.c_str());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;   // cairo failed: leave this glyph out
    const Rect cell{static_cast<double>(x), static_cast<double>(y), static_cast<double>(advance),
                    static_cast<double>(h)};
    cellSurface.commit(cellImage->rect());
    s.surfaceSource->copyPixels(*cellImage, {0, 0, cell.width, cell.height}, {cell.x, cell.y});

    s.surfaceX = x + advance;
    s.surfaceY = y;
    s.surfaceHeight = std::max(rowHeight, h);
    return s.surfaceAtlas->clip(cell);
}

int TextRender::surfaceX() {
    std::lock_guard guard(lock());
    return sheet().surfaceX;
}

int TextRender::surfaceY() {
    std::lock_guard guard(lock());
    return sheet().surfaceY;
}

int TextRender::surfaceHeight() {
    std::lock_guard guard(lock());
    return sheet().surfaceHeight;
}

std::shared_ptr<PixelImage> TextRender::surfaceSource() {
    std::lock_guard guard(lock());
    return sheet().surfaceSource;
}

std::shared_ptr<TextureRegion> TextRender::surfaceAtlas() {
    std::lock_guard guard(lock());
    return sheet().surfaceAtlas;
}

}  // namespace utils::system
