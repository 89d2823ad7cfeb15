/*
 * Loads and serves localised texts, images, fonts and flag images for one active locale. init
 * reads the locale index once; loadIndex also collects a flag image per locale. init then settles
 * on a locale folder, falling back to closestLocale when the index's first file is missing there,
 * and loads every listed file by its kind. get looks a key up in a context's string table, then
 * resolves embedded <RE>[key] references, whole-value <RE> redirects and escape markers.
 * getIndexString answers $-names from the index labels.
 */
#include "platform/locale/LocaleTables.hpp"

#include "platform/core/Error.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/XmlDocument.hpp"

using platform::core::Arguments;
using platform::core::Value;

PM_REGISTER_CLASS(platform::locale::LocaleTables, "platform.locale.LocaleTables", ::platform::core::Object) {
    using platform::locale::LocaleTables;
    // Missing arguments default to key "", context "data" and safe true; a missing text becomes an
    // empty Value.
    c.method("get", [](LocaleTables& self, const Arguments& a) {
        const auto text = self.get(a.get<std::string>(0, ""), a.get<std::string>(1, "data"), a.get<bool>(2, true));
        return text ? Value(*text) : Value();
    });
    c.method("getIndexString", [](LocaleTables& self, const Arguments& a) {
        return Value(self.getIndexString(a.get<std::string>(0, ""), a.get<std::string>(1, "")));
    });
    c.method("locales", [](LocaleTables& self, const Arguments&) {
        return platform::core::ValueConvert<std::vector<std::string>>::to(self.locales());
    });
    c.property("locale", &LocaleTables::locale);
    c.staticMethod("replaceMarkers", [](const Arguments& a) {
        return Value(LocaleTables::replaceMarkers(a.get<std::string>(0, ""), a.get<std::vector<std::string>>(1),
                                                  a.get<std::vector<std::string>>(2)));
    });
}

