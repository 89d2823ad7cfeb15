// GIF files whose frames cover only part of their logical screen, as editors and image tools save
// them, beside files that declare a screen their bytes cannot justify.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/formats/GifFixture.hpp"
#include "platform/formats/GifReader.hpp"

using platform::core::Error;
using platform::formats::GifReader;
using platform::formats::testgif::FrameArea;
using platform::formats::testgif::fourDotsGif;
using platform::formats::testgif::onePixelGif;
using platform::formats::testgif::pixelFramesGif;
using platform::formats::testgif::sparseGif;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t WHITE = 0xFFFFFFFF, RED = 0xFFFF0000;

Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(GifReader, FramesCoveringPartOfTheScreenReadAndVastScreensFromAFewBytesAreRefused) {
    // What is made whatever the file holds: one screen of that size, in all.
    const std::string FREE = "16777216 pixels (4096 x 4096)";
    const auto overFree = [&](const std::string& screen) {
        return "GIF screen of " + screen + " too large for its image data: a screen over " + FREE +
               " must be filled by its frames";
    };
    const auto tooMany = [&](const std::string& frames) {
        return "GIF frames too large for their image data: " + frames + ", beyond " + FREE +
               " in all they must be filled by the image data";
    };
    struct Shown {
        FrameArea area;   // what the frame shows in `colour`; every other pixel is uncovered
        std::uint32_t colour;
    };
    struct Case {
        const char* what;
        Bytes file;
        int width, height;
        std::vector<Shown> frames;   // of a file that reads
        std::string refusal;         // of a file that does not
    };
    const std::vector<Case> cases = {
        {"a 320 x 240 screen with one 1 x 1 frame", onePixelGif(320, 240, {100, 60, 1, 1}, true), 320, 240,
         {{{100, 60, 1, 1}, WHITE}}, ""},
        {"a 400 x 300 screen with an 8 x 8 dot", sparseGif(400, 300, {{196, 146, 8, 8}}), 400, 300,
         {{{196, 146, 8, 8}, WHITE}}, ""},
        {"a 640 x 480 screen with a 16 x 16 frame", sparseGif(640, 480, {{0, 0, 16, 16}}), 640, 480,
         {{{0, 0, 16, 16}, WHITE}}, ""},
        // Saved by gifsicle: a red dot, then an all-transparent frame after the dot is cleared.
        {"a two-frame 640 x 480 blink from an image tool",
         fileBytes(PM_SOURCE_DIR "/tests/platform/formats/blink_640x480.gif"), 640, 480,
         {{{316, 236, 8, 8}, RED}, {{0, 0, 0, 0}, 0}}, ""},
        {"a 512 x 512 screen with one small frame", sparseGif(512, 512, {{500, 500, 12, 12}}), 512, 512,
         {{{500, 500, 12, 12}, WHITE}}, ""},
        {"a 1024 x 1024 screen with two small frames", sparseGif(1024, 1024, {{0, 1000, 24, 24}, {1000, 0, 24, 24}}),
         1024, 1024, {{{0, 1000, 24, 24}, WHITE}, {{1000, 0, 24, 24}, WHITE}}, ""},
        {"a 4096 x 4096 screen with one 1 x 1 frame", onePixelGif(4096, 4096, {4095, 4095, 1, 1}, false), 4096, 4096,
         {{{4095, 4095, 1, 1}, WHITE}}, ""},
        // Its (empty) image data comes before the next record all the same.
        {"a frame without pixels", onePixelGif(16, 16, {3, 3, 0, 0}, false), 16, 16, {{{0, 0, 0, 0}, 0}}, ""},
        // One free screen in all: four dots on 2048 x 2048 make 16 M pixels, five make more than
        // their few bytes of image data can fill.
        {"four 1 x 1 frames on a 2048 x 2048 screen", fourDotsGif(2048), 2048, 2048,
         {{{0, 0, 1, 1}, WHITE}, {{0, 0, 2, 1}, WHITE}, {{0, 0, 3, 1}, WHITE}, {{0, 0, 4, 1}, WHITE}}, ""},
        {"five 1 x 1 frames on a 2048 x 2048 screen",
         pixelFramesGif(2048, 2048, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1}}), 0, 0,
         {}, tooMany("5 frames of 2048 x 2048")},
        {"four 1 x 1 frames on a 4096 x 4096 screen", fourDotsGif(4096), 0, 0, {},
         tooMany("4 frames of 4096 x 4096")},
        {"the same, each disposed to previous", fourDotsGif(4096, 4), 0, 0, {},
         tooMany("4 frames of 4096 x 4096")},
        // The screen is valid, but over what is made without image data to fill it.
        {"a screen one column over 4096 x 4096 from 35 bytes", onePixelGif(4097, 4096, {0, 0, 1, 1}, false), 0, 0, {},
         overFree("4097 x 4096")},
        {"an 8192 x 8192 screen from 35 bytes", onePixelGif(8192, 8192, {0, 0, 1, 1}, false), 0, 0, {},
         overFree("8192 x 8192")},
        {"a 16384 x 16384 screen from 35 bytes", onePixelGif(16384, 16384, {0, 0, 1, 1}, false), 0, 0, {},
         "GIF file too large to decode"},
        {"a 16384 x 16384 frame from 35 bytes", onePixelGif(1, 1, {0, 0, 16384, 16384}, false), 0, 0, {},
         "broken GIF file: too little image data for a frame of 16384 x 16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.file.size()) + " bytes");
        std::vector<GifReader::Frame> frames;
        try {
            frames = GifReader::parseBytes(c.file);
            EXPECT_EQ(c.refusal, "") << "read";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
            continue;
        }
        // A case that goes wrong stops there; the cases after it still run.
        if (frames.size() != c.frames.size()) {
            ADD_FAILURE() << frames.size() << " frames read";
            continue;
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const GifReader::Frame& frame = frames[i];
            const FrameArea& area = c.frames[i].area;
            if (frame.width != c.width || frame.height != c.height ||
                frame.pixels.size() != static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height)) {
                ADD_FAILURE() << "frame " << i << " of " << frame.width << " x " << frame.height;
                break;
            }
            std::size_t wrong = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const bool shown = x >= area.left && x < area.left + area.width && y >= area.top &&
                                       y < area.top + area.height;
                    if (frame.pixels[static_cast<std::size_t>(y) * c.width + x] != (shown ? c.frames[i].colour : 0u))
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0u) << "pixels not as shown in frame " << i;
        }
    }
}

