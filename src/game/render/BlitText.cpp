/*
 * Lays out and draws bitmap-font text. addText reads [font=…], [color=…], [/font], [/color] and
 * [img=…] tags and passes each run to addFormatted, which splits it at newlines into TextLine rows
 * of TextPiece runs of CharRender glyphs and grows width and height. textRaw tracks what was laid
 * out, so set_text can lay out only an appended suffix. Static tables hold the fonts loaded from
 * .png and .bfont pairs and the per-locale split rules and spacers. calculateDimensions and
 * wordWrapText measure with the same stepLine walk that layout uses. Locale and other-text
 * bindings re-run set_text when their source changes, and renderAtlas draws one quad per glyph,
 * with an optional background quad per line.
 */
#include "game/render/BlitText.hpp"

#include <algorithm>
#include <cmath>

#include "game/render/TextSetup.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(render::BlitText, "render.BlitText", render::SizedGraphic) {
    using T = render::BlitText;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments& a) {
        // x and y default to 0 when the script leaves them out.
        return std::make_shared<T>(a.get<std::string>(0), a.get<int>(1), a.get<int>(2), a.get<double>(3, 0),
                                   a.get<double>(4, 0));
    });
    c.field("textRaw", &T::textRaw);
    c.list("textFormatted", &T::textFormatted);
    c.field("defaultFont", &T::defaultFont);
    c.field("canvasWidth", &T::canvasWidth);
    c.field("canvasHeight", &T::canvasHeight);
    c.field("background", &T::background);
    c.field("align", &T::align);
    c.field("listeningTo", &T::listeningTo);
    c.readonlyField("localeReplace", &T::localeReplace);
    c.method("addText", [](T& t, const Arguments& a) -> Value {
        t.addText(a.get<std::string>(0));
        return {};
    });
    c.method("addFormattedText", [](T& t, const Arguments& a) -> Value {
        t.addFormattedText(a.get<std::string>(0), a.get<int>(1), a.get<std::string>(2));
        return {};
    });
    c.method("addFormatted", [](T& t, const Arguments& a) -> Value {
        t.addFormatted(a.get<std::string>(0), a.get<T::FontPtr>(1), a.get<int>(2));
        return {};
    });
    c.method("addRegion", [](T& t, const Arguments& a) -> Value {
        t.addRegion(a.get<std::shared_ptr<platform::engine::TextureRegion>>(0), a.get<int>(1));
        return {};
    });
    c.method("setFormattedText", [](T& t, const Arguments& a) -> Value {
        t.setFormattedText(a.get<std::vector<std::shared_ptr<render::TextPieceFormat>>>(0));
        return {};
    });
    c.method("findFont", [](T& t, const Arguments& a) -> Value { return Value(t.findFont(a.get<std::string>(0))); });
    c.method("listenLocale", [](T& t, const Arguments& a) -> Value {
        // The replacements come as a map or as an object of marker fields.
        std::shared_ptr<platform::core::TextKeyMap> replacements = a[2].as<platform::core::TextKeyMap>();
        if (!replacements && a[2].isObject()) {
            replacements = std::make_shared<platform::core::TextKeyMap>();
            for (const auto& marker : platform::core::FieldAccess::fields(a[2])) replacements->set(marker, a[2].get(marker));
        }
        // A context that is not given is "data".
        t.listenLocale(a.get<std::string>(0), a.given(1) ? a.get<std::string>(1) : std::string("data"), replacements);
        return {};
    });
    c.method("updateLocale", &T::updateLocale);
    c.method("listenOther", [](T& t, const Arguments& a) -> Value {
        t.listenOther(a.get<std::shared_ptr<T>>(0));
        return {};
    });
    c.method("onListenerUpdate", &T::onListenerUpdate);
    const auto optionalText = [](const std::optional<std::string>& text) { return text ? Value(*text) : Value(); };
    // A null script value clears the optional; any other value is kept as its text.
    const auto textOrNone = [](const Value& v) { return v.isNull() ? std::nullopt : std::optional<std::string>(v.toText()); };
    c.property("localeId", [optionalText](T& t) { return optionalText(t.localeId); },
               [textOrNone](T& t, const Value& v) { t.localeId = textOrNone(v); });
    c.property("localeContext", [optionalText](T& t) { return optionalText(t.localeContext); },
               [textOrNone](T& t, const Value& v) { t.localeContext = textOrNone(v); });
    c.event("onTextChange", &T::onTextChange);

    c.staticField("fallbackFont", [] { return Value(T::fallbackFont); },
                  [](const Value& v) { T::fallbackFont = v.isNull() ? std::string() : v.toText(); });
    c.staticField("white", [] { return Value(T::white); });
    c.staticField("cairoFont", [] { return Value(render::TextSetup::cairoFont); });
    c.staticField("splitRules", [] {
        Value map = Value::object();
        for (const auto& entry : T::splitRules) {
            auto call = [rule = entry.second](std::span<const Value> args) {
                Value units = Value::array();
                // Each rule is exposed as a function of its first argument's text; a call with no
                // argument splits an empty text.
                for (auto& unit : rule(args.empty() ? std::string() : args[0].toText())) units.push(Value(unit));
                return units;
            };
            map.set(entry.first, Value(std::make_shared<platform::core::Function>(call)));
        }
        return map;
    });
    c.staticField("spacers", [] {
        Value map = Value::object();
        for (const auto& [locale, spacer] : T::spacers) map.set(locale, Value(spacer));
        return map;
    });
    c.staticField("fonts", [] {
        Value map = Value::object();
        for (const auto& [name, font] : T::fonts) map.set(name, Value(font));
        return map;
    });
    c.staticMethod("registerBFont", [](const Arguments& a) -> Value {
        T::registerBFont(a.get<std::string>(0), a.get<std::string>(1));
        return {};
    });
    c.staticMethod("initGeneral", [](const Arguments&) -> Value {
        T::initGeneral();
        return {};
    });
    c.staticMethod("calculateDimensions", [](const Arguments& a) -> Value {
        // Trailing glyph spacing is dropped unless the third argument is true.
        const auto size = T::calculateDimensions(a.get<std::string>(0), a.get<std::string>(1), a.get<bool>(2, false));
        return Value(std::make_shared<utils::structs::IntPoint>(size.x, size.y));
    });
    c.staticMethod("wordWrapText", [](const Arguments& a) -> Value {
        return Value(T::wordWrapText(a.get<std::string>(0), a.get<std::string>(1), a.get<int>(2)));
    });
    auto toArray = [](const std::vector<std::string>& units) {
        Value list = Value::array();
        for (const auto& u : units) list.push(Value(u));
        return list;
    };
    c.staticMethod("spaceSplitRule", [toArray](const Arguments& a) -> Value {
        return toArray(T::spaceSplitRule(a.get<std::string>(0)));
    });
    c.staticMethod("chineseSplitRule", [toArray](const Arguments& a) -> Value {
        return toArray(T::chineseSplitRule(a.get<std::string>(0)));
    });
}

