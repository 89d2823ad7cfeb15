#pragma once
// A small animated GIF written with giflib, for the tests of GIF readers and their users.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::formats::testgif {

/// A GIF made with giflib: a 3 x 2 screen of two frames, 100 and 200 ms. The first frame is
/// red green red / blue green red; the second covers (1, 0)-(2, 0) with a transparent pixel and
/// a blue one, so it shows red green blue / blue green red.
inline std::vector<std::uint8_t> twoFrameGif() {
    std::vector<std::uint8_t> out;
    auto write = [](GifFileType* gif, const GifByteType* data, int n) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        bytes->insert(bytes->end(), data, data + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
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

}  // namespace platform::formats::testgif
