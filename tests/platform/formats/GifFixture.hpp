#pragma once
// A small animated GIF written with giflib, for the tests of GIF readers and their users.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::formats::testgif {

/// giflib's output function for a file built in the std::vector<std::uint8_t> of its user data.
inline int appendToBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + n);
    return n;
}

/// A GIF made with giflib: a 3 x 2 screen of two frames, 100 and 200 ms. The first frame is
/// red green red / blue green red; the second covers (1, 0)-(2, 0) with a transparent pixel and
/// a blue one, so it shows red green blue / blue green red.
inline std::vector<std::uint8_t> twoFrameGif() {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToBytes, &error);
    EXPECT_NE(gif, nullptr);
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EXPECT_EQ(EGifPutScreenDesc(gif, 3, 2, 2, 0, map), GIF_OK);
    auto control = [&](int delayCs, int transparent) {
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delayCs, transparent};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
    };
    control(10, NO_TRANSPARENT_COLOR);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, 3, 2, false, nullptr), GIF_OK);
    GifPixelType first[2][3] = {{1, 2, 1}, {3, 2, 1}};
    for (auto& row : first) EXPECT_EQ(EGifPutLine(gif, row, 3), GIF_OK);
    control(20, 0);
    EXPECT_EQ(EGifPutImageDesc(gif, 1, 0, 2, 1, false, nullptr), GIF_OK);
    GifPixelType second[2] = {0, 3};
    EXPECT_EQ(EGifPutLine(gif, second, 2), GIF_OK);
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

/// Where a frame lies on the logical screen.
struct FrameArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// A GIF written byte by byte: a screen of width x height with two colours (black, white) and one
/// frame over each of `areas`, whose image data is a single white pixel; 15 bytes a frame. A frame
/// whose entry of `disposals` is not negative comes after a graphic control extension (8 bytes)
/// of that disposal method and a delay of 100 ms.
inline std::vector<std::uint8_t> pixelFramesGif(int width, int height, const std::vector<FrameArea>& areas,
                                                const std::vector<int>& disposals = {}) {
    const auto low = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    const auto high = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', low(width), high(width), low(height), high(height),
                                     0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const FrameArea& area = areas[i];
        if (i < disposals.size() && disposals[i] >= 0)
            out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(disposals[i] << 2), 10, 0, 0, 0});
        out.insert(out.end(), {',', low(area.left), high(area.left), low(area.top), high(area.top), low(area.width),
                               high(area.width), low(area.height), high(area.height), 0});
        // Codes of 3 bits: clear, colour 1, end.
        out.insert(out.end(), {2, 2, 0x4C, 0x01, 0});
    }
    out.push_back(';');
    return out;
}

/// One frame over `area` as pixelFramesGif writes it: 43 bytes with the graphic control
/// extension (no disposal), 35 without.
inline std::vector<std::uint8_t> onePixelGif(int width, int height, FrameArea area, bool control) {
    return pixelFramesGif(width, height, {area}, {control ? 0 : -1});
}

/// Four 1 x 1 frames on a screen of side x side: 80 bytes, 8 more for each of the first
/// `restoring` frames, which are disposed "to previous".
inline std::vector<std::uint8_t> fourDotsGif(int side, int restoring = 0) {
    std::vector<int> disposals(4, -1);
    for (int i = 0; i < restoring && i < 4; ++i) disposals[static_cast<std::size_t>(i)] = DISPOSE_PREVIOUS;
    return pixelFramesGif(side, side, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}}, disposals);
}

/// A GIF written with giflib as an editor saves a sparse animation: a screen of width x height
/// (black and white colours) with one white frame over each of `areas`, each shown 100 ms and
/// cleared to the background after it. The rest of the screen is never drawn.
inline std::vector<std::uint8_t> sparseGif(int width, int height, const std::vector<FrameArea>& areas) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToBytes, &error);
    EXPECT_NE(gif, nullptr);
    EGifSetGifVersion(gif, true);
    GifColorType colors[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 1, 0, map), GIF_OK);
    for (const FrameArea& area : areas) {
        GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, 10, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
        EXPECT_EQ(EGifPutImageDesc(gif, area.left, area.top, area.width, area.height, false, nullptr), GIF_OK);
        std::vector<GifPixelType> row(static_cast<std::size_t>(area.width), 1);
        for (int y = 0; y < area.height; ++y) EXPECT_EQ(EGifPutLine(gif, row.data(), area.width), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

/// A screen recording as an encoder writes it, `frames` frames of width x height 40 ms each on a
/// four-colour table (black, grey, red, white): a grey screen, then a red dot more on each frame.
/// `whole` writes every frame as the whole screen it shows; otherwise only the first frame is
/// whole and each after it is its new 1 x 1 dot, drawn over what is there, as tight encoders write it.
inline std::vector<std::uint8_t> recordingGif(int width, int height, int frames, bool whole) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToBytes, &error);
    EXPECT_NE(gif, nullptr);
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{0, 0, 0}, {128, 128, 128}, {255, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, map), GIF_OK);
    std::vector<GifPixelType> screen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1);
    for (int frame = 0; frame < frames; ++frame) {
        const int x = frame * 97 % width;
        const int y = frame * 53 % height;
        if (frame > 0) screen[static_cast<std::size_t>(y) * width + x] = 2;
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
        if (frame == 0 || whole) {
            EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
            for (int row = 0; row < height; ++row)
                EXPECT_EQ(EGifPutLine(gif, screen.data() + static_cast<std::size_t>(row) * width, width), GIF_OK);
        } else {
            EXPECT_EQ(EGifPutImageDesc(gif, x, y, 1, 1, false, nullptr), GIF_OK);
            GifPixelType dot = 2;
            EXPECT_EQ(EGifPutLine(gif, &dot, 1), GIF_OK);
        }
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

}  // namespace platform::formats::testgif