namespace render {

using platform::core::Error;
using platform::core::TextTools;
using platform::core::Value;
using platform::core::Utf8Text;
using platform::display::Point2D;
using platform::engine::BitmapFontDesc;
using platform::engine::BitmapFontGlyph;

namespace {

void setColorFrom(TextPiece& piece, int tint) {
    // Example: tint 0xFF8000 gives red 1, green 128/255 ≈ 0.502 and blue 0.
    piece.red = ((tint >> 16) & 255) / 255.0;
    piece.green = ((tint >> 8) & 255) / 255.0;
    piece.blue = (tint & 255) / 255.0;
}

/// The four marks that stay with the character before them when a Chinese line is split.
bool isClosingPunctuation(char32_t code) { return code == 0xFF1F || code == 0xFF01 || code == 0xFF0C || code == 0x3002; }

// With no localeName hook set, the locale key is an empty string.
std::string currentLocale() { return BlitText::localeName ? BlitText::localeName() : std::string(); }

}  // namespace

BlitText::BlitText(const std::string& font, int canvasWidth, int canvasHeight, double x, double y)
    : defaultFont(fonts.count(font) ? font : fallbackFont), canvasWidth(canvasWidth), canvasHeight(canvasHeight) {
    this->x = x;
    this->y = y;
}

// ---- Registry ----

BlitText::FontPtr BlitText::registered(const std::string& name) {
    auto it = fonts.find(name);
    // Unknown names give null, with no fallback here.
    return it == fonts.end() ? nullptr : it->second;
}

BlitText::FontPtr BlitText::findFont(const std::string& name) const {
    // The own default font is the second choice; the result is still null when that name is not
    // registered either.
    if (auto font = registered(name)) return font;
    return registered(defaultFont);
}

BlitText::FontPtr BlitText::loadFontSet(const std::string& path) {
    const std::string sheetName = path + ".png";
    const auto frames = utils::ImageUtil::frames(sheetName);
    // The sheet is the first frame of path + ".png"; a missing or empty entry throws before the
    // description is read.
    if (!frames || frames->empty() || !(*frames)[0]->region)
        throw Error("Bitmap font \"" + path + ".bfont\": its sheet \"" + sheetName + "\" is not in the atlas index");
    const auto& sheet = (*frames)[0]->region;
    auto font = std::make_shared<BitmapFontDesc>();
    const std::string descName = path + ".bfont";
    font->load(platform::display::AssetAccess::instance().getText(descName), "Bitmap font \"" + descName + "\"");
    // Glyph regions are cut from the sheet only after the description has been parsed.
    font->cutRegions(*sheet);
    return font;
}

void BlitText::registerBFont(const std::string& name, const std::string& path) {
    auto font = loadFontSet(path);
    const auto& assets = platform::display::AssetAccess::instance();
    // Extension sets are probed as path.ext_0 to path.ext_9, then path.mod_0 to path.mod_9. Each
    // kind stops at its first missing index, so a gap hides the sets after it.
    for (const char* kind : {".ext_", ".mod_"}) {
        for (int i = 0; i < 10; ++i) {
            const std::string set = path + kind + std::to_string(i);
            if (!assets.exists(set + ".bfont")) break;
            // Each set found is loaded whole and handed to the main font's export_.
            font->export_(*loadFontSet(set));
        }
    }
    // A later registration under the same name replaces the earlier font.
    fonts[name] = std::move(font);
}

void BlitText::initGeneral() {
    // This region is what renderAtlas needs to draw line backgrounds; without it no background is
    // drawn.
    white = utils::ImageUtil::whiteReg;
    if (fallbackInit) fallbackInit();
}

// ---- Layout ----

const BitmapFontGlyph* BlitText::glyphOf(const BitmapFontDesc& font, char32_t code, double& scale,
                                         std::shared_ptr<BitmapFontGlyph>& keep) {
    // keep is reset at every call. A returned fallback glyph lives only in keep, so its pointer is
    // valid only until the next call with the same keep.
    scale = 1.0;
    keep.reset();
    if (const auto* g = font.find(static_cast<std::int32_t>(code))) return g;
    // Lookup order: the code itself, its lowerToUpper mapping, its upperToLower mapping, then the
    // fallback hook.
    if (lowerToUpper) {
        if (const auto* g = font.find(static_cast<std::int32_t>(lowerToUpper(code)))) return g;
    }
    if (upperToLower) {
        if (const auto* g = font.find(static_cast<std::int32_t>(upperToLower(code)))) return g;
    }
    // A carriage return (13) never gets a fallback glyph.
    if (code == 13 || !fallbackGlyph) return nullptr;
    FallbackGlyph fallback = fallbackGlyph(code, font.lineHeight);
    if (!fallback.glyph) return nullptr;
    scale = fallback.scale;
    keep = std::move(fallback.glyph);
    return keep.get();
}

template <typename Place>
BlitText::Measure BlitText::stepLine(std::string_view line, const BitmapFontDesc& font, bool findGlyphs,
                                     bool missingEndsSpacing, Place&& place) {
    Measure m;
    m.h = font.lineHeight;
    std::shared_ptr<BitmapFontGlyph> keep;
    for (std::size_t pos = 0; pos < line.size();) {
        const char32_t code = Utf8Text::nextLenient(line, pos);
        if (code == U' ') {
            // A space advances by the font's spaceSize and clears sp, so no glyph spacing is later
            // taken off before it.
            m.x += font.spaceSize;
            m.sp = 0;
            continue;
        }
        double scale = 1.0;
        const BitmapFontGlyph* g = findGlyphs ? glyphOf(font, code, scale, keep) : nullptr;
        if (!g) {
            // Layout clears the pending spacing at a missing glyph; measuring keeps it, so the two
            // can differ by one glyph's spacing.
            if (missingEndsSpacing) m.sp = 0;
            continue;
        }
        // place runs before the next lookup, while a fallback glyph is still held by keep; keep is
        // non-null only for a fallback.
        place(*g, m.x, scale, keep != nullptr);
        // Example: two glyphs of width 6, originX 0 and spacing 1 leave m.x 14 and sp 1, so the
        // run is 13 wide without trailing spacing.
        m.x += g->width - g->originX + g->spacing;
        m.h = std::max(m.h, g->height - g->originY);
        m.sp = g->spacing;
    }
    return m;
}

TextLine& BlitText::lastLine() {
    // The first line is created lazily at y 0.
    if (textFormatted.empty()) textFormatted.push_back(std::make_shared<TextLine>(0));
    return *textFormatted.back();
}

void BlitText::clearLayout() {
    textFormatted.clear();
    // textRaw is cleared along with the layout, so each add call rebuilds it from what it lays
    // out.
    textRaw.clear();
    width = 0;
    height = 0;
}

void BlitText::growTo(const TextLine& line) {
    height = std::max(height, line.y + line.height);
    width = std::max(width, line.width);
}

void BlitText::addFormatted(std::string_view text, const FontPtr& font, int tint) {
    static const BitmapFontDesc noFont;
    // With a null font no glyph lookups happen, so the run gets no glyphs and its metrics come
    // from the empty static description.
    const BitmapFontDesc& f = font ? *font : noFont;
    TextLine* line = &lastLine();
    const auto parts = TextTools::split(text, "\n");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::vector<std::shared_ptr<CharRender>> placed;
        const Measure m = stepLine(part, f, font != nullptr, true,
                                   [&placed, &f](const BitmapFontGlyph& g, int penX, double scale, bool fallback) {
                                       // The glyph is placed left of the pen by originX. A
                                       // fallback glyph keeps its code and the font's line height
                                       // so redrawAtZoom can ask for it again at draw time.
                                       auto c = std::make_shared<CharRender>(penX - g.originX, g.originY, g.region,
                                                                             scale);
                                       if (fallback) {
                                           c->fallbackCode = g.id;
                                           c->fallbackSize = f.lineHeight;
                                       }
                                       placed.push_back(std::move(c));
                                   });
        // The width leaves out the trailing spacing, which the piece keeps as its space for the
        // next piece on the line.
        const int w = m.x - m.sp;
        const int h = m.h;
        auto piece = std::make_shared<TextPiece>(part, font, 0, tint, red, green, blue, std::move(placed), w, h, m.sp);
        line->width += w;
        if (!line->pieces.empty()) {
            line->pieces.back()->lineEnd = false;
            // Example: a previous piece of width 13 and space 1, then a new piece of width 10,
            // give line width 24 and place the new piece at x 14.
            line->width += line->pieces.back()->space;
        }
        line->pieces.push_back(piece);
        line->height = std::max(line->height, h);
        piece->x = line->width - w;
        growTo(*line);
        // A zero tint leaves the piece in the graphic's own red, green and blue.
        if (tint != 0) setColorFrom(*piece, tint);
        textRaw += part;
        if (i + 1 < parts.size()) {
            // Each newline starts a line below the current one at its height plus the font's
            // leading.
            auto next = std::make_shared<TextLine>(line->y + line->height + f.leading);
            textFormatted.push_back(next);
            line = next.get();
            textRaw += "\n";
        }
    }
}

