/*
 * Reads a ".bfont" JSON description into a font object and exposes it to scripts. load parses and
 * checks everything into locals first. It then sets the three font values and merges the glyphs by
 * code point, so a failing file changes nothing, and glyphs from earlier loads stay unless this
 * file replaces them. export_ merges in the same way from another font, sharing its glyph objects.
 */
#include "platform/formats/BitmapFontDesc.hpp"

#include <cmath>

#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/JsonReader.hpp"

PM_REGISTER_CLASS(platform::formats::BitmapFontDesc, "platform.formats.BitmapFontDesc", platform::core::Object) {
    using T = platform::formats::BitmapFontDesc;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.field("spaceSize", &T::spaceSize);
    c.field("lineHeight", &T::lineHeight);
    c.field("leading", &T::leading);
    c.method("load", [](T& font, const Arguments& a) -> Value {
        // Scripts pass only the text, so error messages begin with the default source "bitmap
        // font".
        font.load(a.get<std::string>(0));
        return {};
    });
    c.method("export", [](T& font, const Arguments& a) -> Value {
        auto other = a.get<std::shared_ptr<T>>(0);
        // A null font argument raises an error instead of being dereferenced.
        if (!other) throw platform::core::Error("export needs a font");
        font.export_(*other);
        return {};
    });
}

namespace platform::formats {

using core::Error;
using core::Value;

namespace {

// A missing key reads as 0, and an int is returned as it is. A float is accepted only if it is
// whole and fits in 32 bits: 12.0 gives 12, while 12.5, 3e9 or a string raise.
std::int32_t wholeNumber(const Value& object, const char* key, std::string_view source, std::string_view where) {
    const Value v = object.get(key);
    if (v.isNull()) return 0;
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) {
        const double d = v.asFloat();
        // The range is checked before the cast, because converting an out-of-range double to an
        // integer is undefined.
        if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0) return static_cast<std::int32_t>(d);
    }
    throw Error(std::string(source) + ": \"" + key + "\"" + std::string(where) + " is not a whole number");
}

}  // namespace

void BitmapFontDesc::load(std::string_view text, std::string_view source) {
    Value root;
    try {
        root = JsonReader::parse(text);
    } catch (const Error& e) {
        // Parse errors are raised again with the source put in front.
        throw Error(std::string(source) + ": " + e.what());
    }
    if (!root.isObject()) throw Error(std::string(source) + ": a bitmap font description must be a JSON object");
    const Value list = root.get("glyphs");
    if (!list.isArray()) throw Error(std::string(source) + ": \"glyphs\" is missing or not an array");

    const std::int32_t space = wholeNumber(root, "spaceSize", source, "");
    const std::int32_t line = wholeNumber(root, "lineHeight", source, "");
    const std::int32_t lead = wholeNumber(root, "leading", source, "");
    // Glyphs are collected separately, so an error part-way through the list leaves the font's
    // glyphs untouched.
    GlyphMap loaded;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& g = list[i];
        // Example message: `font.bfont: "x" of glyph 3 is not a whole number`.
        const std::string where = " of glyph " + std::to_string(i);
        if (!g.isObject()) throw Error(std::string(source) + ": glyph " + std::to_string(i) + " is not an object");
        auto glyph = std::make_shared<BitmapFontGlyph>();
        glyph->id = wholeNumber(g, "id", source, where);
        glyph->x = wholeNumber(g, "x", source, where);
        glyph->y = wholeNumber(g, "y", source, where);
        glyph->width = wholeNumber(g, "width", source, where);
        glyph->height = wholeNumber(g, "height", source, where);
        glyph->originX = wholeNumber(g, "originX", source, where);
        glyph->originY = wholeNumber(g, "originY", source, where);
        glyph->spacing = wholeNumber(g, "spacing", source, where);
        // 0x10FFFF is the highest Unicode code point.
        if (glyph->id < 0 || glyph->id > 0x10FFFF)
            throw Error(std::string(source) + ": \"id\"" + where + " is not a code point");
        // originX, originY and spacing may be negative; only the rectangle is checked.
        if (glyph->width < 0 || glyph->height < 0 || glyph->x < 0 || glyph->y < 0)
            throw Error(std::string(source) + ": glyph " + std::to_string(i) + " has a negative rectangle");
        // A later glyph with the same id replaces the earlier one in loaded.
        loaded[glyph->id] = std::move(glyph);
    }
    spaceSize = space;
    lineHeight = line;
    leading = lead;
    // Merging, not replacing, keeps glyphs whose ids this file does not list.
    for (auto& [code, glyph] : loaded) glyphs[code] = std::move(glyph);
}

void BitmapFontDesc::export_(const BitmapFontDesc& other) {
    // The shared_ptr is copied, so both fonts refer to the same glyph objects.
    for (const auto& [code, glyph] : other.glyphs) glyphs[code] = glyph;
}

}  // namespace platform::formats