namespace platform::locale {

using core::Error;
using core::TextTools;
using display::AssetAccess;

namespace {

// Accepts ids like "en-US": five characters with a dash at index 2 and no '_' or '.'. "en_US" and
// "eng-U" both fail.
bool isFolderName(std::string_view id) {
    return id.size() == 5 && id[2] == '-' && id.find('_') == std::string_view::npos &&
           id.find('.') == std::string_view::npos;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return TextTools::toUpperAscii(a) == TextTools::toUpperAscii(b);
}

std::string folderOf(const std::string& localeId) { return std::string(LocaleTables::FOLDER) + localeId + "/"; }

}  // namespace

// "EN-us" becomes "en-US"; any id that does not split into exactly two parts is returned
// unchanged.
std::string LocaleTables::normaliseId(std::string_view id) {
    const std::vector<std::string> parts = TextTools::split(id, "-");
    if (parts.size() != 2) return std::string(id);
    return TextTools::toLowerAscii(parts[0]) + "-" + TextTools::toUpperAscii(parts[1]);
}

// The tables are cleared first, so a second init replaces the earlier content instead of merging
// with it; the index and flags are loaded only on the first call. onLoaded runs synchronously
// after every file has been tried.
void LocaleTables::init(const std::string& id, const std::function<void()>& onLoaded) {
    std::string requested = normaliseId(id);
    contexts_.clear();
    images_.clear();
    fonts_.clear();

    if (!indexLoaded_) loadIndex();
    if (requested.empty()) requested = index_.defaultLocale;

    // Only the first listed file is checked to decide whether the requested folder exists; with no
    // files listed, the requested id is kept as it is.
    if (const auto first = index_.firstFile()) {
        if (!AssetAccess::instance().exists(folderOf(requested) + first->value))
            requested = closestLocale(requested, first->value);
    }
    locale_ = requested;

    for (const LocaleIndex::File& file : index_.files) loadFile(file);
    if (onLoaded) onLoaded();
}

// Any read error or empty text becomes the same "Couldn't load index.xml!" error. indexLoaded_ is
// set only at the end, so a failed load is retried by the next init.
void LocaleTables::loadIndex() {
    AssetAccess& assets = AssetAccess::instance();
    std::string text;
    try {
        text = assets.getText(INDEX_PATH);
    } catch (const Error&) {
        throw Error("Couldn't load index.xml!");
    }
    if (text.empty()) throw Error("Couldn't load index.xml!");
    try {
        index_ = LocaleIndex::parse(text);
    } catch (const Error& e) {
        throw Error(std::string("Malformed locale index ") + INDEX_PATH + ": " + e.text());
    }
    flags_.clear();
    for (const LocaleIndex::Locale& locale : index_.locales) {
        const std::string path = std::string(FOLDER) + "_flags/" + locale.id + ".png";
        // A missing flag is skipped silently; an unreadable one is traced and skipped, so one bad
        // flag never fails the index.
        if (!assets.exists(path)) continue;
        try {
            flags_[locale.id] = assets.getImage(path, false);
        } catch (const Error& e) {
            PM_TRACE("Could not read flag image " + path + ": " + e.text());
        }
    }
    indexLoaded_ = true;
}

// Scores each candidate whose id looks like a folder name and whose folder holds the first file: 4
// for the same language, 2 for the same region, 1 for being the default. For example, "en-GB"
// against "en-US" (the default) and "ru-RU" scores 5 and 0, giving "en-US". The strict > keeps the
// earlier candidate on a tie, and the requested id comes back unchanged when no candidate
// qualifies.
std::string LocaleTables::closestLocale(const std::string& requested, const std::string& firstFile) const {
    const AssetAccess& assets = AssetAccess::instance();
    const std::string_view language = std::string_view(requested).substr(0, requested.find('-'));
    const std::size_t dash = requested.find('-');
    // Without a dash, language is the whole id and region is empty, which never equals a
    // candidate's two-character region.
    const std::string_view region = dash == std::string::npos ? std::string_view() : std::string_view(requested).substr(dash + 1);

    std::string best = requested;
    int bestScore = -1;
    for (const LocaleIndex::Locale& candidate : index_.locales) {
        if (!isFolderName(candidate.id) || !assets.exists(folderOf(candidate.id) + firstFile)) continue;
        int score = 0;
        if (sameIgnoringCase(candidate.id.substr(0, 2), language)) score += 4;
        if (sameIgnoringCase(candidate.id.substr(3), region)) score += 2;
        if (candidate.id == index_.defaultLocale) score += 1;
        if (score > bestScore) {
            best = candidate.id;
            bestScore = score;
        }
    }
    return best;
}

// The last three characters of the file name pick the reader: csv uses the file's delimiter, while
// tsv and txt use the tab reader. Files with the same id write into one table. Any core::Error is
// traced and the file is skipped; unknown kinds are ignored.
void LocaleTables::loadFile(const LocaleIndex::File& file) {
    const std::string path = folderOf(locale_) + file.value;
    const std::string kind = file.kind();
    AssetAccess& assets = AssetAccess::instance();
    try {
        if (kind == "csv" || kind == "tsv" || kind == "txt") {
            const std::string text = assets.getText(path);
            StringTable& table = contexts_[file.id];
            const StringTableReader::Damage damage = kind == "csv" ? StringTableReader::readCsv(text, file.delimiter, table)
                                                                   : StringTableReader::readTsv(text, table);
            // Damage is only traced and the table is kept. An empty report on a file that has more
            // than whitespace means no texts were read from it.
            if (damage.rows > 0)
                PM_TRACE("Locale file " + path + " is damaged: " + std::to_string(damage.rows) +
                         " rows lack cells, the first at line " + std::to_string(damage.firstLine));
            else if (damage.texts == 0 && text.find_first_not_of(" \t\r\n") != std::string::npos)
                PM_TRACE("Locale file " + path + " is damaged: it holds no texts");
        } else if (kind == "xml") {
            const std::string text = assets.getText(path);
            // XML files with any other id are read but not parsed.
            if (file.id != "fonts") return;
            const formats::XmlDocument document = formats::XmlDocument::parse(text);
            for (const auto& font : document.root().children("font")) {
                std::map<std::string, std::string> attributes;
                for (const auto& [name, value] : font.attributes()) attributes[std::string(name)] = std::string(value);
                // Fonts are keyed by their value attribute and keep all their attributes, value
                // included; a repeated value overwrites the earlier one.
                fonts_[font.attribute("value", "")] = std::move(attributes);
            }
        } else if (kind == "png") {
            images_[file.id] = assets.getImage(path, false);
        }
    } catch (const Error& e) {
        PM_TRACE("Locale file " + path + " skipped: " + e.text());
    }
}

const std::string* LocaleTables::entry(const StringTable& table, const std::string& key) {
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// Follows chained "<RE>key" values for at most MAX_REDIRECTS steps; replace strips every "<RE>" in
// the text, not only the prefix. A missing key gives nothing. If the limit is reached while still
// redirecting, the stripped key is returned, which stops cycles. Example: "<RE>HELLO" with HELLO =
// "Hi" gives "Hi".
std::optional<std::string> LocaleTables::redirectTarget(std::string text, const StringTable& table) const {
    for (int step = 0; step < MAX_REDIRECTS && text.starts_with("<RE>"); ++step) {
        const std::string* next = entry(table, TextTools::replace(text, "<RE>", ""));
        if (next == nullptr) return std::nullopt;
        text = *next;
    }
    if (text.starts_with("<RE>")) return TextTools::replace(text, "<RE>", "");
    return text;
}

void LocaleTables::expandEmbedded(std::string& text, const StringTable& table) const {
    static constexpr std::string_view marker = "<RE>[";
    // Replaces the leftmost "<RE>[key]" once per step. The step limit and the size limit bound
    // self-referencing entries. Example: "Press <RE>[KEY_A]" with KEY_A = "A" gives "Press A".
    for (int step = 0; step < MAX_REDIRECTS && text.size() <= MAX_EXPANDED_BYTES; ++step) {
        const std::size_t start = text.find(marker);
        if (start == std::string::npos) return;
        const std::size_t end = text.find(']', start + marker.size());
        if (end == std::string::npos) return;
        const std::string key = text.substr(start + marker.size(), end - start - marker.size());
        // "<RE>[]" stops the expansion and leaves the rest of the text as it is.
        if (key.empty()) return;

        std::string replacement = key;
        if (const std::string* found = entry(table, key)) {
            replacement = *found;
            // A plain redirect value is resolved now; a value that holds embedded markers is
            // inserted as it is and expanded in a later step.
            if (replacement.starts_with("<RE>") && replacement.find(marker) == std::string::npos)
                replacement = redirectTarget(replacement, table).value_or(key);
        }
        text.replace(start, end + 1 - start, replacement);
    }
}

// The key is tried upper-cased first, then as written. An unknown context returns the upper-cased
// key; a missing key returns the written key when safe, else nothing. An empty value is returned
// before any escapes are applied.
std::optional<std::string> LocaleTables::get(std::string_view key, std::string_view context, bool safe) const {
    const std::string written(key);
    const std::string upper = TextTools::toUpperAscii(key);
    if (context == "index") return getIndexString(upper);

    const auto found = contexts_.find(std::string(context));
    if (found == contexts_.end()) return upper;
    const StringTable& table = found->second;

    const std::string* value = entry(table, upper);
    if (value == nullptr) value = entry(table, written);
    if (value == nullptr) return safe ? std::optional<std::string>(written) : std::nullopt;

    std::string text = *value;
    if (text.empty()) return text;

    expandEmbedded(text, table);
    // A whole-value redirect is followed only once no embedded marker remains; a broken chain
    // follows the same safe rule as a missing key.
    if (text.starts_with("<RE>") && text.find("<RE>[") == std::string::npos) {
        const auto target = redirectTarget(text, table);
        if (!target) return safe ? std::optional<std::string>(written) : std::nullopt;
        text = *target;
    }
    static const std::pair<std::string_view, std::string_view> escapes[] = {
        {"<N>", "\n"}, {"<T>", "\t"}, {"<LQ>", "\u201C"}, {"<RQ>", "\u201D"}, {"<C>", ","}, {"<Q>", "\""}};
    // Escapes are applied last, so texts reached through redirects are unescaped too.
    for (const auto& [escape, replacement] : escapes) text = TextTools::replace(text, escape, replacement);
    return text;
}

std::string LocaleTables::getIndexString(const std::string& name, const std::string& localeId) const {
    const std::string target = localeId.empty() ? locale_ : localeId;
    const LocaleIndex::Locale* locale = index_.find(target);

    // A static empty label stands in when nothing matches, so current and native are never null
    // and their fields read as "".
    static const LocaleIndex::Label none;
    const LocaleIndex::Label* current = &none;
    const LocaleIndex::Label* native = &none;
    if (locale != nullptr) {
        for (const LocaleIndex::Label& label : locale->labels) {
            // current is the first label whose ids contain the active locale, and native is the
            // first whose ids contain the target; both use substring search. With active "en-US"
            // and target "ru-RU", labels giving "Russian" and "Russkij" make $LANGUAGE_BILINGUAL
            // "Russian (Russkij)".
            if (current == &none && label.ids.find(locale_) != std::string::npos) current = &label;
            if (native == &none && label.ids.find(target) != std::string::npos) native = &label;
        }
    }

    if (name == "$LANGUAGE") return current->language;
    if (name == "$LANGUAGE_NATIVE") return native->language;
    if (name == "$REGION") return current->region;
    if (name == "$REGION_NATIVE") return native->region;
    if (name == "$LANGUAGE_REGION") return current->language + "(" + current->region + ")";
    if (name == "$LANGUAGE_REGION_NATIVE") return native->language + "(" + native->region + ")";
    if (name == "$LANGUAGE_BILINGUAL") {
        if (current->language == native->language) return current->language;
        return current->language + " (" + native->language + ")";
    }
    if (name == "$UI_LANGUAGE") return locale != nullptr ? locale->uiLanguage : "";
    if (name == "$UI_REGION") return locale != nullptr ? locale->uiRegion : "";
    // Unknown names come back unchanged.
    return name;
}

std::vector<std::string> LocaleTables::locales() const {
    std::vector<std::string> ids;
    for (const LocaleIndex::Locale& locale : index_.locales) ids.push_back(locale.id);
    return ids;
}

std::string LocaleTables::replaceMarkers(std::string text, const std::vector<std::string>& markers,
                                         const std::vector<std::string>& values) {
    // Markers and values pair by position, and entries beyond the shorter list are ignored. Each
    // replacement runs on the previous result, so a value that contains a later marker is replaced
    // as well.
    for (std::size_t i = 0; i < markers.size() && i < values.size(); ++i)
        text = TextTools::replace(text, markers[i], values[i]);
    return text;
}

bool LocaleTables::hasContext(std::string_view context) const { return contexts_.contains(std::string(context)); }

// Returns null when no image was loaded under that id.
std::shared_ptr<display::PixelImage> LocaleTables::image(const std::string& id) const {
    const auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second;
}

std::shared_ptr<display::PixelImage> LocaleTables::flag(const std::string& localeId) const {
    const auto it = flags_.find(localeId);
    return it == flags_.end() ? nullptr : it->second;
}

}  // namespace platform::locale