void BlitText::addRegion(const std::shared_ptr<platform::engine::TextureRegion>& region, int tint) {
    // A null region adds nothing, not even to textRaw.
    if (!region) return;
    TextLine& line = lastLine();
    std::vector<std::shared_ptr<CharRender>> placed{std::make_shared<CharRender>(0, 0, region, 1.0)};
    // The image sits at the current line width in white, with no trailing space. Unlike
    // addFormatted, the previous piece's space is not added.
    auto piece = std::make_shared<TextPiece>("[image]", nullptr, line.width, tint, 1.0, 1.0, 1.0, std::move(placed),
                                             region->width(), region->height(), 0);
    line.width += piece->w;
    if (!line.pieces.empty()) line.pieces.back()->lineEnd = false;
    line.pieces.push_back(piece);
    line.height = std::max(line.height, piece->h);
    growTo(line);
    if (tint != 0) setColorFrom(*piece, tint);
    textRaw += "[image]";
}

void BlitText::addText(std::string_view text) {
    const int ownColor = get_color();
    // Text before the first '[' always uses the default font and the graphic's own colour.
    const auto parts = TextTools::split(text, "[");
    addFormatted(parts[0], registered(defaultFont), ownColor);
    std::string fontName = defaultFont;
    int tint = ownColor;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string part = parts[i];
        const std::size_t end = part.find(']');
        // A part with no closing bracket is laid out as it stands, in the current font and tint.
        if (end == std::string::npos) {
            addFormatted(part, findFont(fontName), tint);
            continue;
        }
        // The whole tag, value included, is lowercased, so tag names are matched in any case and
        // values are used in lower case.
        const std::string tag = TextTools::toLowerAscii(std::string_view(part).substr(0, end));
        part.erase(0, end + 1);
        const std::size_t eq = tag.find('=');
        const std::string name = eq == std::string::npos ? tag : tag.substr(0, eq);
        // Without '=' the value is the whole tag.
        const std::string value = eq == std::string::npos ? tag : tag.substr(eq + 1);
        if (name == "font") {
            fontName = value;
            textRaw += "[font=" + value + "]";
        } else if (name == "color") {
            // A value that does not parse gives tint 0, which leaves the graphic's own colour.
            tint = platform::core::NumberText::parseInt(value).value_or(0);
            textRaw += "[color=" + value + "]";
        } else if (name == "/font") {
            fontName = defaultFont;
            textRaw += "[/font]";
        } else if (name == "/color") {
            // The colour is read again here, not taken from ownColor.
            tint = get_color();
            textRaw += "[/color]";
        } else if (name == "img") {
            const auto frames = utils::ImageUtil::frames(value);
            // An image uses the first frame of the named entry and is drawn untinted; an unknown
            // name draws nothing but still goes into textRaw.
            if (frames && !frames->empty()) addRegion((*frames)[0]->region, 0);
            textRaw += "[image=" + value + "]";
        } else {
            // An unknown tag is put back in front of its text and shown as lowercased text.
            part = "[" + tag + "]" + part;
        }
        addFormatted(part, findFont(fontName), tint);
    }
    // One onTextChange per addText call, after all the parts.
    onTextChange.dispatch();
}

