// Pictures read in a child process whose address space may grow only a little beyond what it
// holds when the read starts: a file whose header declares a picture its data cannot fill is
// refused without the memory for that picture, and a real picture too large for the memory left
// fails with an error naming its file.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/GifFixture.hpp"
#include "platform/formats/GifSheet.hpp"
#include "platform/formats/LargestTexture.hpp"
#include "platform/formats/PngChunks.hpp"
#include "platform/memory/ShortOfMemory.hpp"
#include "tools/atlas/AtlasPacker.hpp"

using platform::core::Error;
using platform::display::AssetAccess;
using platform::formats::GifSheet;
using platform::formats::LargestTexture;
using tools::atlas::AtlasPacker;
using platform::formats::testgif::FrameArea;
using platform::formats::testgif::fourDotsGif;
using platform::formats::testgif::onePixelGif;
using platform::formats::testgif::sparseGif;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

using png_chunks::putBig32;
using png_chunks::putChunk;
using memory_test::ChildRead;
using memory_test::readInChild;

/// A PNG of side x side pixels whose image data is `packed`.
Bytes pngFile(std::uint32_t side, int bitDepth, int colourType, bool interlaced, const Bytes& packed) {
    Bytes header;
    putBig32(header, side);
    putBig32(header, side);
    header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0,
                                 static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

/// 69 bytes: a colour and alpha picture of side x side with 40 bytes of image data.
Bytes lyingPng(std::uint32_t side, int bitDepth, bool interlaced) {
    Bytes packed(64);
    uLongf size = packed.size();
    EXPECT_EQ(compress2(packed.data(), &size, Bytes(40, 0).data(), 40, 9), Z_OK);
    packed.resize(size);
    return pngFile(side, bitDepth, 6, interlaced, packed);
}

/// A true picture of side x side one-bit grey pixels, all black, deflated as tightly as zlib can.
Bytes blackPng(std::uint32_t side) {
    const Bytes row(1 + side / 8, 0);
    Bytes packed;
    Bytes buffer(1 << 16);
    z_stream zip{};
    EXPECT_EQ(deflateInit(&zip, 9), Z_OK);
    for (std::uint32_t y = 0; y <= side; ++y) {
        zip.next_in = const_cast<Bytef*>(row.data());
        zip.avail_in = y < side ? static_cast<uInt>(row.size()) : 0;
        do {
            zip.next_out = buffer.data();
            zip.avail_out = static_cast<uInt>(buffer.size());
            deflate(&zip, y < side ? Z_NO_FLUSH : Z_FINISH);
            packed.insert(packed.end(), buffer.data(), zip.next_out);
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    return pngFile(side, 1, 0, false, packed);
}

/// 35 bytes: a screen and one frame, each of the sides given, and one pixel of image data.
Bytes lyingGif(int screenSide, int frameSide) {
    return onePixelGif(screenSide, screenSide, {0, 0, frameSide, frameSide}, false);
}

/// A GIF written with giflib: a screen of side x side filled by its first frame, then `dots`
/// frames of one pixel each.
Bytes filledGif(int side, int dots) {
    std::vector<FrameArea> areas = {{0, 0, side, side}};
    for (int i = 0; i < dots; ++i) areas.push_back({i, 0, 1, 1});
    return sparseGif(side, side, areas);
}

/// A GIF written with giflib: a screen of side x side and `frames` frames of one pixel each.
Bytes gifOfSmallFrames(int side, int frames) {
    std::vector<FrameArea> areas;
    for (int i = 0; i < frames; ++i) areas.push_back({i % side, 0, 1, 1});
    return sparseGif(side, side, areas);
}

class PictureMemory : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pm_picture_memory_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        assets = std::make_unique<AssetAccess>(root.string());
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& path, const Bytes& bytes) {
        fs::create_directories((root / path).parent_path());
        std::ofstream out(root / path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root;
    std::unique_ptr<AssetAccess> assets;
};

// Without the limit each of these would cost from 256 MB to 8 GB before its data ran out.
TEST_F(PictureMemory, AHeaderItsDataCannotFillIsRefusedWithinTheMemoryOfItsData) {
    struct Case {
        const char* path;
        int largestTexture;   // what the renderer reports
        Bytes file;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"pictures/declares_16384.png", LargestTexture::SOFTWARE_SIDE, lyingPng(16384, 8, false),
         "broken PNG file: too little image data for a picture of 16384 x 16384"},
        {"pictures/declares_16384_interlaced_16bit.png", LargestTexture::SOFTWARE_SIDE, lyingPng(16384, 16, true),
         "broken PNG file: too little image data for a picture of 16384 x 16384"},
        {"pictures/declares_32768_interlaced_16bit.png", LargestTexture::MAX_SIDE, lyingPng(32768, 16, true),
         "broken PNG file: too little image data for a picture of 32768 x 32768"},
        {"pictures/screen_16384.gif", LargestTexture::SOFTWARE_SIDE, lyingGif(16384, 1),
         "GIF file too large to decode"},
        {"pictures/screen_8192.gif", LargestTexture::MAX_SIDE, lyingGif(8192, 1),
         "GIF screen of 8192 x 8192 too large for its image data: a screen over 16777216 pixels (4096 x 4096) "
         "must be filled by its frames"},
        {"pictures/frame_16384.gif", LargestTexture::SOFTWARE_SIDE, lyingGif(1, 16384),
         "broken GIF file: too little image data for a frame of 16384 x 16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_LE(c.file.size(), 69u);
        write(c.path, c.file);
        const ChildRead run = readInChild(256, [&] {
            LargestTexture::setSide(c.largestTexture);
            assets->getImage(c.path, false);
        });
        EXPECT_EQ(run.outcome, "error: Could not decode image \"" + std::string(c.path) + "\": " + c.refusal);
        EXPECT_LT(run.peakGrowthKb, 32 * 1024) << "kB more resident memory at the peak";
    }
}

TEST_F(PictureMemory, APictureTooLargeForTheMemoryLeftNamesItsFile) {
    // A true picture of 16384 x 16384 one-bit pixels: 33 KB of data, 1 GB of pixels once read.
    write("pictures/large.png", blackPng(16384));
    // A 4096 x 4096 screen filled by its first frame, and a dot: two whole pictures of 64 MB kept.
    write("pictures/long.gif", filledGif(4096, 1));
    const long headroom = 128;

    const ChildRead png = readInChild(headroom, [&] { assets->getImage("pictures/large.png", false); });
    if (png.outcome == "unlimited") GTEST_SKIP() << "this allocator does not keep to an address-space limit";
    EXPECT_EQ(png.outcome,
              "error: Could not decode image \"pictures/large.png\": not enough memory for a picture of 16384 x 16384");

    const ChildRead gif = readInChild(headroom, [&] { assets->getFrames("pictures/long.gif"); });
    EXPECT_EQ(gif.outcome,
              "error: Could not decode image \"pictures/long.gif\": not enough memory for a picture of 4096 x 4096");

    // Laid out on one sheet (as an effect's frames are), one above the other: 128 MB.
    const ChildRead sheet = readInChild(64, [&] { GifSheet::read(filledGif(4096, 1), 2048); });
    EXPECT_EQ(sheet.outcome, "error: not enough memory for a sheet of 4096 x 8192");
}

/// The bytes of a file of the folder of the picture fuzz targets' seeds.
Bytes seed(const std::string& name) {
    std::ifstream in(PM_SOURCE_DIR "/fuzz/seeds/gif_effect/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

/// The file with a comment of `size` bytes before its trailer.
Bytes withComment(Bytes file, std::size_t size) {
    Bytes comment = {0x21, 0xFE};
    for (std::size_t left = size; left > 0;) {
        const std::size_t block = std::min<std::size_t>(left, 255);
        comment.push_back(static_cast<std::uint8_t>(block));
        comment.insert(comment.end(), block, 'x');
        left -= block;
    }
    comment.push_back(0);
    file.insert(file.end() - 1, comment.begin(), comment.end());
    return file;
}

// Frames of a few dots on vast screens, 80 bytes to 18 KB, and the many-frame seeds once cost
// every reader a whole screen for each frame, 320 MB and more. Every reader makes their frames
// now, and a frame costs the rows its dots lie on, not its screen: the pixels no frame draws on
// take address space, not memory, whichever reader keeps them.
TEST_F(PictureMemory, FramesOfAFewDotsCostWhatTheyDrawNotTheirScreens) {
    Bytes afterTrailer = fourDotsGif(4096);
    afterTrailer.insert(afterTrailer.end(), 18 * 1024, 0);
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"four dots on 4096 x 4096", fourDotsGif(4096)},
        {"the same, the first disposed to previous", fourDotsGif(4096, 1)},
        {"the same, each disposed to previous", fourDotsGif(4096, 4)},
        {"four dots and an 18 KB comment", withComment(fourDotsGif(4096), 18 * 1024)},
        {"four dots and 18 KB after the trailer", afterTrailer},
        {"64 frames of 1024 x 1024", seed("many_frames_1024.gif")},
        {"16 frames of 2048 x 2048", seed("many_frames_2048.gif")},
        {"4 frames of 4096 x 4096", seed("many_frames_4096.gif")},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(std::string(what) + ", " + std::to_string(file.size()) + " bytes");
        write("pictures/dots.gif", file);
        struct Reader {
            const char* name;
            std::function<void()> read;
        };
        const std::vector<Reader> readers = {
            {"as a picture", [&] { assets->getImage("pictures/dots.gif", false); }},
            {"as frames", [&] { assets->getFrames("pictures/dots.gif"); }},
            {"as an effect's sheet", [&] { GifSheet::read(file, 2048); }},
            {"by the atlas tool", [&] { AtlasPacker::load(root.string(), "pictures/dots.gif"); }},
        };
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            // Room for the address space of every frame's screen, which costs no memory.
            const ChildRead run = readInChild(1024, reader.read);
            EXPECT_EQ(run.outcome, "read");
            EXPECT_LT(run.peakGrowthKb, 16 * 1024) << "kB more resident memory at the peak";
        }
    }
}

// Frames over the cap on all frames together, or that no row width fits in one texture, are
// refused before anything is made for them: the sheets they ask for would take 512 MB and more.
TEST_F(PictureMemory, AnEffectOverOneTextureOrThePixelCapIsRefusedBeforeItsFramesAreMade) {
    struct Case {
        const char* what;
        int largestTexture;
        Bytes file;
        std::string refusal;
    };
    const int side = LargestTexture::SOFTWARE_SIDE;
    const std::vector<Case> cases = {
        {"5 frames of 4096 x 4096", side, gifOfSmallFrames(4096, 5), "GIF file too large to decode"},
        {"5 filled frames of 2048 x 2048 under a side of 4096", 4096, filledGif(2048, 4),
         "GIF frames do not fit one texture: 5 frames of 2048 x 2048 need a sheet of 4096 x 6144 (at most 4096 x "
         "4096)"},
        {"4 frames of 4096 x 4096 under a side of 4096", 4096, seed("many_frames_4096.gif"),
         "GIF frames do not fit one texture: 4 frames of 4096 x 4096 need a sheet of 4096 x 16384 (at most 4096 x "
         "4096)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.file.size()) + " bytes");
        const ChildRead run = readInChild(256, [&] {
            LargestTexture::setSide(c.largestTexture);
            GifSheet::read(c.file, 2048);
        });
        EXPECT_EQ(run.outcome, "error: " + c.refusal);
        EXPECT_LT(run.peakGrowthKb, 32 * 1024) << "kB more resident memory at the peak";
    }
}

// libpng's simplified reader fills at most 4 GB: a true picture of the largest texture OpenGL may
// report is refused before its pixels are made.
TEST_F(PictureMemory, APictureOverWhatTheReaderFillsIsRefusedBeforeItsPixelsAreMade) {
    write("pictures/huge.png", blackPng(32768));
    const ChildRead run = readInChild(256, [&] {
        LargestTexture::setSide(LargestTexture::MAX_SIDE);
        assets->getImage("pictures/huge.png", false);
    });
    EXPECT_EQ(run.outcome, "error: Could not decode image \"pictures/huge.png\": PNG image size not supported: "
                           "32768 x 32768 (over 4 GB of pixels)");
    EXPECT_LT(run.peakGrowthKb, 32 * 1024) << "kB more resident memory at the peak";
}

}  // namespace
