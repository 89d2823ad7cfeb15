#pragma once
// The fallback glyph rasteriser: draws characters of one outline font with cairo into a shared
// 2048 x 2048 glyph sheet and keeps each glyph per code point and pixel size for the life of the
// program.
//
// The sheet is packed in rows from the top: cells lie edge to edge from x 0, a row is as tall as
// its tallest cell, and a cell that would end at or past the right edge starts a new row. Cells
// never move and are never freed; when a cell would reach past the bottom edge the glyph is
// refused (getGlyph returns null) and nothing is drawn.
//
// Threads: the boot worker and the main thread may both ask for glyphs. Every operation here
// (the sheet, the pen, the layout and the caches) runs under one lock. A glyph is drawn
// into a cairo surface of its own cell and only then copied into the sheet image, whose
// version is raised after the copy; the render back end uploads the image on the main thread
// whenever the version changed. An upload that overlaps a copy may read pixels of the cell being
// written, but no region of that cell has been handed out yet, and the version raised after the
// copy makes the next draw upload the finished cell.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <cairo.h>

#include "game/utils/system/CairoGlyph.hpp"
#include "platform/app/CairoSurface.hpp"
#include "platform/app/FontFace.hpp"
#include "platform/app/TextShaper.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace utils::system {

class TextRender : public platform::core::Object {
    PM_CLASS(TextRender)
public:
    static constexpr int sheetSize = 2048;
    /// Glyphs of smaller pixel sizes are drawn one bit deep with full hinting, larger ones with
    /// grey antialiasing and slight hinting.
    static constexpr int smallestGreySize = 14;
    /// The asset of the fallback outline font.
    static constexpr const char* fallbackFontPath = "assets/gui/fonts/SourceHanSansSC-Normal.otf";

    /// Makes the glyph sheet (a fresh, empty one when called again). Called once at boot, before
    /// any renderer is made. core::Error when cairo cannot make its surface or context.
    static void init();

    /// A renderer of the font with an empty cache. core::Error for a null font.
    explicit TextRender(std::shared_ptr<platform::app::FontFace> font);
    ~TextRender() override;
    TextRender(const TextRender&) = delete;
    TextRender& operator=(const TextRender&) = delete;

    /// The glyph of the first code point of character (UTF-8) at size logical pixels, drawn at
    /// the screen's current x scale; null when it shapes to nothing, the pixel size is not
    /// positive or larger than the sheet, or the sheet has no room left for it.
    std::shared_ptr<CairoGlyph> getGlyph(std::string_view character, int size);
    /// The same for a code point (one that cannot be encoded gives null).
    std::shared_ptr<CairoGlyph> getGlyph(char32_t codePoint, int size);

    /// Draws the first code point of character at pixel size `size` into the next free cell,
    /// `advance` sheet pixels wide, with the renderer's font, its baseline `size` pixels below
    /// the cell's top; the cell's region on the sheet, or
    /// null when the cell does not fit on the sheet (the pen then stays where it was).
    /// core::Error when the sheet has not been made.
    static std::shared_ptr<platform::engine::TextureRegion> renderChar(std::string_view character, int size,
                                                                        int advance, TextRender& renderer);

    /// The pen: x of the next free cell, top of the current row, height of the current row.
    static int surfaceX();
    static int surfaceY();
    static int surfaceHeight();
    /// The sheet image and the region of the whole sheet (null before init).
    static std::shared_ptr<platform::display::PixelImage> surfaceSource();
    static std::shared_ptr<platform::engine::TextureRegion> surfaceAtlas();

    const platform::app::FontFace& font() const { return *font_; }
    /// The shaping layout; use it only while holding lock().
    platform::app::TextShaper& layout() { return layout_; }
    /// The lock over the sheet and every renderer (recursive: a glyph made under it draws under it).
    static std::recursive_mutex& lock();

private:
    struct GlyphSheet;
    static GlyphSheet& sheet();
    /// The cairo font face of the font, made at the first drawing.
    cairo_font_face_t* cairoFontFace();

    std::shared_ptr<platform::app::FontFace> font_;
    platform::app::TextShaper layout_;
    cairo_font_face_t* cairoFont = nullptr;
    /// Keyed by code point, then by pixel size.
    std::unordered_map<std::int32_t, std::unordered_map<int, std::shared_ptr<CairoGlyph>>> glyphs;
};

}  // namespace utils::system