void BlitText::addFormattedText(std::string_view text, int tint, const std::string& fontName) {
    // The font name falls back to the default font through findFont.
    addFormatted(text, findFont(fontName), tint);
    onTextChange.dispatch();
}

void BlitText::setFormattedText(const std::vector<std::shared_ptr<TextPieceFormat>>& runs) {
    clearLayout();
    for (const auto& run : runs) {
        if (!run) continue;
        // A run marked lineEnd gets a newline so the next run starts a new line; null runs are
        // skipped.
        addFormatted(run->lineEnd ? run->text + "\n" : run->text, run->font, run->tint);
    }
    onTextChange.dispatch();
}

void BlitText::set_text(const std::optional<std::string>& value) {
    // Setting the current text again does nothing and sends no event.
    if (value && *value == textRaw) return;
    if (!value || value->empty()) {
        clearLayout();
        onTextChange.dispatch();
        return;
    }
    const std::string v = *value;
    // Example: textRaw "Hi" and a new value "Hi there" lay out only " there" on top of the
    // existing layout.
    if (!textRaw.empty() && v.starts_with(textRaw)) {
        addText(std::string_view(v).substr(textRaw.size()));
    } else {
        clearLayout();
        addText(v);
    }
    // addText rebuilds textRaw with normalized tags, such as [image=…]; the value as given is
    // stored instead, so the next prefix test compares against it.
    textRaw = v;
}

