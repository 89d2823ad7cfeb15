// The outline font layer: FreeType faces from bytes (a collection's face chosen by number), their
// errors naming the file, HarfBuzz shaping at a pixel size, and the cairo surface over a
// straight-alpha PixelImage.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/CairoSurface.hpp"
#include "platform/app/FontFace.hpp"
#include "platform/app/TextShaper.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"

using platform::app::CairoSurface;
using platform::app::FontFace;
using platform::app::TextShaper;
using platform::core::Error;
using platform::display::PixelImage;

namespace {

// The tests need this font collection installed at this path.
constexpr const char* kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// The face index of the collection whose family name the first test checks.
constexpr int kSimplifiedChinese = 2;

std::shared_ptr<const std::vector<std::uint8_t>> readFile(const std::string& path) {
    // Opening at the end makes tellg() give the file size, so the buffer is sized before reading
    // from offset 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

const std::shared_ptr<const std::vector<std::uint8_t>>& collection() {
    // Static, so the large collection is read once and shared by all tests.
    static const auto bytes = readFile(kCollection);
    return bytes;
}

std::shared_ptr<FontFace> cjkFace() {
    const auto& bytes = collection();
    return std::make_shared<FontFace>(bytes, kCollection, kSimplifiedChinese);
}

// Gives the text of the Error thrown by f, or an empty string if nothing was thrown, so a missing
// error fails the prefix checks.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.text();
    }
    return "";
}

}  // namespace

TEST(FontFace, ReadsTheChosenFaceOfACollectionWithItsMetrics) {
    const auto face = cjkFace();
    EXPECT_STREQ(face->ftFace()->family_name, "Noto Sans CJK SC");
    // Metrics are in font units, with the descender negative, so ascender minus descender is the
    // full extent that height must cover.
    EXPECT_EQ(face->unitsPerEM(), 1000);
    EXPECT_GT(face->ascender(), 0);
    EXPECT_LT(face->descender(), 0);
    EXPECT_GE(face->height(), face->ascender() - face->descender());
}

TEST(FontFace, BadFontsGiveAnErrorNamingTheFile) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int faceIndex;
    } cases[] = {
        {"empty", {}, 0},
        {"not a font", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, 0},
        {"cut short", std::vector<std::uint8_t>(collection()->begin(), collection()->begin() + 300), 2},
        {"no such face", *collection(), 40},
        {"negative face", *collection(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = errorOf([&] {
            // Each message must start with the name passed to FontFace, whatever the bytes really
            // came from.
            FontFace(std::make_shared<const std::vector<std::uint8_t>>(c.bytes), "fonts/broken.otf", c.faceIndex);
        });
        EXPECT_EQ(text.rfind("Cannot load the font \"fonts/broken.otf\": ", 0), 0u) << text;
    }
}

TEST(FontFace, AMissingAssetGivesAnErrorNamingIt) {
    const auto root = std::filesystem::temp_directory_path() / "pm_font_face_test";
    std::filesystem::create_directories(root);
    // Asset lookups are rooted at a folder that holds no font, so the asset is missing.
    platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root.string()));
    const std::string text = errorOf([] { FontFace::fromAsset("assets/gui/fonts/none.otf"); });
    platform::display::AssetAccess::setInstance(nullptr);
    EXPECT_NE(text.find("Cannot load the font \"assets/gui/fonts/none.otf\""), std::string::npos) << text;
}

TEST(TextShaper, GivesPixelAdvancesAtTheSetSizeAndShapesAgainAfterAChange) {
    TextShaper layout(cjkFace(), "", 12);
    EXPECT_TRUE(layout.positions().empty());

    layout.setSize(20);
    layout.setText("中");
    ASSERT_EQ(layout.positions().size(), 1u);
    // A full-width glyph is one em wide, so its advance equals the pixel size: 20.
    EXPECT_DOUBLE_EQ(layout.positions()[0].xAdvance, 20);   // a full-width character is one em wide
    EXPECT_NE(layout.positions()[0].glyph, 0u);

    layout.setSize(33);
    // Changing the size alone shapes the text again: the advance becomes 33.
    EXPECT_DOUBLE_EQ(layout.positions()[0].xAdvance, 33);

    layout.setText("Ab中");
    const auto& positions = layout.positions();
    ASSERT_EQ(positions.size(), 3u);
    // "A" and "b" take one UTF-8 byte each, so the third character's cluster is byte 2.
    EXPECT_EQ(positions[2].cluster, 2u);   // byte offset of the third character
    EXPECT_LT(positions[0].xAdvance, 33);  // latin letters are narrower than an em
    EXPECT_GT(positions[0].xAdvance, 0);

    // A negative size throws and leaves the previous size of 33 in place.
    EXPECT_THROW(layout.setSize(-1), Error);
    EXPECT_DOUBLE_EQ(layout.size(), 33);
}

TEST(CairoSurface, DrawingReachesTheImageOnlyOnCommitAsStraightAlpha) {
    // An 8 by 4 image with alpha, all pixels starting at 0.
    auto image = std::make_shared<PixelImage>(8, 4, true, 0);
    image->setPixel32(7, 3, 0x80402010);   // kept through the premultiplied copy
    CairoSurface surface(image);
    cairo_t* cr = cairo_create(surface.surface());
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.5);
    cairo_rectangle(cr, 0, 0, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);

    const auto before = image->version();
    EXPECT_EQ(image->getPixel32(0, 0), 0u) << "drawn pixels reach the image only on commit";
    // Only columns 0 and 1 are copied into the image; cairo draws premultiplied, and the copy
    // turns it back into straight alpha.
    surface.commit({0, 0, 2, 4});
    EXPECT_GT(image->version(), before);
    const std::uint32_t drawn = image->getPixel32(1, 3);
    // Alpha 0.5 of 255 is 127.5, so 127 or 128 are both accepted.
    EXPECT_NEAR(static_cast<int>(drawn >> 24), 128, 1);
    // Straight alpha keeps white as 0xFFFFFF; premultiplied it would be about 0x808080.
    EXPECT_EQ(drawn & 0xFFFFFF, 0xFFFFFFu) << "colour is not premultiplied";
    EXPECT_EQ(image->getPixel32(2, 0), 0u) << "outside the committed area";

    // The area is clipped to the 8 by 4 surface, so the whole image is copied.
    surface.commit({-5, -5, 100, 100});   // clipped to the surface
    EXPECT_EQ(image->getPixel32(3, 0) & 0xFFFFFF, 0xFFFFFFu);
    const std::uint32_t kept = image->getPixel32(7, 3);
    EXPECT_EQ(kept >> 24, 0x80u);
    // The pixel set before drawing went through premultiplying and back, and rounding in that
    // round trip can shift each channel by up to 2.
    EXPECT_NEAR(static_cast<int>((kept >> 16) & 255), 0x40, 2);
    EXPECT_NEAR(static_cast<int>((kept >> 8) & 255), 0x20, 2);
    EXPECT_NEAR(static_cast<int>(kept & 255), 0x10, 2);
}
