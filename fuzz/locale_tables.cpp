// Locale index and string tables on arbitrary bytes. The first byte chooses the reader:
//   0: the index reader;  1: a CSV table (the second byte is the delimiter);  2: a tab-separated
//   table;  3: a whole language load of the rest as a CSV table, then a lookup of every key it
//   stores (redirects and escapes included).
// A core::Error is the expected answer to bad input; any other exception, a crash or a hang is a
// finding.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzAssets.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/locale/LocaleIndex.hpp"
#include "platform/locale/LocaleTables.hpp"
#include "platform/locale/StringTableReader.hpp"

namespace {

void loadAndLookUp(std::string_view table) {
    fuzzing::FuzzAssets& assets = fuzzing::FuzzAssets::installed();
    assets.files["assets/locales/index.xml"] =
        "<data><file id=\"data\" value=\"strings.csv\"/><locale id=\"en-US\"/></data>";
    assets.files["assets/locales/en-US/strings.csv"] = std::string(table);

    platform::locale::LocaleTables tables;
    tables.init("en-US");
    platform::locale::StringTable keys;
    platform::locale::StringTableReader::readCsv(table, ",", keys);
    for (const auto& [key, text] : keys) {
        tables.get(key, "data", false);
        tables.get(key, "index", true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        platform::locale::StringTable table;
        switch (data[0] % 4) {
        case 0:
            platform::locale::LocaleIndex::parse(rest);
            break;
        case 1:
            platform::locale::StringTableReader::readCsv(rest.substr(rest.empty() ? 0 : 1),
                                                         rest.substr(0, rest.empty() ? 0 : 1), table);
            break;
        case 2:
            platform::locale::StringTableReader::readTsv(rest, table);
            break;
        default:
            loadAndLookUp(rest);
            break;
        }
    } catch (const platform::core::Error&) {
    }
    return 0;
}