// ---- Measuring and word wrap ----

BlitText::Measure BlitText::measureLine(std::string_view line, const BitmapFontDesc& font) {
    // Measuring leaves the spacing of the glyph before a character without a glyph standing.
    return stepLine(line, font, true, false, [](const BitmapFontGlyph&, int, double, bool) {});
}

utils::structs::IntPoint BlitText::calculateDimensions(std::string_view text, const std::string& fontName,
                                                       bool keepTrailingSpacing) {
    FontPtr font = registered(fontName);
    if (!font) font = registered(fallbackFont);
    // With neither font registered the size is 0 x 0.
    if (!font) return utils::structs::IntPoint(0, 0);
    int w = 0;
    int h = 0;
    const auto parts = TextTools::split(text, "\n");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Measure m = measureLine(parts[i], *font);
        if (!keepTrailingSpacing) m.x -= m.sp;
        w = std::max(w, m.x);
        h += m.h;
        // Leading is added only between lines, so a single line's height is just its measured
        // height.
        if (i + 1 < parts.size()) h += font->leading;
    }
    return utils::structs::IntPoint(w, h);
}

std::vector<std::string> BlitText::spaceSplitRule(std::string_view line) { return TextTools::split(line, " "); }

std::vector<std::string> BlitText::chineseSplitRule(std::string_view line) {
    std::vector<std::string> units;
    if (line.empty()) return units;
    std::size_t start = 0;
    std::size_t pos = 0;
    // The first character is read before the loop, so the first unit is never empty and a closing
    // mark at the very start stays with it.
    Utf8Text::nextLenient(line, pos);
    while (pos < line.size()) {
        const std::size_t at = pos;
        const char32_t code = Utf8Text::nextLenient(line, pos);
        // Every character but the four closing marks starts a new unit. For characters A, B and
        // then U+3002, the units are A and B followed by U+3002.
        if (!isClosingPunctuation(code)) {
            units.emplace_back(line.substr(start, at - start));
            start = at;
        }
    }
    units.emplace_back(line.substr(start));
    return units;
}

