/*
 * Fills a scratch folder with placeholder files, runs ManifestWriter::write on it and reads the
 * resulting "manifest" back through TextUnserializer. Each asset file must come back as one
 * record, in the table's order, whose id and path are both its relative path and whose type is its
 * kind. The manifest itself, the program and the log are left out. An empty folder gives a count
 * of 0 and a manifest holding an empty array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FileAccess.hpp"
#include "platform/formats/TextUnserializer.hpp"
#include "ToolFolder.hpp"
#include "tools/manifest/ManifestWriter.hpp"

using platform::core::Value;
using tools::manifest::ManifestWriter;

namespace {

Value readManifest(const std::string& root) {
    return platform::formats::TextUnserializer::run(platform::core::FileAccess::readText(root + "/manifest"));
}

TEST(ManifestWriter, ListsEveryAssetFileWithItsKind) {
    tools_test::ToolFolder root("manifest");
    // The table is in byte order of path ('S' before 'h', "maps/" before "maps2/"), the order the
    // records are checked in. The kind follows the path, so .ogg is MUSIC under music/ and SOUND
    // under sfx/, and .JPG is IMAGE.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"assets/achievements.json", "TEXT"},
        {"assets/credits/credits_script.txt", "TEXT"},
        {"assets/effects/crate_explosion.gif", "IMAGE"},
        {"assets/gui/fonts/SourceHanSansSC-Normal.otf", "FONT"},
        {"assets/gui/fonts/hooge.bfont", "TEXT"},
        {"assets/gui/fonts/hooge.ext_0", "BINARY"},
        {"assets/gui/white.png", "IMAGE"},
        {"assets/locales/en-US/data.csv", "TEXT"},
        {"assets/locales/index.xml", "TEXT"},
        {"assets/maps/1.tmx", "TEXT"},
        {"assets/maps2/1.tmb", "BINARY"},
        {"assets/music/theme.ogg", "MUSIC"},
        {"assets/pf_ronda_seven.ttf", "FONT"},
        {"assets/photo.JPG", "IMAGE"},
        {"assets/scripts/load.lvs", "TEXT"},
        {"assets/sfx/click.wav", "SOUND"},
        {"assets/sfx/p3/step.ogg", "SOUND"},
        {"assets/sfx/room a.ogg", "SOUND"},
        {"assets/tables/strings.tsv", "TEXT"},
        {"mobile/atlas.json", "TEXT"},
        {"mobile/atlas0.png", "IMAGE"},
    };
    // Every file holds the same byte, so the kind can only come from the path.
    for (const auto& [path, kind] : files) root.write(path, "x");
    root.write("manifest", "old");         // not an asset
    root.write("pellmoor", "program");     // not an asset
    root.write("logs/2024.log", "log");    // not an asset

    // The returned count must equal the number of asset files, so the three files written below
    // add nothing to it.
    EXPECT_EQ(ManifestWriter::write(root.path()), files.size());
    const Value list = readManifest(root.path());
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Value record = list[i];
        ASSERT_TRUE(record.isObject());
        EXPECT_EQ(record.get("id"), Value(files[i].first));
        EXPECT_EQ(record.get("path"), Value(files[i].first));
        EXPECT_EQ(record.get("type"), Value(files[i].second)) << files[i].first;
    }
}

TEST(ManifestWriter, EmptyFolderGivesAnEmptyList) {
    tools_test::ToolFolder root("manifest_empty");
    // A folder with nothing written still gets a manifest file, holding an empty array.
    EXPECT_EQ(ManifestWriter::write(root.path()), 0u);
    const Value list = readManifest(root.path());
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 0u);
}

}  // namespace