// A plain picture is the first frame: the frames after it are counted, not made, so frames that
// could not all be kept cost nothing, and the frame is the one every frame's reading starts with.
TEST(GifReader, TheFirstFrameAloneReadsWhateverFollowsIt) {
    struct Case {
        const char* what;
        Bytes file;
        int width, height;
        FrameArea shown;   // white; every other pixel is uncovered
    };
    const std::vector<Case> cases = {
        {"four 1 x 1 frames on a 4096 x 4096 screen", fourDotsGif(4096), 4096, 4096, {0, 0, 1, 1}},
        {"the same, each disposed to previous", fourDotsGif(4096, 4), 4096, 4096, {0, 0, 1, 1}},
        {"four 1 x 1 frames on a 2048 x 2048 screen", fourDotsGif(2048), 2048, 2048, {0, 0, 1, 1}},
        {"a 400 x 300 screen with an 8 x 8 dot", sparseGif(400, 300, {{196, 146, 8, 8}}), 400, 300, {196, 146, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.file.size()) + " bytes");
        const GifReader::Frame first = GifReader::firstFrame(c.file);
        ASSERT_EQ(first.width, c.width);
        ASSERT_EQ(first.height, c.height);
        ASSERT_EQ(first.pixels.size(), static_cast<std::size_t>(first.width) * static_cast<std::size_t>(first.height));
        std::size_t wrong = 0;
        for (int y = 0; y < first.height; ++y) {
            for (int x = 0; x < first.width; ++x) {
                const FrameArea& a = c.shown;
                const bool shown = x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height;
                if (first.pixels[static_cast<std::size_t>(y) * first.width + x] != (shown ? WHITE : 0u)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
    // A screen over the free one without the data to fill it, and frames over the cap on all
    // frames together, are refused as by every reader.
    const std::vector<std::pair<Bytes, std::string>> refused = {
        {onePixelGif(8192, 8192, {0, 0, 1, 1}, false),
         "GIF screen of 8192 x 8192 too large for its image data: a screen over 16777216 pixels (4096 x 4096) "
         "must be filled by its frames"},
        {pixelFramesGif(4096, 4096, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1}}),
         "GIF file too large to decode"},
    };
    for (const auto& [file, refusal] : refused) {
        try {
            GifReader::firstFrame(file);
            ADD_FAILURE() << "read: " << refusal;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), refusal);
        }
    }
}

}  // namespace