std::string BlitText::wordWrapText(std::string_view text, const std::string& fontName, int width) {
    FontPtr font = registered(fontName);
    if (!font) font = registered(fallbackFont);
    const std::string locale = currentLocale();
    const auto spacerIt = spacers.find(locale);
    const std::string spacer = spacerIt == spacers.end() ? std::string(" ") : spacerIt->second;
    const auto ruleIt = splitRules.find(locale);
    // A locale with no rule, or with an empty rule, splits at spaces.
    const SplitRule rule = ruleIt == splitRules.end() || !ruleIt->second ? SplitRule(&BlitText::spaceSplitRule)
                                                                         : ruleIt->second;
    auto measure = [&](std::string_view s, bool keepTrailing) {
        // With no font every width is 0, so for a positive width no line is broken.
        if (!font) return 0;
        Measure m = measureLine(s, *font);
        return keepTrailing ? m.x : m.x - m.sp;
    };

    std::vector<std::string> out;
    for (const std::string& raw : TextTools::split(text, "\n")) {
        // Trailing whitespace is trimmed and does not appear in the output.
        const std::string line = TextTools::rtrim(raw);
        // A line fits only when strictly narrower than width.
        if (measure(line, false) < width) {
            out.push_back(line);
            continue;
        }
        std::optional<std::string> current;
        int currentWidth = 0;
        for (const std::string& unit : rule(line)) {
            if (!current) {
                current = unit;
                currentWidth = measure(unit, true);
                continue;
            }
            const int d = measure(spacer + unit, true);
            // Units are packed greedily: one that would bring the width to width or beyond starts
            // a new line. A single unit wider than width still gets a line of its own.
            if (currentWidth + d >= width) {
                out.push_back(*current);
                current = unit;
                currentWidth = measure(unit, true);
            } else {
                *current += spacer + unit;
                currentWidth += d;
            }
        }
        if (current) out.push_back(*current);
    }
    return TextTools::join(out, "\n");
}

