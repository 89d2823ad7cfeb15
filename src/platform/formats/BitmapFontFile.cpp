/*
 * Parses the same ".bfont" JSON as BitmapFontDesc into a plain value: the three font-level numbers
 * and the glyphs in file order. The checks and messages match BitmapFontDesc::load. Nothing is
 * merged, and glyphs with the same id are all kept in order. The result is built in a local and
 * returned only when every glyph passes; otherwise core::Error is raised.
 */
#include "platform/formats/BitmapFontFile.hpp"

#include <cmath>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Value.hpp"
#include "platform/formats/JsonReader.hpp"

namespace platform::formats {

using core::Error;
using core::Value;

namespace {

// Same rules as the reader in BitmapFontDesc: missing gives 0, an int is returned as it is, and a
// float must be whole and within int32, so 7.0 gives 7 and 7.5 raises.
std::int32_t fontNumber(const Value& object, const char* key, std::string_view source, std::string_view where) {
    const Value v = object.get(key);
    if (v.isNull()) return 0;
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) {
        const double d = v.asFloat();
        // The range is checked first, because casting an out-of-range double to int32 is
        // undefined.
        if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0) return static_cast<std::int32_t>(d);
    }
    throw Error(std::string(source) + ": \"" + key + "\"" + std::string(where) + " is not a whole number");
}

}  // namespace

BitmapFontFile BitmapFontFile::read(std::string_view text, std::string_view source) {
    Value root;
    try {
        root = JsonReader::parse(text);
    } catch (const Error& e) {
        // The parser's message is kept, with the file's source put in front.
        throw Error(std::string(source) + ": " + e.what());
    }
    if (!root.isObject()) throw Error(std::string(source) + ": a bitmap font description must be a JSON object");
    const Value list = root.get("glyphs");
    if (!list.isArray()) throw Error(std::string(source) + ": \"glyphs\" is missing or not an array");

    BitmapFontFile file;
    file.spaceSize = fontNumber(root, "spaceSize", source, "");
    file.lineHeight = fontNumber(root, "lineHeight", source, "");
    file.leading = fontNumber(root, "leading", source, "");
    // One slot is reserved for each entry, since each entry gives exactly one glyph or an error.
    file.glyphs.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& g = list[i];
        const std::string where = " of glyph " + std::to_string(i);
        if (!g.isObject()) throw Error(std::string(source) + ": glyph " + std::to_string(i) + " is not an object");
        Glyph glyph;
        glyph.id = fontNumber(g, "id", source, where);
        glyph.x = fontNumber(g, "x", source, where);
        glyph.y = fontNumber(g, "y", source, where);
        glyph.width = fontNumber(g, "width", source, where);
        glyph.height = fontNumber(g, "height", source, where);
        glyph.originX = fontNumber(g, "originX", source, where);
        glyph.originY = fontNumber(g, "originY", source, where);
        glyph.spacing = fontNumber(g, "spacing", source, where);
        // 0x10FFFF is the highest Unicode code point.
        if (glyph.id < 0 || glyph.id > 0x10FFFF)
            throw Error(std::string(source) + ": \"id\"" + where + " is not a code point");
        // Negative originX, originY and spacing pass; only the rectangle must not be negative.
        if (glyph.width < 0 || glyph.height < 0 || glyph.x < 0 || glyph.y < 0)
            throw Error(std::string(source) + ": glyph " + std::to_string(i) + " has a negative rectangle");
        // Glyphs with the same id are not merged here; each one is appended in file order.
        file.glyphs.push_back(glyph);
    }
    return file;
}

}  // namespace platform::formats
