/*
 * Registers BitmapFontDesc with the dynamic class system, exposing its three font-level fields and
 * its load and export methods, and implements loading, cutting regions and sharing glyphs. load
 * reads the whole text through formats::BitmapFontFile before assigning anything, so a refused
 * file throws and leaves the font as it was. cutRegions works only on glyphs that a load or an
 * export has already put in.
 */
#include "platform/engine/BitmapFontDesc.hpp"

#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/BitmapFontFile.hpp"

PM_REGISTER_CLASS(platform::engine::BitmapFontDesc, "platform.engine.BitmapFontDesc", platform::core::Object) {
    using T = platform::engine::BitmapFontDesc;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.field("spaceSize", &T::spaceSize);
    c.field("lineHeight", &T::lineHeight);
    c.field("leading", &T::leading);
    c.method("load", [](T& font, const Arguments& a) -> Value {
        // From a script only the text is passed, so errors name the default source.
        font.load(a.get<std::string>(0));
        return {};
    });
    c.method("export", [](T& font, const Arguments& a) -> Value {
        auto other = a.get<std::shared_ptr<T>>(0);
        // A null argument throws instead of being dereferenced.
        if (!other) throw platform::core::Error("export needs a font");
        font.export_(*other);
        return {};
    });
}

namespace platform::engine {

void BitmapFontDesc::load(std::string_view text, std::string_view source) {
    const auto file = formats::BitmapFontFile::read(text, source);
    spaceSize = file.spaceSize;
    lineHeight = file.lineHeight;
    leading = file.leading;
    // Glyphs from earlier loads stay unless a glyph with the same id replaces them.
    for (const auto& described : file.glyphs) glyphs[described.id] = std::make_shared<BitmapFontGlyph>(described);
}

void BitmapFontDesc::cutRegions(const TextureRegion& sheet) {
    for (auto& [code, glyph] : glyphs) {
        glyph->region = sheet.clip(display::Rect{static_cast<double>(glyph->x), static_cast<double>(glyph->y),
                                                 static_cast<double>(glyph->width), static_cast<double>(glyph->height)});
    }
}

void BitmapFontDesc::export_(const BitmapFontDesc& other) {
    // The glyph objects are shared, not copied. A later cutRegions on either font changes the
    // region that the other font draws too.
    for (const auto& [code, glyph] : other.glyphs) glyphs[code] = glyph;
}

}  // namespace platform::engine
