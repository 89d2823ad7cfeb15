// The pictures of the gates, buttons, lasers, hook targets, gravity pads, crates and fences: the
// animations the objects time themselves by have the frames they need, every picture keeps to
// clear and opaque pixels (GIF files keep nothing else), and the built atlas holds them all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FileAccess.hpp"
#include "platform/formats/JsonReader.hpp"
#include "tools/art/SamplePictures.hpp"

using tools::art::Canvas;
using tools::art::SamplePictures;

namespace {

// Counts the pixels whose top byte, the alpha, is 255; partly clear pixels are not counted. The
// gate test uses this count to tell how much of the picture is still shut.
int opaque(const Canvas& c) {
    return static_cast<int>(std::count_if(c.pixels().begin(), c.pixels().end(),
                                          [](std::uint32_t p) { return (p >> 24) == 255; }));
}

TEST(LevelObjectArt, GateAnimationsRunFromShutToOpenOverAtLeastFourFrames) {
    for (const char* name : {"gateSide", "gateFloor", "keyDoor"}) {
        SCOPED_TRACE(name);
        const auto frames = SamplePictures::draw(name);
        // A gate's frame 3 ends its laser block: it must end before the animation does.
        ASSERT_GE(frames.size(), 5u);
        for (const auto& f : frames) {
            EXPECT_EQ(f.canvas.width(), frames.front().canvas.width());
            EXPECT_EQ(f.canvas.height(), frames.front().canvas.height());
            // Each frame must last some time: a delay of 0 or less fails, as does a frame whose
            // size differs from frame 0.
            EXPECT_GT(f.delay, 0);
        }
        // Opaque pixels must fall strictly from each frame to the next, so a repeated frame or one
        // that adds ink fails. With 5 frames this makes 4 comparisons, frame 1 against 0 through
        // frame 4 against 3.
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_LT(opaque(frames[i].canvas), opaque(frames[i - 1].canvas)) << "frame " << i;
    }
}

TEST(LevelObjectArt, BeamsCoverTheWholeRoomAndPicturesAreClearOrOpaque) {
    // The horizontal ray must be at least 15 × 16 = 240 pixels wide and the vertical one at least
    // 9 × 16 = 144 pixels high.
    EXPECT_GE(SamplePictures::draw("laserRay").front().canvas.width(), 15 * 16);
    EXPECT_GE(SamplePictures::draw("laserRayV").front().canvas.height(), 9 * 16);
    for (const char* name : {"gateButton", "gateButtonDown", "gateButtonSide", "gateButtonSideDown", "gateSide",
                             "gateFloor", "laserRay", "laserRayV", "laserSide", "laser", "hookTarget", "inversor",
                             "inversor2", "crateIron", "crateIceUp", "crateIceDown", "keyDoor", "decorMark"}) {
        SCOPED_TRACE(name);
        for (const auto& f : SamplePictures::draw(name)) {
            // A frame with no opaque pixel at all fails, so an empty drawing cannot pass the alpha
            // check below.
            EXPECT_GT(opaque(f.canvas), 0);
            // ASSERT returns from the whole test at the first partly clear pixel, so one bad
            // picture gives one failure rather than one per pixel, and the names after it go
            // unchecked.
            for (std::uint32_t p : f.canvas.pixels()) ASSERT_TRUE((p >> 24) == 0 || (p >> 24) == 255);
        }
    }
}

TEST(LevelObjectArt, TheAtlasHoldsEveryPictureTheObjectsAskFor) {
    const auto index = platform::formats::JsonReader::parse(
        platform::core::FileAccess::readText(std::string(PM_ASSET_DIR) + "/mobile/atlas.json"));
    std::vector<std::string> pictures;
    const auto images = index.get("images");
    for (std::size_t i = 0; i < images.size(); ++i) pictures.push_back(images[i].get("id").asText());
    // std::find needs the id to match exactly, extension and case included, so a picture built as
    // .png where .gif is listed here fails.
    for (const char* name :
         {"assets/objects/block/button.gif", "assets/objects/block/button_down.png",
          "assets/objects/block/button_side.gif", "assets/objects/block/button_side_down.png",
          "assets/objects/block/left.gif", "assets/objects/block/down.gif", "assets/objects/laser_ray.gif",
          "assets/objects/laser_ray_v.gif", "assets/objects/laser.gif", "assets/objects/laser_side.gif",
          "assets/objects/hook_target.gif", "assets/objects/inversor.png", "assets/objects/inversor2.png",
          "assets/objects/crate.png", "assets/objects/crate_iron.png", "assets/objects/crate_ice_up.png",
          "assets/objects/crate_ice_dn.png", "assets/objects/key_door.gif", "assets/objects/key.png",
          "assets/objects/decor_mark.png", "assets/effects/crate_explosion.gif"})
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), name), pictures.end()) << name;
}

}  // namespace
