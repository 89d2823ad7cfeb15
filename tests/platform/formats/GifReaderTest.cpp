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
#include "platform/formats/GifSheet.hpp"

using platform::core::Error;
using platform::formats::GifReader;
using platform::formats::GifSheet;
using platform::formats::testgif::FrameArea;
using platform::formats::testgif::fourDotsGif;
using platform::formats::testgif::onePixelGif;
using platform::formats::testgif::pixelFramesGif;
using platform::formats::testgif::recordingGif;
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
    // `count` 1 x 1 frames along the top row, each kept: frame i shows the first i + 1 pixels of
    // the row, or with `restoring` only its own.
    const auto dotsAlongTheTop = [](int count, bool restoring) {
        std::vector<Shown> shown;
        for (int i = 0; i < count; ++i)
            shown.push_back({restoring ? FrameArea{i, 0, 1, 1} : FrameArea{0, 0, i + 1, 1}, WHITE});
        return shown;
    };
    std::vector<FrameArea> dots133;
    for (int i = 0; i < 133; ++i) dots133.push_back({i, 0, 1, 1});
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
        // Frames of a few bytes each, together many screens: within the cap on all frames they
        // read however few bytes of image data they have.
        {"four 1 x 1 frames on a 2048 x 2048 screen", fourDotsGif(2048), 2048, 2048, dotsAlongTheTop(4, false), ""},
        {"five 1 x 1 frames on a 2048 x 2048 screen",
         pixelFramesGif(2048, 2048, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1}}), 2048,
         2048, dotsAlongTheTop(5, false), ""},
        {"133 1 x 1 frames on a 512 x 512 screen", pixelFramesGif(512, 512, dots133), 512, 512,
         dotsAlongTheTop(133, false), ""},
        {"four 1 x 1 frames on a 4096 x 4096 screen", fourDotsGif(4096), 4096, 4096, dotsAlongTheTop(4, false), ""},
        {"the same, each disposed to previous", fourDotsGif(4096, 4), 4096, 4096, dotsAlongTheTop(4, true), ""},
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

// Dots drawn above, below and between those before them, never cleared: every frame keeps every
// dot so far, read as frames and laid out on a sheet alike.
TEST(GifReader, DotsDrawnAboveBelowAndBetweenEarlierOnesAreAllKept) {
    const std::vector<FrameArea> dots = {{5, 40, 1, 1}, {10, 20, 1, 1}, {30, 50, 1, 1}, {2, 3, 1, 1},
                                         {7, 45, 1, 1}, {60, 0, 1, 1},  {1, 63, 1, 1}};
    const Bytes file = pixelFramesGif(64, 64, dots);
    const std::vector<GifReader::Frame> frames = GifReader::parseBytes(file);
    const GifSheet sheet = GifSheet::read(file, 64 * 4);
    ASSERT_EQ(frames.size(), dots.size());
    ASSERT_EQ(sheet.frames.size(), dots.size());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        std::size_t wrong = 0, wrongOnSheet = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                bool dot = false;
                for (std::size_t j = 0; j <= i; ++j) dot = dot || (dots[j].left == x && dots[j].top == y);
                const std::uint32_t expected = dot ? WHITE : 0u;
                if (frames[i].pixels[static_cast<std::size_t>(y) * 64 + x] != expected) ++wrong;
                const auto onSheet = static_cast<std::size_t>(sheet.frames[i].y + y) * sheet.width + sheet.frames[i].x + x;
                if (sheet.pixels[onSheet] != expected) ++wrongOnSheet;
            }
        }
        EXPECT_EQ(wrong, 0u) << "pixels not as drawn in frame " << i;
        EXPECT_EQ(wrongOnSheet, 0u) << "pixels not as drawn in the sheet's cell " << i;
    }
}

// Thirty frames of 1280 x 720, a grey screen and then a red dot more on each: written whole they
// take 50 KB, written as tight encoders write them (the first frame whole, then each frame only
// its new dot) 2 to 3 KB. However they were written, they read to the same frames, and lie alike
// on an effect's sheet.
TEST(GifReader, ARecordingReadsToTheSameFramesHoweverTightlyItWasWritten) {
    const Bytes whole = recordingGif(1280, 720, 30, true);
    const std::vector<GifReader::Frame> expected = GifReader::parseBytes(whole);
    ASSERT_EQ(expected.size(), 30u);
    const GifReader::Frame& last = expected.back();
    EXPECT_EQ(last.pixels[0], 0xFF808080u) << "the grey screen";
    EXPECT_EQ(last.pixels[static_cast<std::size_t>(29 * 53 % 720) * 1280 + 29 * 97 % 1280], RED) << "the last dot";
    const GifSheet expectedSheet = GifSheet::read(whole, 2048);

    const std::string folder = PM_SOURCE_DIR "/tests/platform/formats/";
    const std::vector<std::pair<const char*, Bytes>> written = {
        {"by giflib, each dot a frame of its own", recordingGif(1280, 720, 30, false)},
        {"by gifsicle -O2", fileBytes(folder + "recording_1280x720_gifsicle_O2.gif")},
        {"by ImageMagick -layers optimize", fileBytes(folder + "recording_1280x720_layers_optimize.gif")},
    };
    for (const auto& [by, file] : written) {
        SCOPED_TRACE(std::string(by) + ", " + std::to_string(file.size()) + " bytes");
        EXPECT_LT(file.size(), 4096u);
        try {
            const std::vector<GifReader::Frame> frames = GifReader::parseBytes(file);
            ASSERT_EQ(frames.size(), expected.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                EXPECT_TRUE(frames[i].pixels == expected[i].pixels) << "frame " << i;
                EXPECT_EQ(frames[i].delay, expected[i].delay) << "frame " << i;
            }
            const GifSheet sheet = GifSheet::read(file, 2048);
            EXPECT_EQ(sheet.width, expectedSheet.width);
            EXPECT_EQ(sheet.height, expectedSheet.height);
            EXPECT_EQ(sheet.frames.size(), expectedSheet.frames.size());
            EXPECT_TRUE(sheet.pixels == expectedSheet.pixels) << "the sheet's pixels";
        } catch (const Error& e) {
            ADD_FAILURE() << e.text();
        }
    }
}

}  // namespace
