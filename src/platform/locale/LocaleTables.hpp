#pragma once
// The localisation library: the locale index and the string tables of one language under
// "assets/locales/", read through display::AssetAccess, and the text lookup over them.
//
// Loading (init): the id is normalised ("xx-yy" -> "xx-YY"); the index is read on first use
// ("Couldn't load index.xml!" when missing or empty); an empty id means the default language.
// When the first file of the index is missing from the requested folder, the closest existing
// folder is used: among the index's locale ids of the form "ll-RR" (five characters, "-" third,
// no "_" or ".") whose folder holds that file, the best by: same language part, then same
// region part, then the default language, then index order. Every file is then read in index
// order into its context; a file that cannot be read adds nothing.
//
// Lookup (get): see the comment of get. Redirect expansion is bounded, so tables that redirect
// in a circle, to a missing key or without a closing "]" still give an answer.
//
// Threads: a load and lookups must not overlap. The boot loads on the boot worker before the
// main thread looks anything up; later loads run on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/locale/LocaleIndex.hpp"
#include "platform/locale/StringTableReader.hpp"

namespace platform::locale {

class LocaleTables : public core::Object {
    PM_CLASS(LocaleTables)
public:
    static constexpr const char* FOLDER = "assets/locales/";
    static constexpr const char* INDEX_PATH = "assets/locales/index.xml";
    /// The most redirects one lookup follows (whole redirects, and embedded ones, each).
    static constexpr int MAX_REDIRECTS = 100;
    /// Embedded redirects are no longer expanded once a text has grown beyond this size.
    static constexpr std::size_t MAX_EXPANDED_BYTES = 65536;

    /// "xx-yy" -> "xx-YY" for an id of exactly two parts around one "-"; any other id unchanged.
    static std::string normaliseId(std::string_view id);

    /// Loads the language `id` (see the header comment) and calls onLoaded once all its files
    /// were read. Raises core::Error "Couldn't load index.xml!" for a missing or empty index,
    /// and an error naming the index when it is not well-formed XML.
    void init(const std::string& id, const std::function<void()>& onLoaded = {});

    /// The text of `key` in `context`:
    /// 1. K = key with ASCII letters upper-cased; context "index" answers getIndexString(K).
    /// 2. A context the language lacks answers K.
    /// 3. The entry of K, else of key as written; none: key when `safe`, else nothing.
    /// 4. A non-empty entry: "<RE>[x]" markers are replaced by the text of x (x as written; a
    ///    missing x by x itself; at most MAX_REDIRECTS and up to MAX_EXPANDED_BYTES; "<RE>[]" or
    ///    a marker without "]" stops the expansion); then an entry that begins with "<RE>" and holds no "<RE>[" is followed
    ///    as a key with every "<RE>" dropped, up to MAX_REDIRECTS steps (a missing key: as in 3;
    ///    still a redirect after the last step: the key it names); then the escapes "<N>",
    ///    "<T>", "<LQ>", "<RQ>", "<C>", "<Q>" are replaced, in that order.
    std::optional<std::string> get(std::string_view key, std::string_view context = "data", bool safe = true) const;

    /// A language label of the index: "$LANGUAGE", "$LANGUAGE_NATIVE", "$REGION",
    /// "$REGION_NATIVE", "$LANGUAGE_REGION", "$LANGUAGE_REGION_NATIVE", "$LANGUAGE_BILINGUAL",
    /// "$UI_LANGUAGE", "$UI_REGION", for `localeId` (the loaded language when empty), written in
    /// the loaded language (the "current" label) or in its own (the "native" label). Parts the
    /// index lacks are empty; an unknown label name gives the name itself.
    std::string getIndexString(const std::string& name, const std::string& localeId = "") const;

    /// The ids of the index's languages, in index order (empty before the first init).
    std::vector<std::string> locales() const;
    /// The id of the language loaded ("" before the first init).
    const std::string& locale() const { return locale_; }

    /// Every occurrence of markers[i] replaced by values[i], markers in list order; a marker
    /// without a value stays.
    static std::string replaceMarkers(std::string text, const std::vector<std::string>& markers,
                                      const std::vector<std::string>& values);

    /// The index read (empty before the first init).
    const LocaleIndex& index() const { return index_; }
    /// Whether the loaded language has the context.
    bool hasContext(std::string_view context) const;
    /// The "png" files of the language by file id, and the flag images of the index by locale id.
    std::shared_ptr<display::PixelImage> image(const std::string& id) const;
    std::shared_ptr<display::PixelImage> flag(const std::string& localeId) const;
    /// The "font" elements of a "fonts" xml file, by their "value", with all their attributes.
    const std::map<std::string, std::map<std::string, std::string>>& fonts() const { return fonts_; }

private:
    void loadIndex();
    std::string closestLocale(const std::string& requested, const std::string& firstFile) const;
    void loadFile(const LocaleIndex::File& file);
    std::optional<std::string> redirectTarget(std::string text, const StringTable& table) const;
    void expandEmbedded(std::string& text, const StringTable& table) const;
    static const std::string* entry(const StringTable& table, const std::string& key);

    bool indexLoaded_ = false;
    LocaleIndex index_;
    std::string locale_;
    std::unordered_map<std::string, StringTable> contexts_;
    std::map<std::string, std::shared_ptr<display::PixelImage>> images_;
    std::map<std::string, std::shared_ptr<display::PixelImage>> flags_;
    std::map<std::string, std::map<std::string, std::string>> fonts_;
};

}  // namespace platform::locale
