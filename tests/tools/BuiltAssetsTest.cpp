// The asset folder the build lays out next to the program.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "platform/formats/PngReader.hpp"
#include "platform/formats/TextUnserializer.hpp"
#include "tools/AssetFolder.hpp"
#include "tools/manifest/ManifestWriter.hpp"

using platform::core::FileAccess;
using platform::core::Value;

namespace {

// PM_ASSET_DIR is a preprocessor macro naming the built folder; every test here reads from it.
const std::string kRoot = PM_ASSET_DIR;

// Mirrors the per-frame keys of the atlas index JSON.
struct Frame {
    int x, y, w, h, atlas, delay;
};

/// The atlas index of the built folder: picture name to frames.
std::map<std::string, std::vector<Frame>> atlasIndex() {
    const Value index = platform::formats::JsonReader::parse(FileAccess::readText(kRoot + "/mobile/atlas.json"));
    std::map<std::string, std::vector<Frame>> out;
    const Value images = index.get("images");
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::vector<Frame> frames;
        const Value list = images[i].get("frames");
        for (std::size_t f = 0; f < list.size(); ++f) {
            const Value v = list[f];
            frames.push_back({v.get("x").asInt(), v.get("y").asInt(), v.get("w").asInt(), v.get("h").asInt(),
                              v.get("atlas").asInt(), v.get("delay").asInt()});
        }
        // If an id appears twice, the later entry replaces the earlier one.
        out[images[i].get("id").asText()] = frames;
    }
    return out;
}

TEST(BuiltAssets, ManifestListsEveryFileOfTheFolder) {
    // Each manifest entry must have an id equal to its path, and a type that agrees with
    // ManifestWriter::kindOf.
    const Value list = platform::formats::TextUnserializer::run(FileAccess::readText(kRoot + "/manifest"));
    ASSERT_TRUE(list.isArray());
    std::set<std::string> listed;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = list[i].get("path").asText();
        EXPECT_EQ(list[i].get("id").asText(), path);
        EXPECT_EQ(list[i].get("type").asText(), tools::manifest::ManifestWriter::kindOf(path)) << path;
        EXPECT_TRUE(FileAccess::exists(kRoot + "/" + path)) << path;
        listed.insert(path);
    }
    std::set<std::string> present;
    for (const char* folder : {"assets", "mobile"})
        for (const auto& path : tools::AssetFolder::list(kRoot, folder)) present.insert(path);
    // Set equality means the manifest neither misses a file in "assets" or "mobile" nor lists one
    // that is not there.
    EXPECT_EQ(listed, present);
    for (const char* required :
         {"assets/preloader/bg.png", "assets/gui/white.png", "mobile/atlas.json", "mobile/atlas0.png"})
        EXPECT_TRUE(listed.count(required)) << required;
}

TEST(BuiltAssets, AtlasHoldsEveryPictureOfTheFolder) {
    const auto index = atlasIndex();
    for (const auto& path : tools::AssetFolder::list(kRoot, "assets")) {
        // Only .png and .gif files under "assets" are required to appear in the atlas.
        if (path.ends_with(".png") || path.ends_with(".gif")) {
            EXPECT_TRUE(index.count(path)) << path;
        }
    }
    const Value sources =
        platform::formats::JsonReader::parse(FileAccess::readText(kRoot + "/mobile/atlas.json")).get("sources");
    for (const auto& [name, frames] : index) {
        ASSERT_FALSE(frames.empty()) << name;
        // Every frame's sheet number must index into the "sources" list.
        for (const Frame& f : frames) EXPECT_LT(static_cast<std::size_t>(f.atlas), sources.size()) << name;
    }
}

TEST(BuiltAssets, PreloaderPicturesFitItsScreen) {
    const auto index = atlasIndex();
    // A missing name records a failure and returns a zeroed Frame, so the checks that follow fail
    // instead of reading past the map's end.
    const auto size = [&](const std::string& name) {
        const auto found = index.find(name);
        EXPECT_NE(found, index.end()) << name;
        return found == index.end() ? Frame{} : found->second.front();
    };
    const Frame bg = size("assets/preloader/bg.png");
    // The preloader background sets the screen size, 256×160, that the bounds below are checked
    // against.
    EXPECT_EQ(bg.w, 256);
    EXPECT_EQ(bg.h, 160);
    // The bar fills to 223 pixels at (17, 56); frame and fill are the same picture size.
    const Frame bar = size("assets/preloader/progress.png");
    const Frame fill = size("assets/preloader/progress_done.png");
    EXPECT_EQ(bar.w, 223);
    EXPECT_EQ(fill.w, 223);
    EXPECT_EQ(fill.h, bar.h);
    // For example, a bar 20 pixels high ends at 76, well above the label at 133.
    EXPECT_LE(56 + bar.h, 133) << "the bar must stay above the label";
    // The figure at (97, 58) stays on screen and above the label at y 133.
    const Frame dude = size("assets/preloader/dude.png");
    EXPECT_LE(97 + dude.w, 256);
    EXPECT_LE(58 + dude.h, 133);

    // The plain white region is one white pixel.
    const Frame white = size("assets/gui/white.png");
    EXPECT_EQ(white.w, 1);
    EXPECT_EQ(white.h, 1);
    const auto sheet = platform::formats::PngReader::decode(FileAccess::readBytes(kRoot + "/mobile/atlas0.png"));
    ASSERT_EQ(white.atlas, 0);
    // The pixel at the white region's place on sheet 0 must be opaque white, 0xFFFFFFFF.
    EXPECT_EQ(sheet.pixels[static_cast<std::size_t>(white.y * sheet.width + white.x)], 0xFFFFFFFFu);
}

TEST(BuiltAssets, AnimatedPictureKeepsItsFramesAndDelays) {
    const auto index = atlasIndex();
    const auto found = index.find("assets/effects/crate_explosion.gif");
    ASSERT_NE(found, index.end());
    // The explosion keeps all four of its frames, each with a positive delay and the same size as
    // the first.
    ASSERT_EQ(found->second.size(), 4u);
    for (const Frame& f : found->second) {
        EXPECT_GT(f.delay, 0);
        EXPECT_EQ(f.w, found->second.front().w);
        EXPECT_EQ(f.h, found->second.front().h);
    }
}

}  // namespace
