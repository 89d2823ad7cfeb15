/*
 * Tests the art tool. Frames written by GifWriter are read back through GifReader, and the writer
 * must refuse input a GIF cannot hold. ArtGenerator must read its JSON picture list and write
 * still and animated pictures into a temporary tool folder, and every SamplePictures drawing must
 * have frames of one size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/PngReader.hpp"
#include "ToolFolder.hpp"
#include "tools/art/ArtGenerator.hpp"
#include "tools/art/GifWriter.hpp"
#include "tools/art/SamplePictures.hpp"

using platform::core::Error;
using tools::art::ArtGenerator;
using tools::art::GifWriter;
using tools::art::SamplePictures;

namespace {

TEST(GifWriter, FramesAndDelaysComeBackThroughTheReader) {
    // 3 x 2 frames: opaque colours, a transparent pixel, and a half-transparent one (taken as
    // transparent below alpha 128, opaque from 128 on).
    const std::vector<GifWriter::Frame> frames = {
        {{0xFFFF0000, 0xFF00FF00, 0x00000000, 0xFF0000FF, 0x7FFFFFFF, 0x80123456}, 60},
        {{0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0x00FFFFFF, 0xFF00FF00, 0xFF123456}, 120},
        {{0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0xFFFFFFFF}, 0},
    };
    const auto bytes = GifWriter::encode(3, 2, frames);
    const auto read = platform::formats::GifReader::parseBytes(bytes);
    ASSERT_EQ(read.size(), frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(read[f].width, 3);
        EXPECT_EQ(read[f].height, 2);
        EXPECT_EQ(read[f].delay, frames[f].delay);
        for (std::size_t i = 0; i < 6; ++i) {
            const std::uint32_t source = frames[f].pixels[i];
            // Alpha 128 and above comes back fully opaque with the same colour, and below 128
            // comes back as 0. For example 0x80123456 gives 0xFF123456, and 0x7FFFFFFF gives 0.
            const std::uint32_t expected = (source >> 24) >= 128 ? (0xFF000000u | source) : 0u;
            EXPECT_EQ(read[f].pixels[i], expected) << "frame " << f << " pixel " << i;
        }
    }
}

TEST(GifWriter, RefusesWhatAGifCannotHold) {
    // 256 distinct opaque colours, and a 255-pixel slice of them. 255 colours encode, while 256
    // are refused.
    std::vector<std::uint32_t> many(256);
    for (std::uint32_t i = 0; i < 256; ++i) many[i] = 0xFF000000u | i;
    std::vector<std::uint32_t> enough(many.begin(), many.begin() + 255);
    EXPECT_NO_THROW(GifWriter::encode(255, 1, {{enough, 10}}));
    EXPECT_THROW(GifWriter::encode(256, 1, {{many, 10}}), Error);
    // The delay 15 is refused, while 10, 60, 120 and 0 are accepted. A wrong pixel count and an
    // empty frame list are refused too.
    EXPECT_THROW(GifWriter::encode(2, 1, {{{0, 0}, 15}}), Error);   // not whole hundredths
    EXPECT_THROW(GifWriter::encode(2, 1, {{{0, 0, 0}, 10}}), Error);   // wrong pixel count
    EXPECT_THROW(GifWriter::encode(2, 1, {}), Error);
}

TEST(ArtGenerator, ReadsThePictureList) {
    const auto entries = ArtGenerator::readList(
        R"([{"path": "assets/a.png", "picture": "white"}, {"picture": "crateExplosion", "path": "assets/b/c.gif"}])");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "assets/a.png");
    EXPECT_EQ(entries[0].picture, "white");
    EXPECT_EQ(entries[1].path, "assets/b/c.gif");
    EXPECT_EQ(entries[1].picture, "crateExplosion");

    // Refused inputs: a list that is not an array, a missing picture, a path that is not a text, a
    // .jpg path, an absolute path, a path climbing out through "..", an empty path segment, a
    // duplicated path, and malformed JSON.
    const std::vector<std::string> refused = {
        R"({"path": "assets/a.png", "picture": "white"})",
        R"([{"path": "assets/a.png"}])",
        R"([{"path": 3, "picture": "white"}])",
        R"([{"path": "assets/a.jpg", "picture": "white"}])",
        R"([{"path": "/tmp/a.png", "picture": "white"}])",
        R"([{"path": "assets/../../a.png", "picture": "white"}])",
        R"([{"path": "assets//a.png", "picture": "white"}])",
        R"([{"path": "assets/a.png", "picture": "white"}, {"path": "assets/a.png", "picture": "key"}])",
        "[",
    };
    for (const auto& text : refused) EXPECT_THROW(ArtGenerator::readList(text), Error) << text;
}

TEST(ArtGenerator, WritesStillAndAnimatedPictures) {
    tools_test::ToolFolder root("art");
    // Writing creates the missing folders along the path, here assets/gui.
    ArtGenerator::write({"assets/gui/white.png", "white"}, root.path());
    const auto white = platform::formats::PngReader::decode(
        platform::core::FileAccess::readBytes(root.path() + "/assets/gui/white.png"));
    EXPECT_EQ(white.width, 1);
    EXPECT_EQ(white.height, 1);
    EXPECT_EQ(white.pixels, std::vector<std::uint32_t>{0xFFFFFFFF});

    ArtGenerator::write({"assets/effects/boom.gif", "crateExplosion"}, root.path());
    const auto drawn = SamplePictures::draw("crateExplosion");
    const auto read = platform::formats::GifReader::parseBytes(
        platform::core::FileAccess::readBytes(root.path() + "/assets/effects/boom.gif"));
    ASSERT_EQ(read.size(), drawn.size());
    for (std::size_t f = 0; f < read.size(); ++f) {
        EXPECT_EQ(read[f].delay, drawn[f].delay);
        // The read frames must equal the drawn canvases pixel for pixel, with the same delays.
        EXPECT_EQ(read[f].pixels, drawn[f].canvas.pixels()) << "frame " << f;
    }

    // An animated drawing cannot go to a .png path, and an unknown drawing name is refused.
    EXPECT_THROW(ArtGenerator::write({"assets/boom.png", "crateExplosion"}, root.path()), Error);
    EXPECT_THROW(ArtGenerator::write({"assets/x.png", "noSuchDrawing"}, root.path()), Error);
}

TEST(SamplePictures, EveryDrawingHasFramesOfOneSize) {
    for (const auto& name : SamplePictures::names()) {
        const auto frames = SamplePictures::draw(name);
        ASSERT_FALSE(frames.empty()) << name;
        for (const auto& frame : frames) {
            EXPECT_EQ(frame.canvas.width(), frames.front().canvas.width()) << name;
            EXPECT_EQ(frame.canvas.height(), frames.front().canvas.height()) << name;
            // A drawing with one frame has delay 0, and every frame of an animated drawing has a
            // positive delay.
            EXPECT_EQ(frame.delay > 0, frames.size() > 1) << name;
        }
    }
}

}  // namespace
