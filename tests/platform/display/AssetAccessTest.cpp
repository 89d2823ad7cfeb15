/*
 * Checks AssetAccess against a throwaway folder: image decoding and caching, error messages that
 * quote the asset path, GIF frame compositing and disposal, existence checks by kind, text, byte
 * and font reads, and the refusal of paths that leave the root. PNG data is made with PngWriter
 * and GIF data with giflib, so each decoder reads bytes from an independent writer. The fixture
 * makes a unique temporary root before each test, roots an AssetAccess there, and deletes the
 * folder afterwards.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/PngReader.hpp"
#include "platform/formats/PngWriter.hpp"

using platform::core::Error;
using namespace platform::display;
namespace formats = platform::formats;
namespace fs = std::filesystem;

namespace {

class AssetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pm_assets_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, which is why it gets the string's
        // writable data, and ASSERT ends SetUp if no folder could be made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        assets = std::make_unique<AssetAccess>(root.string());
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates the parent folders first, so a test can write to any nested asset path.
    void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories((root / path).parent_path());
        std::ofstream out(root / path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Stores the text's bytes unchanged.
    void write(const std::string& path, const std::string& text) {
        write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    fs::path root;
    std::unique_ptr<AssetAccess> assets;
};

// Six pixels fill either a 3 x 2 or a 2 x 3 image. The partly transparent values make the
// round-trip checks catch any change to colour channels where alpha is below 0xFF.
std::vector<std::uint32_t> samplePixels() {
    // Opaque, half-transparent and fully transparent pixels with distinct channels.
    return {0xFF102030, 0x80FF8001, 0x00000000, 0xFFFFFFFF, 0x01020304, 0xC0A0B0C0};
}

/// A GIF made with giflib: a 4 x 3 screen and two frames. The first covers the whole screen,
/// the second only (1, 1)-(3, 2) with colour index 0 transparent.
std::vector<std::uint8_t> makeGif() {
    std::vector<std::uint8_t> out;
    // giflib calls this with the pointer given to EGifOpen as UserData; returning n reports every
    // byte as written.
    auto write = [](GifFileType* gif, const GifByteType* data, int n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        v->insert(v->end(), data, data + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    EXPECT_NE(gif, nullptr);
    // Selects GIF89, whose graphics control extension carries the delay, transparency and disposal
    // used below.
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EXPECT_EQ(EGifPutScreenDesc(gif, 4, 3, 2, 0, map), GIF_OK);

    // delayCs is in hundredths of a second; the readers report milliseconds, so 10 and 25 become
    // 100 and 250.
    auto control = [&](int delayCs, int transparent, int disposal) {
        GraphicsControlBlock gcb{disposal, false, delayCs, transparent};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
    };
    // Frame 1: rows of red, green, blue.
    control(10, NO_TRANSPARENT_COLOR, DISPOSE_DO_NOT);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, 4, 3, false, nullptr), GIF_OK);
    GifPixelType rows1[3][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    for (auto& row : rows1) EXPECT_EQ(EGifPutLine(gif, row, 4), GIF_OK);
    // Frame 2: a 2 x 2 patch at (1, 1), its first pixel transparent.
    control(25, 0, DISPOSE_DO_NOT);
    EXPECT_EQ(EGifPutImageDesc(gif, 1, 1, 2, 2, false, nullptr), GIF_OK);
    // Index 0 is transparent at (1, 1) and leaves the first frame's green. The other three pixels
    // draw red at (2, 1), blue at (1, 2) and green at (2, 2).
    GifPixelType rows2[2][2] = {{0, 1}, {3, 2}};
    for (auto& row : rows2) EXPECT_EQ(EGifPutLine(gif, row, 2), GIF_OK);
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

}  // namespace

TEST_F(AssetFolder, PngWrittenAndDecodedKeepsEveryPixel) {
    const auto pixels = samplePixels();
    write("assets/pic.png", formats::PngWriter::encode(3, 2, pixels));
    auto image = assets->getImage("assets/pic.png");
    ASSERT_EQ(image->width(), 3);
    ASSERT_EQ(image->height(), 2);
    EXPECT_EQ(image->getPixels(), pixels);
    // A second request for the same path returns the cached object; passing false gives a
    // different one.
    EXPECT_EQ(assets->getImage("assets/pic.png"), image) << "cached";
    EXPECT_NE(assets->getImage("assets/pic.png", false), image);
}

TEST_F(AssetFolder, PngWriterWritesAFile) {
    const auto pixels = samplePixels();
    formats::PngWriter::writeFile((root / "shot.png").string(), 2, 3, pixels);
    const auto decoded = formats::PngReader::decode(assets->getBytes("shot.png"));
    EXPECT_EQ(decoded.width, 2);
    EXPECT_EQ(decoded.height, 3);
    // The decoded pixels are copied into a vector only so that they can be compared with
    // samplePixels.
    EXPECT_EQ(std::vector<std::uint32_t>(decoded.pixels.begin(), decoded.pixels.end()), pixels);
    // Six pixels do not match 2 x 2, so encode throws. writeFile does not create missing folders,
    // so the second call throws too.
    EXPECT_THROW(formats::PngWriter::encode(2, 2, pixels), Error);
    EXPECT_THROW(formats::PngWriter::writeFile((root / "missing/dir/x.png").string(), 2, 3, pixels), Error);
}

TEST_F(AssetFolder, BrokenImagesGiveAnErrorNamingTheAsset) {
    auto png = formats::PngWriter::encode(3, 2, samplePixels());
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    auto corrupted = png;
    // Flipping every bit of one byte in the middle leaves the size unchanged but breaks the data.
    corrupted[corrupted.size() / 2] ^= 0xFF;   // breaks a chunk's CRC
    auto gif = makeGif();
    const std::vector<std::uint8_t> cutGif(gif.begin(), gif.begin() + 30);
    // A header that declares a screen of 65535 x 65535 (and one of 16385 x 1, a column wider than
    // a texture) and nothing else: refused before a picture of that size is made.
    const auto hugeGif = [](std::uint8_t wLow, std::uint8_t wHigh, std::uint8_t hLow, std::uint8_t hHigh) {
        // Width and height are each a low byte then a high byte, so 0x01, 0x40 gives 16385.
        return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', wLow, wHigh, hLow, hHigh, 0x80, 0, 0,
                                         0,   0,   0,   0xFF, 0xFF, 0xFF, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';'};
    };
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"bad/huge.gif", hugeGif(0xFF, 0xFF, 0xFF, 0xFF)},
        {"bad/wide.gif", hugeGif(0x01, 0x40, 0x01, 0x00)},
        {"bad/truncated.png", truncated},
        {"bad/corrupted.png", corrupted},
        {"bad/notanimage.png", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}},
        {"bad/empty.png", {}},
        {"bad/cut.gif", cutGif},
    };
    for (const auto& [path, bytes] : cases) {
        write(path, bytes);
        try {
            assets->getImage(path);
            ADD_FAILURE() << path << " decoded";
        } catch (const Error& e) {
            // Each message must name the asset in double quotes, whatever stage of decoding
            // failed.
            EXPECT_NE(e.text().find(std::string("\"") + path + "\""), std::string::npos) << e.text();
            if (std::string(path).ends_with("huge.gif") || std::string(path).ends_with("wide.gif")) {
                EXPECT_NE(e.text().find("size not supported"), std::string::npos) << e.text();
            }
        }
    }
}

TEST_F(AssetFolder, GifFramesAreCompositedWithTheirDelays) {
    write("anim.gif", makeGif());
    const auto frames = assets->getFrames("anim.gif");
    ASSERT_EQ(frames.size(), 2u);
    const std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    // Delays come out in milliseconds, ten times the hundredths written by makeGif.
    EXPECT_EQ(frames[0].delay, 100);
    EXPECT_EQ(frames[0].image->getPixels(), (std::vector<std::uint32_t>{R, R, R, R, G, G, G, G, B, B, B, B}));
    EXPECT_EQ(frames[1].delay, 250);
    // The patch's transparent pixel shows the first frame through.
    EXPECT_EQ(frames[1].image->getPixels(), (std::vector<std::uint32_t>{R, R, R, R, G, G, R, G, B, B, G, B}));
    // As a still image a GIF gives its first frame.
    EXPECT_EQ(assets->getImage("anim.gif")->getPixels(), frames[0].image->getPixels());
}

TEST(GifReader, DisposalToBackgroundAndToPrevious) {
    // Three frames on a 2 x 1 screen: the first is disposed to background, the second to
    // previous; the third frame covers only the right pixel.
    std::vector<std::uint8_t> out;
    // Same appending writer as in makeGif, kept local to this test.
    auto write = [](GifFileType* gif, const GifByteType* data, int n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        v->insert(v->end(), data, data + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    ASSERT_NE(gif, nullptr);
    EGifSetGifVersion(gif, true);
    GifColorType colors[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    ASSERT_EQ(EGifPutScreenDesc(gif, 2, 1, 1, 0, map), GIF_OK);
    // Each frame is one row at column left; only width entries of row are written, so a width of 1
    // uses only the first.
    auto frame = [&](int disposal, int left, int width, GifPixelType index) {
        GraphicsControlBlock gcb{disposal, false, 0, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, left, 0, width, 1, false, nullptr);
        GifPixelType row[2] = {index, index};
        EGifPutLine(gif, row, width);
    };
    frame(DISPOSE_BACKGROUND, 0, 2, 0);   // red, red; then cleared
    frame(DISPOSE_PREVIOUS, 0, 1, 1);     // blue on the left; then back to the cleared screen
    frame(DISPOSE_DO_NOT, 1, 1, 1);       // blue on the right
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    const auto frames = formats::GifReader::parseBytes(out);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000}));
    // After the first frame is disposed to background, its pixels read 0 rather than red, even
    // though colour index 0 is red.
    EXPECT_EQ(frames[1].pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0}));
    // Disposal to previous undoes the second frame's blue, so the left pixel is back to the
    // cleared 0.
    EXPECT_EQ(frames[2].pixels, (std::vector<std::uint32_t>{0, 0xFF0000FF}));
}

TEST_F(AssetFolder, ExistenceByKind) {
    write("assets/map.json", "{}");
    write("assets/sfx/step.wav", "RIFF");
    write("assets/data.bin", "x");
    write("assets/gui/white.png", formats::PngWriter::encode(1, 1, std::vector<std::uint32_t>{0xFFFFFFFF}));
    // A folder named like a JSON file must not count as an existing asset.
    fs::create_directories(root / "assets/folder.json");
    struct Case {
        const char* path;
        const char* kind;
        bool exists;
    };
    // An empty kind accepts any regular file. TEXT accepts .json and .bin, SOUND and MUSIC both
    // accept .wav, and IMAGE accepts only the PNG. Any path that is absolute or contains "..",
    // even one that resolves inside the root, is refused.
    const Case cases[] = {
        {"assets/map.json", "", true},       {"assets/map.json", "TEXT", true},
        {"assets/map.json", "BINARY", true}, {"assets/map.json", "IMAGE", false},
        {"assets/sfx/step.wav", "SOUND", true}, {"assets/sfx/step.wav", "MUSIC", true},
        {"assets/sfx/step.wav", "TEXT", false}, {"assets/data.bin", "TEXT", true},
        {"assets/gui/white.png", "IMAGE", true}, {"assets/gui/white.png", "TEXT", false},
        {"assets/missing.json", "", false},  {"assets/folder.json", "", false},
        {"../outside.json", "", false},      {"/etc/passwd", "", false},
        {"assets/../assets/map.json", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(assets->exists(c.path, c.kind), c.exists) << c.path << " " << c.kind;
}

TEST_F(AssetFolder, TextsBytesAndFonts) {
    write("assets/a.txt", "caf\xC3\xA9\n");
    // getText returns the bytes unchanged; "caf\xC3\xA9\n" is 6 bytes, as getBytes shows.
    EXPECT_EQ(assets->getText("assets/a.txt"), "caf\xC3\xA9\n");
    EXPECT_EQ(assets->getBytes("assets/a.txt").size(), 6u);
    write("assets/f.otf", std::vector<std::uint8_t>{0, 1, 0, 0});
    auto font = assets->getFont("assets/f.otf");
    EXPECT_EQ(*font, (std::vector<std::uint8_t>{0, 1, 0, 0}));
    // Fonts are cached by path, so the same shared object comes back.
    EXPECT_EQ(assets->getFont("assets/f.otf"), font);
    try {
        assets->getText("assets/none.txt");
        ADD_FAILURE() << "missing asset read";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("\"assets/none.txt\""), std::string::npos);
    }
    // getBytes throws for a path that leaves the root, while exists only returns false.
    EXPECT_THROW(assets->getBytes("../etc/passwd"), Error);
}
