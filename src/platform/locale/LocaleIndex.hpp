#pragma once
// The locale index "assets/locales/index.xml": the files every language folder holds, the
// languages with their labels, and the notes.
//
// Under the root element ("data"), in any order:
//   <file id="context" value="strings.csv" delimeter=";"/>   a file per language; one with an
//                                                           empty or missing "value" is ignored
//   <locale id="en-US" is_default="true">                   a language; the last marked default
//     <label id="en-US,ru-RU" language=".." region=".."/>   wins, "en-US" when none is marked
//     <ui language=".." region=".."/>
//   </locale>
//   <note id="n"><text id="en-US,ru-RU" title=".." body=".."/></note>
// Notes are kept under note id + "_" + locale + "_title" / "_body".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::locale {

class LocaleIndex {
public:
    struct File {
        std::string id;          // context name
        std::string value;       // file name inside a locale folder
        std::string delimiter;   // CSV cell delimiter
        /// The last three characters of the file name: "csv", "tsv", "txt", "xml", "png", ...
        std::string kind() const;
    };
    struct Label {
        std::string ids;         // one or more locale ids
        std::string language;
        std::string region;
    };
    struct Locale {
        std::string id;
        std::vector<Label> labels;
        std::string uiLanguage;
        std::string uiRegion;
    };

    std::vector<File> files;
    std::vector<Locale> locales;
    std::string defaultLocale = "en-US";
    std::map<std::string, std::string> notes;

    /// Raises core::Error ("XML parse error: ...") when the text is not well-formed XML.
    static LocaleIndex parse(std::string_view text);

    const Locale* find(std::string_view localeId) const;
    /// The first file element with a file name, or nothing.
    std::optional<File> firstFile() const;
};

}  // namespace platform::locale
