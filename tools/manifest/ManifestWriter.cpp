/*
 * Builds the asset folder's manifest. collect lists the files under "assets" and "mobile", merges
 * and sorts them, and gives each a kind from its extension. text turns the records into serialised
 * objects, and write runs both inside OutputFile::writeMade and returns how many records it made.
 */
#include "tools/manifest/ManifestWriter.hpp"

#include <algorithm>

#include "platform/core/PathText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/Value.hpp"
#include "platform/formats/TextSerializer.hpp"
#include "tools/AssetFolder.hpp"
#include "tools/OutputFile.hpp"

namespace tools::manifest {

using platform::core::Value;

std::string ManifestWriter::kindOf(const std::string& path) {
    // The extension is lowered first, so "Logo.PNG" and "logo.png" both give "IMAGE".
    const std::string ext = platform::core::TextTools::toLowerAscii(platform::core::PathText::extension(path));
    const auto any = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
    };
    if (any({"png", "gif", "jpg", "jpeg"})) return "IMAGE";
    if (ext == "wav") return "SOUND";
    // Only for ogg does the folder decide: "assets/sfx/hit.ogg" is a SOUND and
    // "assets/music/sky.ogg" is MUSIC. This prefix test is case-sensitive, unlike the extension
    // test.
    if (ext == "ogg") return path.starts_with("assets/sfx/") ? "SOUND" : "MUSIC";
    if (any({"otf", "ttf"})) return "FONT";
    if (any({"json", "txt", "xml", "tmx", "lvs", "bfont", "csv", "tsv"})) return "TEXT";
    return "BINARY";
}

std::vector<ManifestWriter::Record> ManifestWriter::collect(const std::string& root) {
    std::vector<std::string> paths = AssetFolder::list(root, "assets");
    const std::vector<std::string> sheets = AssetFolder::list(root, "mobile");
    paths.insert(paths.end(), sheets.begin(), sheets.end());
    // One sort over both lists puts every "assets/..." path before the "mobile/..." ones.
    std::sort(paths.begin(), paths.end());
    std::vector<Record> records;
    for (const auto& path : paths) records.push_back({path, path, kindOf(path)});
    return records;
}

std::string ManifestWriter::text(const std::vector<Record>& records) {
    std::vector<Value> list;
    list.reserve(records.size());
    for (const auto& r : records) list.push_back(Value::object({{"id", r.id}, {"path", r.path}, {"type", r.type}}));
    return platform::formats::TextSerializer::run(Value::array(std::move(list)));
}

std::size_t ManifestWriter::write(const std::string& root) {
    std::size_t count = 0;
    OutputFile::writeMade(root + "/manifest", [&] {
        const auto records = collect(root);
        count = records.size();
        return text(records);
    });
    return count;
}

}  // namespace tools::manifest
