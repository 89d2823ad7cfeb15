// The rocket's picture in the sample world: an animation that fits the row it flies along.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "tools/art/SamplePictures.hpp"

using platform::core::FileAccess;
using platform::core::Value;
using tools::art::SamplePictures;

namespace {

TEST(RocketArt, FlickersInTheAtlasAndFitsItsRow) {
    const Value index =
        platform::formats::JsonReader::parse(FileAccess::readText(std::string(PM_ASSET_DIR) + "/mobile/atlas.json"));
    const Value images = index.get("images");
    Value frames;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i].get("id").asText() == "assets/objects/rocket.gif") frames = images[i].get("frames");
    ASSERT_TRUE(frames.isArray());
    ASSERT_GE(frames.size(), 2u);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        EXPECT_GT(frames[f].get("delay").asInt(), 0);
        EXPECT_EQ(frames[f].get("w").asInt(), frames[0].get("w").asInt());
        // Drawn 7 pixels below the top of its cell, it stays inside the 16-pixel row.
        EXPECT_LE(7 + frames[f].get("h").asInt(), 16);
    }

    const auto drawn = SamplePictures::draw("rocket");
    for (std::size_t f = 0; f < drawn.size(); ++f) {
        for (std::uint32_t pixel : drawn[f].canvas.pixels()) EXPECT_TRUE((pixel >> 24) == 0 || (pixel >> 24) == 255);
        EXPECT_NE(drawn[f].canvas.pixels(), drawn[(f + 1) % drawn.size()].canvas.pixels()) << "frame " << f;
    }
}

}  // namespace
