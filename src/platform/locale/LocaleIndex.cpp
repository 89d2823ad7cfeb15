/*
 * Builds a LocaleIndex in one pass over the root's direct children, sorting each one by element
 * name into files, locales or notes; other names are ignored. Lists keep document order, and find
 * and firstFile read them in that order.
 */
#include "platform/locale/LocaleIndex.hpp"

#include "platform/core/TextTools.hpp"
#include "platform/formats/XmlDocument.hpp"

namespace platform::locale {

using core::TextTools;
using formats::XmlDocument;

// For example, "strings.csv" gives "csv"; a name shorter than three characters gives "", which
// matches no loader.
std::string LocaleIndex::File::kind() const { return value.size() < 3 ? "" : value.substr(value.size() - 3); }

LocaleIndex LocaleIndex::parse(std::string_view text) {
    const XmlDocument document = XmlDocument::parse(text);
    LocaleIndex index;
    for (const XmlDocument::Element& element : document.root().children()) {
        const std::string_view name = element.name();
        if (name == "file") {
            // A missing id becomes "" and a missing delimiter becomes ","; a delimiter attribute
            // that is present but empty stays empty.
            File file{element.attribute("id", ""), element.attribute("value", ""), element.attribute("delimeter", ",")};
            if (!file.value.empty()) index.files.push_back(std::move(file));
        } else if (name == "locale") {
            const auto id = element.attribute("id");
            // A locale without an id is dropped whole, including any is_default mark it carries.
            if (!id) continue;
            Locale locale;
            locale.id = std::string(*id);
            for (const XmlDocument::Element& label : element.children("label")) {
                locale.labels.push_back(
                    {label.attribute("id", ""), label.attribute("language", ""), label.attribute("region", "")});
            }
            if (const auto ui = element.child("ui")) {
                locale.uiLanguage = ui->attribute("language", "");
                locale.uiRegion = ui->attribute("region", "");
            }
            // Only the exact text "true" counts, and each marked locale overwrites the one before,
            // so the last one wins.
            if (element.attribute("is_default", "") == "true") index.defaultLocale = locale.id;
            index.locales.push_back(std::move(locale));
        } else if (name == "note") {
            const std::string noteId = element.attribute("id", "");
            for (const XmlDocument::Element& noteText : element.children("text")) {
                // Each comma-separated id gets its own pair of entries, and later duplicates
                // overwrite earlier ones. For example, note "n" with id="en-US, ru-RU" gives
                // n_en-US_title, n_en-US_body, n_ru-RU_title and n_ru-RU_body.
                for (const std::string& localeId : TextTools::split(noteText.attribute("id", ""), ",")) {
                    const std::string key = noteId + "_" + TextTools::trim(localeId);
                    index.notes[key + "_title"] = noteText.attribute("title", "");
                    index.notes[key + "_body"] = noteText.attribute("body", "");
                }
            }
        }
    }
    return index;
}

// An exact, case-sensitive match; with duplicate ids, the first one listed is returned.
const LocaleIndex::Locale* LocaleIndex::find(std::string_view localeId) const {
    for (const Locale& locale : locales)
        if (locale.id == localeId) return &locale;
    return nullptr;
}

std::optional<LocaleIndex::File> LocaleIndex::firstFile() const {
    if (files.empty()) return std::nullopt;
    return files.front();
}

}  // namespace platform::locale
