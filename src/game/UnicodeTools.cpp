/*
 * Reads the two case tables from text assets into integer-keyed maps and maps code points and
 * UTF-8 texts through them, for C++ and, through registration, for scripts. Until init has run the
 * statics are null, and lookups given a null table return their input unchanged. createMapping
 * parses one "source:target" line at a time. lookup decodes the text leniently, maps each code
 * point with lookupChar and encodes the result again.
 */
#include "game/UnicodeTools.hpp"

#include "platform/core/Error.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/display/AssetAccess.hpp"

using platform::core::Arguments;
using platform::core::IntKeyMap;
using platform::core::NumberText;
using platform::core::Utf8Text;
using platform::core::Value;

namespace {

std::shared_ptr<IntKeyMap> tableArgument(const Value& v) {
    // Anything that is not an instance becomes a null table, which leaves every code point
    // unchanged.
    return v.isInstance() ? v.as<IntKeyMap>() : nullptr;
}

std::shared_ptr<IntKeyMap> readTable(const char* path) {
    auto& assets = platform::display::AssetAccess::instance();
    try {
        return UnicodeTools::createMapping(assets.getText(path));
    } catch (const platform::core::Error&) {
        return std::make_shared<IntKeyMap>();
    }
}

}  // namespace

PM_REGISTER_CLASS(UnicodeTools, "utils.UnicodeTools", platform::core::Object) {
    // Scripts read nil while the table is still null.
    c.staticField("upperToLower", [] { return UnicodeTools::upperToLower ? Value(UnicodeTools::upperToLower) : Value(); });
    c.staticField("lowerToUpper", [] { return UnicodeTools::lowerToUpper ? Value(UnicodeTools::lowerToUpper) : Value(); });
    c.staticMethod("init", &UnicodeTools::init);
    c.staticMethod("createMapping", [](const Arguments& a) { return Value(UnicodeTools::createMapping(a.get<std::string>(0, ""))); });
    c.staticMethod("lookupChar", [](const Arguments& a) {
        return Value(UnicodeTools::lookupChar(a.get<int>(0, 0), tableArgument(a[1])));
    });
    c.staticMethod("lookup", [](const Arguments& a) {
        return Value(UnicodeTools::lookup(a.get<std::string>(0, ""), tableArgument(a[1])));
    });
}

void UnicodeTools::init() {
    upperToLower = readTable(UPPERCASE_PATH);
    lowerToUpper = readTable(LOWERCASE_PATH);
}

std::shared_ptr<IntKeyMap> UnicodeTools::createMapping(std::string_view text) {
    auto table = std::make_shared<IntKeyMap>();
    std::size_t pos = 0;
    // The loop stops when at most one character remains, which is too little to hold a source and
    // a colon.
    while (pos + 1 < text.size()) {
        const std::size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos) break;
        // Example "65:97\n66:98": the colon is at 2 and the line end at 5, so source "65" maps to
        // 97 and pos moves to 6.
        const std::size_t lineEnd = text.find('\n', colon + 1);
        const std::size_t targetEnd = lineEnd == std::string_view::npos ? text.size() : lineEnd;
        // A source that does not parse counts as 0.
        const std::int32_t source = NumberText::parseInt(text.substr(pos, colon - pos)).value_or(0);
        // A target that does not parse stores nothing for this line.
        if (const auto target = NumberText::parseInt(text.substr(colon + 1, targetEnd - colon - 1)))
            table->set(source, Value(*target));
        if (lineEnd == std::string_view::npos) break;
        pos = lineEnd + 1;
    }
    return table;
}

std::int32_t UnicodeTools::lookupChar(std::int32_t codePoint, const std::shared_ptr<IntKeyMap>& table) {
    if (!table) return codePoint;
    const Value& target = table->get(codePoint);
    // Anything other than an Int entry leaves the code point unchanged.
    return target.isInt() ? target.asInt() : codePoint;
}

std::string UnicodeTools::lookup(std::string_view text, const std::shared_ptr<IntKeyMap>& table) {
    std::string out;
    out.reserve(text.size());
    for (char32_t codePoint : Utf8Text::decodeLenient(text)) {
        const std::int32_t mapped = lookupChar(static_cast<std::int32_t>(codePoint), table);
        // The target is reinterpreted as unsigned, so a negative target becomes a value above
        // U+10FFFF, which append refuses.
        Utf8Text::append(out, static_cast<char32_t>(static_cast<std::uint32_t>(mapped)));
    }
    return out;
}