// ---- Bindings ----

void BlitText::listenLocale(const std::string& key, const std::string& context,
                            std::shared_ptr<platform::core::TextKeyMap> replacements) {
    // A null replacement map keeps the previous one.
    if (replacements) localeReplace = std::move(replacements);
    // The locale listener is registered only on the first binding, when localeId is still unset,
    // so re-binding never adds a second listener.
    if (!localeId && localeListen) {
        std::weak_ptr<platform::core::Object> weak = weak_from_this();
        // When a shared_ptr owns this object the listener holds only a weak reference and does
        // nothing once the text is gone; otherwise it is bound to this directly.
        if (!weak.expired()) {
            localeListen(platform::core::Callback<>([weak] {
                if (auto self = std::static_pointer_cast<BlitText>(weak.lock())) self->updateLocale();
            }));
        } else {
            localeListen(platform::core::Callback<>::bind(this, &BlitText::updateLocale));
        }
    }
    localeId = key;
    localeContext = context;
    // The text is looked up at once, not only at the next locale change.
    updateLocale();
}

void BlitText::updateLocale() {
    if (!localeId) return;
    // Without a lookup hook, or when the key is not found, t is empty and set_text clears the
    // text.
    std::optional<std::string> t = localeLookup ? localeLookup(*localeId, localeContext.value_or("data")) : std::nullopt;
    if (t) {
        for (const std::string& marker : localeReplace->keys()) {
            // A replacement is a text, or a function asked for the text at every reading.
            Value replacement = localeReplace->get(marker);
            if (replacement.isFunction()) replacement = replacement.asFunction()->call({});
            *t = TextTools::replace(*t, marker, replacement.isNull() ? std::string("null") : replacement.toText());
        }
    }
    set_text(t);
}

void BlitText::listenOther(const std::shared_ptr<BlitText>& other) {
    listeningTo = other;
    // A null other only clears listeningTo; no handler is added.
    if (!other) return;
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    if (!weak.expired()) {
        other->onTextChange.add(platform::core::Callback<>([weak] {
            // The weak reference keeps the other text's handler from holding this object alive.
            if (auto self = std::static_pointer_cast<BlitText>(weak.lock())) self->onListenerUpdate();
        }));
    } else {
        other->onTextChange.add(platform::core::Callback<>::bind(this, &BlitText::onListenerUpdate));
    }
}

void BlitText::onListenerUpdate() {
    // Going through set_text lets an appended suffix be laid out on its own.
    if (listeningTo) set_text(listeningTo->textRaw);
}

// ---- Drawing ----

