/*
 * Checks GifSheet::read, which lays each composed frame of a GIF out as one cell of a single pixel
 * sheet, filling rows left to right up to a requested width and wrapping to the next row. The
 * sheet's width is a whole number of frames, at least one, and it must also fit inside the side
 * set through LargestTexture, which can widen the rows or refuse the file with an Error whose text
 * is compared exactly. LargestTexture::setSide is shared state, so every test that sets it calls
 * LargestTexture::reset after its cases for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/formats/GifFixture.hpp"
#include "platform/formats/GifSheet.hpp"
#include "platform/formats/LargestTexture.hpp"

using platform::formats::GifSheet;
using platform::formats::LargestTexture;
using platform::formats::testgif::FrameArea;
using platform::formats::testgif::pixelFramesGif;
using platform::formats::testgif::twoFrameGif;

namespace {

// Opaque colours as the reader yields them: alpha, red, green and blue from the high byte down.
constexpr std::uint32_t SHEET_RED = 0xFFFF0000, SHEET_GREEN = 0xFF00FF00, SHEET_BLUE = 0xFF0000FF,
                        SHEET_WHITE = 0xFFFFFFFF;

// With 3 x 2 frames a maxWidth of 5 holds one whole frame, so the second wraps to (0, 2) on a 3 x
// 4 sheet; a maxWidth of 1 still holds one.
TEST(GifSheetTest, FramesFillRowsUpToTheWidthThenWrap) {
    struct Case {
        const char* name;
        int maxWidth;
        int width, height;
        int secondX, secondY;
    };
    const std::vector<Case> cases = {
        {"both in one row", 2048, 6, 2, 3, 0},
        {"exactly two frames wide", 6, 6, 2, 3, 0},
        {"one frame to a row", 5, 3, 4, 0, 2},
        {"narrower than a frame still holds one", 1, 3, 4, 0, 2},
    };
    // Frames of 3 x 2 with delays of 10 and 20 hundredths of a second, read as 100 and 200 ms.
    const auto bytes = twoFrameGif();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GifSheet sheet = GifSheet::read(bytes, c.maxWidth);
        EXPECT_EQ(sheet.width, c.width);
        EXPECT_EQ(sheet.height, c.height);
        EXPECT_EQ(sheet.frameWidth, 3);
        EXPECT_EQ(sheet.frameHeight, 2);
        ASSERT_EQ(sheet.pixels.size(), static_cast<std::size_t>(c.width * c.height));
        ASSERT_EQ(sheet.frames.size(), 2u);
        EXPECT_EQ(sheet.frames[0].x, 0);
        EXPECT_EQ(sheet.frames[0].y, 0);
        EXPECT_EQ(sheet.frames[0].delay, 100);
        EXPECT_EQ(sheet.frames[1].x, c.secondX);
        EXPECT_EQ(sheet.frames[1].y, c.secondY);
        EXPECT_EQ(sheet.frames[1].delay, 200);
        // Each frame is the whole composed picture at its cell: red green red / blue green red,
        // then red green blue / blue green red.
        const auto at = [&](int x, int y) { return sheet.pixels[static_cast<std::size_t>(y * sheet.width + x)]; };
        const std::vector<std::uint32_t> first = {SHEET_RED, SHEET_GREEN, SHEET_RED, SHEET_BLUE, SHEET_GREEN, SHEET_RED};
        const std::vector<std::uint32_t> second = {SHEET_RED, SHEET_GREEN, SHEET_BLUE, SHEET_BLUE, SHEET_GREEN, SHEET_RED};
        // Pixel i of a frame lies at column i % 3 and row i / 3 of its cell.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(at(i % 3, i / 3), first[static_cast<std::size_t>(i)]) << "first frame, pixel " << i;
            EXPECT_EQ(at(c.secondX + i % 3, c.secondY + i / 3), second[static_cast<std::size_t>(i)])
                << "second frame, pixel " << i;
        }
    }
}

TEST(GifSheetTest, AScreenOfOneColourPackedTightlyStillReads) {
    // One frame of 2048 x 2048 pixels of one colour: 4 M pixels from a few kilobytes of data.
    std::vector<std::uint8_t> file;
    // The same output as appendToBytes; having no captures, the lambda converts to the function
    // pointer EGifOpen takes.
    const auto write = [](GifFileType* gif, const GifByteType* data, int n) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        bytes->insert(bytes->end(), data, data + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&file, write, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[2] = {{0, 0, 255}, {255, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EXPECT_EQ(EGifPutScreenDesc(gif, 2048, 2048, 1, 0, map), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, 2048, 2048, false, nullptr), GIF_OK);
    // Every index is 0, the first table colour, blue; long runs of one code are why the file stays
    // small.
    std::vector<GifPixelType> row(2048, 0);
    for (int y = 0; y < 2048; ++y) EXPECT_EQ(EGifPutLine(gif, row.data(), 2048), GIF_OK);
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);

    const GifSheet sheet = GifSheet::read(file, 2048);
    EXPECT_EQ(sheet.width, 2048);
    EXPECT_EQ(sheet.height, 2048);
    // The last pixel is blue only if decoding reached the very end of the frame.
    EXPECT_EQ(sheet.pixels.back(), SHEET_BLUE) << file.size() << " bytes";
}

TEST(GifSheetTest, TheSheetKeepsWithinTheLargestTexture) {
    // The two 3 x 2 frames under renderers that hold very small textures.
    struct Case {
        const char* name;
        int largestTexture;
        int maxWidth;
        int width, height;      // of a sheet that is made
        const char* refusal;    // else
    };
    const std::vector<Case> cases = {
        {"one frame to a row fills the texture", 4, 3, 3, 4, ""},
        {"a row is never wider than the texture", 4, 2048, 3, 4, ""},
        {"two frames to a row", 6, 2048, 6, 2, ""},
        {"one row too many", 3, 3, 0, 0,
         "GIF frames do not fit one texture: 2 frames of 3 x 2 need a sheet of 3 x 4 (at most 3 x 3)"},
        {"one row too many at any width", 3, 2048, 0, 0,
         "GIF frames do not fit one texture: 2 frames of 3 x 2 need a sheet of 3 x 4 (at most 3 x 3)"},
    };
    const auto bytes = twoFrameGif();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LargestTexture::setSide(c.largestTexture);
        try {
            const GifSheet sheet = GifSheet::read(bytes, c.maxWidth);
            EXPECT_EQ(sheet.width, c.width);
            EXPECT_EQ(sheet.height, c.height);
            EXPECT_EQ(sheet.frames.size(), 2u);
            EXPECT_STREQ(c.refusal, "") << "made";
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
    }
    // Restores the shared largest texture; the loop has no fatal assertion that could skip this.
    LargestTexture::reset();
}

// Twelve frames of 3 x 2, frame i adding a white dot at (i % 3, i / 3 % 2) to the ones before.
TEST(GifSheetTest, RowsHoldMoreFramesWhenFewerWouldRunPastTheLargestTexture) {
    std::vector<FrameArea> dots;
    // Frames 0 to 5 each draw one of the six pixels; frames 6 to 11 draw them again, so from frame
    // 6 on the frame is all white.
    for (int i = 0; i < 12; ++i) dots.push_back({i % 3, i / 3 % 2, 1, 1});
    const auto bytes = pixelFramesGif(3, 2, dots);
    struct Case {
        const char* name;
        int largestTexture;
        int maxWidth;
        int columns;            // of a sheet that is made
        const char* refusal;    // else
    };
    const std::vector<Case> cases = {
        {"as many to a row as asked for", 12, 6, 2, ""},
        {"as many as the width asked for when they fit", 12, 2048, 4, ""},
        {"two to a row where one would need 24 rows", 12, 3, 2, ""},
        {"three to a row under a side of 9", 9, 3, 3, ""},
        {"a row as wide as the texture", 9, 1, 3, ""},
        {"no row width fits", 8, 3, 0,
         "GIF frames do not fit one texture: 12 frames of 3 x 2 need a sheet of 6 x 12 (at most 8 x 8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LargestTexture::setSide(c.largestTexture);
        try {
            const GifSheet sheet = GifSheet::read(bytes, c.maxWidth);
            EXPECT_STREQ(c.refusal, "") << "made";
            // Rows needed for 12 cells, rounded up: 4 columns make 3 rows.
            const int rows = (12 + c.columns - 1) / c.columns;
            ASSERT_EQ(sheet.width, c.columns * 3);
            ASSERT_EQ(sheet.height, rows * 2);
            ASSERT_EQ(sheet.frames.size(), 12u);
            for (int i = 0; i < 12; ++i) {
                const GifSheet::Cell& cell = sheet.frames[static_cast<std::size_t>(i)];
                EXPECT_EQ(cell.x, i % c.columns * 3) << "frame " << i;
                EXPECT_EQ(cell.y, i / c.columns * 2) << "frame " << i;
                // The frame at its cell: the dots of frames 0 to i are white, the rest uncovered.
                for (int d = 0; d < 6; ++d) {
                    // Dot d is first drawn by frame d, and dots are never cleared.
                    const std::uint32_t want = d <= i || i >= 6 ? SHEET_WHITE : 0u;
                    const int x = cell.x + d % 3, y = cell.y + d / 3;
                    EXPECT_EQ(sheet.pixels[static_cast<std::size_t>(y * sheet.width + x)], want)
                        << "frame " << i << ", dot " << d;
                }
            }
        } catch (const platform::core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
    }
    LargestTexture::reset();
}

TEST(GifSheetTest, UnreadableFilesAreErrors) {
    // 20 bytes keep the 13 of header and screen descriptor and cut the 12-byte colour table short.
    auto truncated = twoFrameGif();
    truncated.resize(20);
    const std::vector<std::vector<std::uint8_t>> files = {{'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'}, truncated};
    for (const auto& bytes : files) EXPECT_THROW(GifSheet::read(bytes, 2048), platform::core::Error);
}

}  // namespace
