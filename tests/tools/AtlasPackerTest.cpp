/*
 * Checks the atlas packer by writing small still PNG pictures and a three-frame GIF to a scratch
 * folder, loading each back through the packer, and reading the written index and sheets. The
 * generated pixels are kept next to each path, so every frame's place on its sheet can be compared
 * pixel by pixel with what was written. The tests cover three things: the packed layout (bounds,
 * sheet limits, no overlap), that two runs over the same input give the same index text, and the
 * inputs the packer refuses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "platform/formats/PngReader.hpp"
#include "platform/formats/PngWriter.hpp"
#include "ToolFolder.hpp"
#include "tools/art/GifWriter.hpp"
#include "tools/atlas/AtlasPacker.hpp"

using platform::core::Error;
using platform::core::FileAccess;
using platform::core::Value;
using tools::atlas::AtlasPacker;

namespace {

/// Pixels that differ from picture to picture and from pixel to pixel, some of them translucent.
std::vector<std::uint32_t> pattern(int width, int height, std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // The seed is scrambled once, so nearby seeds such as 1 and 2 start the sequence far apart;
    // each pixel then advances the state by one multiply-add step.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& p : pixels) {
        state = state * 1664525u + 1013904223u;
        // About one state in five gives a fully clear pixel (0). The rest get a top byte of 0xFF,
        // which is flipped to 0x7F when the state is divisible by 3, giving the translucent
        // pixels.
        p = state % 5 == 0 ? 0 : (state | 0xFF000000u) ^ (state % 3 == 0 ? 0x80000000u : 0);
    }
    return pixels;
}

// A picture's path relative to the root, with the frames the packer is expected to reproduce.
struct Source {
    std::string path;
    std::vector<AtlasPacker::Frame> frames;
};

/// Writes still pictures as PNG files and one animated picture as a GIF file.
std::vector<Source> writeSources(const std::string& root) {
    std::vector<Source> sources;
    const std::vector<std::tuple<std::string, int, int>> stills = {
        {"assets/gui/white.png", 1, 1},       {"assets/preloader/bg.png", 40, 30},
        {"assets/a/wide.png", 60, 5},         {"assets/a/tall.png", 6, 50},
        {"assets/a/square.png", 16, 16},      {"assets/a/square2.png", 16, 16},
        {"assets/b/huge.png", 80, 20},        {"assets/b/c/tiny.png", 3, 2},
    };
    std::uint32_t seed = 1;
    for (const auto& [path, w, h] : stills) {
        auto pixels = pattern(w, h, seed++);
        // Creates the folder part of the path, e.g. "assets/b/c" for "assets/b/c/tiny.png".
        FileAccess::createDirectory(root + "/" + path.substr(0, path.rfind('/')));
        platform::formats::PngWriter::writeFile(root + "/" + path, w, h, pixels);
        // Stills carry a single frame with delay 0.
        sources.push_back({path, {{w, h, {pixels.begin(), pixels.end()}, 0}}});
    }
    // Animated: opaque or clear pixels only, as a GIF keeps them.
    std::vector<tools::art::GifWriter::Frame> gif;
    Source animated{"assets/objects/spin.gif", {}};
    for (int f = 0; f < 3; ++f) {
        auto pixels = pattern(12, 10, 100 + f);
        // The top byte is treated as alpha: 0x7F pixels (127) become clear and 0xFF pixels stay
        // opaque, so the expected frames match what the GIF can hold.
        for (auto& p : pixels) p = (p >> 24) >= 128 ? (p | 0xFF000000u) : 0;
        // Gives delays of 30, 70 and 110, so each frame's delay can be told apart in the index.
        const int delay = 30 + 40 * f;
        gif.push_back({pixels, delay});
        animated.frames.push_back({12, 10, {pixels.begin(), pixels.end()}, delay});
    }
    FileAccess::createDirectory(root + "/assets/objects");
    FileAccess::writeBytes(root + "/" + animated.path, tools::art::GifWriter::encode(12, 10, gif));
    sources.push_back(animated);
    return sources;
}

TEST(AtlasPacker, IndexDescribesEveryPictureAndTheSheetsHoldItsPixels) {
    tools_test::ToolFolder root("atlas");
    const std::vector<Source> sources = writeSources(root.path());
    // A 64-pixel sheet is too small for everything, so more than one sheet is needed, and the
    // 80-pixel-wide picture cannot fit a 64-pixel sheet at all.
    AtlasPacker packer(64, 1);
    for (const auto& source : sources) packer.add(AtlasPacker::load(root.path(), source.path));
    AtlasPacker::write(packer.pack(), root.path());

    const Value index = platform::formats::JsonReader::parse(FileAccess::readText(root.path() + "/mobile/atlas.json"));
    const Value names = index.get("sources");
    ASSERT_TRUE(names.isArray());
    ASSERT_GE(names.size(), 3u) << "a 64-pixel sheet cannot hold all pictures, and the huge one has its own";
    std::vector<platform::formats::PngReader::Image> sheets;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(names[i].isText());
        // Sheets are expected to be named in index order: atlas0.png, atlas1.png and so on.
        EXPECT_EQ(names[i].asText(), "atlas" + std::to_string(i) + ".png");
        const std::string file = root.path() + "/mobile/" + names[i].asText();
        sheets.push_back(platform::formats::PngReader::decode(FileAccess::readBytes(file)));
    }

    const Value images = index.get("images");
    ASSERT_TRUE(images.isArray());
    // Images are expected in the order they were added, which is why index i is matched against
    // sources[i] below.
    ASSERT_EQ(images.size(), sources.size());
    struct Rect {
        int x, y, w, h;
    };
    std::map<int, std::vector<Rect>> used;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        const Value image = images[i];
        EXPECT_EQ(image.get("id"), Value(source.path));
        const Value frames = image.get("frames");
        ASSERT_EQ(frames.size(), source.frames.size()) << source.path;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const AtlasPacker::Frame& expected = source.frames[f];
            const Value frame = frames[f];
            const int x = frame.get("x").asInt(), y = frame.get("y").asInt();
            const int w = frame.get("w").asInt(), h = frame.get("h").asInt();
            const int atlas = frame.get("atlas").asInt();
            EXPECT_EQ(frame.get("delay").asInt(), expected.delay) << source.path;
            EXPECT_EQ(w, expected.width) << source.path;
            EXPECT_EQ(h, expected.height) << source.path;
            ASSERT_GE(atlas, 0);
            ASSERT_LT(atlas, static_cast<int>(sheets.size()));
            const auto& sheet = sheets[static_cast<std::size_t>(atlas)];
            // The frame must lie wholly inside its sheet before its pixels are read, so the
            // indexing below stays in range.
            ASSERT_TRUE(x >= 0 && y >= 0 && x + w <= sheet.width && y + h <= sheet.height) << source.path;
            // Only pictures that fit the 64-pixel limit are held to it; the 80×20 picture may sit
            // on a larger sheet.
            if (w <= 64 && h <= 64) {
                EXPECT_TRUE(sheet.width <= 64 && sheet.height <= 64) << source.path;
            }
            int wrong = 0;
            for (int row = 0; row < h; ++row)
                for (int column = 0; column < w; ++column)
                    if (sheet.pixels[static_cast<std::size_t>((y + row) * sheet.width + x + column)] !=
                        expected.pixels[static_cast<std::size_t>(row * w + column)])
                        ++wrong;
            EXPECT_EQ(wrong, 0) << source.path << " frame " << f;
            // Rectangles on one sheet must be pairwise disjoint; sharing an edge counts as apart,
            // because the comparisons use <=.
            for (const Rect& other : used[atlas]) {
                const bool apart =
                    x + w <= other.x || other.x + other.w <= x || y + h <= other.y || other.y + other.h <= y;
                EXPECT_TRUE(apart) << source.path << " overlaps another picture on sheet " << atlas;
            }
            used[atlas].push_back({x, y, w, h});
        }
    }
}

// Packing must be deterministic: the same inputs packed twice give identical index text.
TEST(AtlasPacker, SamePicturesGiveTheSameAtlas) {
    tools_test::ToolFolder root("atlas_again");
    const std::vector<Source> sources = writeSources(root.path());
    std::string first;
    for (int run = 0; run < 2; ++run) {
        AtlasPacker packer;
        for (const auto& source : sources) packer.add(AtlasPacker::load(root.path(), source.path));
        const std::string text = AtlasPacker::indexText(packer.pack());
        if (run == 0)
            first = text;
        else
            EXPECT_EQ(text, first);
    }
    // With the default sheet size every picture fits on one sheet.
    EXPECT_EQ(platform::formats::JsonReader::parse(first).get("sources").size(), 1u);
}

TEST(AtlasPacker, RefusesBrokenInput) {
    tools_test::ToolFolder root("atlas_broken");
    root.write("assets/not_a_picture.png", "hello");
    try {
        AtlasPacker::load(root.path(), "assets/not_a_picture.png");
        ADD_FAILURE() << "a text file was read as a picture";
    } catch (const Error& e) {
        // The error text must quote the offending path.
        EXPECT_NE(e.text().find("\"assets/not_a_picture.png\""), std::string::npos) << e.text();
    }
    EXPECT_THROW(AtlasPacker::load(root.path(), "assets/missing.png"), Error);

    AtlasPacker packer;
    // Accepted once. The next three adds fail for a repeated id, an empty frame list, and a 2×2
    // frame that has only one pixel.
    packer.add({"assets/a.png", {{1, 1, {0xFFFFFFFF}, 0}}});
    EXPECT_THROW(packer.add({"assets/a.png", {{1, 1, {0xFFFFFFFF}, 0}}}), Error);
    EXPECT_THROW(packer.add({"assets/b.png", {}}), Error);
    EXPECT_THROW(packer.add({"assets/c.png", {{2, 2, {0xFFFFFFFF}, 0}}}), Error);
    // A zero sheet size is refused when the packer is constructed.
    EXPECT_THROW(AtlasPacker(0, 1), Error);
}

}  // namespace