void BlitText::redrawAtZoom(CharRender& c) {
    if (!fallbackGlyph) return;
    // The glyph is asked for again with the code and line height stored at layout time; without a
    // hook or a region the old glyph stays.
    const FallbackGlyph fallback = fallbackGlyph(static_cast<char32_t>(c.fallbackCode), c.fallbackSize);
    if (!fallback.glyph || !fallback.glyph->region) return;
    c.glyph = fallback.glyph->region;
    c.scale = fallback.scale;
    c.originY = fallback.glyph->originY;
}

void BlitText::renderAtlas(int layer, const Point2D& point, const Point2D& camera) {
    const auto& screen = platform::engine::EngineGlobals::screen();
    const double sx = screen.get_fullScaleX();
    const double sy = screen.get_fullScaleY();
    // The one-pixel shift matches the background's one-pixel margin. Example: snapped position 10,
    // camera 0, window scale 2 give floor(22.5) = 22.
    const double ox = std::floor((snap(point.x + x) - camera.x * scrollX + 1) * sx + 0.5);
    const double oy = std::floor((snap(point.y + y) - camera.y * scrollY + 1) * sy + 0.5);
    for (const auto& line : textFormatted) {
        const double ty = line->y * sy + oy;
        _point = Point2D{ox, ty};
        int offset = 0;
        if (align == Align::Right) offset = canvasWidth - line->width;
        else if (align == Align::Center) offset = static_cast<int>(std::floor((canvasWidth - line->width) * 0.5));
        if (background != 0 && white && white->texture()) {
            platform::engine::DrawQuad quad;
            const auto& r = white->rect();
            quad.srcX = static_cast<float>(r.x);
            quad.srcY = static_cast<float>(r.y);
            quad.srcWidth = static_cast<float>(r.width);
            quad.srcHeight = static_cast<float>(r.height);
            // The background quad is sized from the line plus two pixels and starts one pixel left
            // of and above the line, in window pixels; it is always opaque.
            quad.a = static_cast<float>((line->width + 2) * sx);
            quad.d = static_cast<float>((line->height + 2) * sy);
            quad.tx = static_cast<float>(ox + (offset - 1) * sx);
            quad.ty = static_cast<float>(ty - sy);
            quad.red = static_cast<float>(((background >> 16) & 255) / 255.0);
            quad.green = static_cast<float>(((background >> 8) & 255) / 255.0);
            quad.blue = static_cast<float>((background & 255) / 255.0);
            quad.alpha = 1.0f;
            white->texture()->drawQuad(quad);
        }
        for (const auto& piece : line->pieces) {
            for (const auto& c : piece->glyphs) {
                // A fallback glyph whose scale times the window scale is not 1, within 1e-6, is
                // fetched again before drawing.
                if (c->fallbackSize > 0 && std::abs(c->scale * sx - 1) > 1e-6) redrawAtZoom(*c);
                if (!c->glyph || !c->glyph->texture()) continue;
                const auto& r = c->glyph->rect();
                platform::engine::DrawQuad quad;
                quad.srcX = static_cast<float>(r.x);
                quad.srcY = static_cast<float>(r.y);
                quad.srcWidth = static_cast<float>(r.width);
                quad.srcHeight = static_cast<float>(r.height);
                quad.a = static_cast<float>(c->scale * sx);
                quad.d = static_cast<float>(c->scale * sy);
                // The glyph's x within its piece, the alignment offset and the piece's x are
                // scaled and then added to the rounded origin.
                quad.tx = static_cast<float>((c->x + offset + piece->x) * sx + ox);
                // originY raises the glyph above the line's top; glyphs use the graphic's alpha
                // while the background stays opaque.
                quad.ty = static_cast<float>(ty - c->originY * sy);
                quad.red = static_cast<float>(piece->red);
                quad.green = static_cast<float>(piece->green);
                quad.blue = static_cast<float>(piece->blue);
                quad.alpha = static_cast<float>(alpha);
                c->glyph->texture()->drawQuad(quad);
            }
        }
    }
}

}  // namespace render
