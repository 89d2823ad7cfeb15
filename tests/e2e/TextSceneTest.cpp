// A text in three of the sample world's bitmap fonts, drawn in the headless host and compared,
// pixel for pixel at zoom 3, with a picture composed in the test from the fonts' own sheets
// and descriptions (read from the asset folder without the atlas).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LogicalScreen.hpp"
#include "SampleAssetsTest.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/render/BlitText.hpp"
#include "game/utils/ImageUtil.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/BitmapFontDesc.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;
using platform::display::AssetAccess;
using platform::display::PixelImage;
using platform::engine::EngineGlobals;
using platform::engine::BitmapFontDesc;

namespace {

// Draws a three-line text with inline font tags through the engine on the headless host, and
// separately builds the expected 256×160 logical screen by copying opaque glyph pixels straight
// from each font's sheet, then counts differing pixels at zoom 3. SetUp opens the sample assets
// and initialises the image and text statics. TearDown resets the host, then clears the registered
// fonts, the fallback name and the white pointer, so no font registration leaks into another test.
constexpr int kZoom = 3;
// Opaque black. The engine's screen colour takes only its low 24 bits, while the expected image
// uses the full ARGB value as its background.
constexpr std::uint32_t kScreenColor = 0xFF000000;
// The entity's position. Glyphs land one pixel further right and down, which is the +1 in the
// placement formulas below.
constexpr int kEntityX = 8, kEntityY = 16;

// One stretch of text in a single font. With lineEnd set, the line closes after this run, using
// this run's font for the leading.
struct TextRun {
    const char* path;   // font files without extension
    std::string text;
    bool lineEnd;
};

class TextSceneTest : public SampleAssetsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        utils::ImageUtil::init();
        render::BlitText::initGeneral();
    }
    void TearDown() override {
        host_.reset();
        render::BlitText::fonts.clear();
        render::BlitText::fallbackFont.clear();
        render::BlitText::white = nullptr;
        SampleAssetsTest::TearDown();
    }

    /// The logical screen with the runs drawn from the fonts' sheet files: the pen continues
    /// across runs, a line ends after a run marked so and the next starts below the tallest
    /// glyph of the line plus the leading of the font that ended it.
    std::shared_ptr<PixelImage> expectedScreen(const std::vector<TextRun>& runs) const {
        auto screen = std::make_shared<PixelImage>(256, 160, false, kScreenColor);
        int lineY = 0;
        int pen = 0;
        int lineHeight = 0;
        for (const TextRun& run : runs) {
            BitmapFontDesc font;
            font.load(library_->getText(std::string(run.path) + ".bfont"));
            const auto sheet = library_->getImage(std::string(run.path) + ".png");
            // The line height starts at the font's own lineHeight, so an empty run still ends a
            // line at least that tall.
            lineHeight = std::max(lineHeight, font.lineHeight);
            for (char32_t c : platform::core::Utf8Text::decode(run.text)) {
                // Spaces advance the pen by spaceSize without a glyph lookup, so no pixels are
                // drawn for them.
                if (c == ' ') {
                    pen += font.spaceSize;
                    continue;
                }
                const auto* g = font.find(static_cast<std::int32_t>(c));
                EXPECT_NE(g, nullptr) << "no glyph " << static_cast<int>(c) << " in " << run.path;
                if (!g) continue;
                for (int y = 0; y < g->height; ++y) {
                    for (int x = 0; x < g->width; ++x) {
                        const std::uint32_t pixel = sheet->getPixel32(g->x + x, g->y + y);
                        // Only alpha 0 or 255 is accepted, because the copy below writes opaque
                        // pixels and skips the rest without any blending.
                        EXPECT_TRUE((pixel >> 24) == 0 || (pixel >> 24) == 255) << "a half-clear glyph pixel";
                        if ((pixel >> 24) != 255) continue;
                        // For example, with pen 10, originX 1 and x 0, sx = 8 + 1 + 10 − 1 = 18.
                        const int sx = kEntityX + 1 + pen - g->originX + x;
                        const int sy = kEntityY + 1 + lineY - g->originY + y;
                        // Glyph pixels falling outside the 256×160 screen are dropped rather than
                        // written.
                        if (sx >= 0 && sy >= 0 && sx < 256 && sy < 160) screen->setPixel32(sx, sy, pixel);
                    }
                }
                // The advance is width − originX + spacing. For example, width 6, originX 1 and
                // spacing 1 moves the pen 6 pixels.
                pen += g->width - g->originX + g->spacing;
                lineHeight = std::max(lineHeight, g->height - g->originY);
            }
            if (run.lineEnd) {
                // The next line starts below the tallest glyph part seen so far plus this font's
                // leading; then the pen and the height start over.
                lineY += lineHeight + font.leading;
                lineHeight = 0;
                pen = 0;
            }
        }
        return screen;
    }

    // Checks the shot's size against the zoomed screen, then returns the count of differing pixels
    // from e2e::differingPixels, with details written into report.
    int compare(const PixelImage& expected, std::string& report) const {
        const PixelImage& shot = host_->screenshot();
        EXPECT_EQ(shot.width(), 256 * kZoom);
        EXPECT_EQ(shot.height(), 160 * kZoom);
        return e2e::differingPixels(shot, expected.getPixels(), kZoom, 0, report);
    }

    std::unique_ptr<harness::HeadlessHost> host_;
};

TEST_F(TextSceneTest, TextInThreeFontsMatchesTheGlyphSheets) {
    render::BlitText::registerBFont("main", "assets/gui/fonts/font");
    render::BlitText::registerBFont("icons", "assets/gui/fonts/icons");
    render::BlitText::registerBFont("announce", "assets/gui/fonts/announce");
    render::BlitText::fallbackFont = "main";

    auto engine = std::make_shared<platform::engine::EngineCore>();
    // The engine's clear colour must match the expected background, so it is given the same colour
    // without alpha.
    EngineGlobals::screen().color = kScreenColor & 0xFFFFFF;
    host_ = std::make_unique<harness::HeadlessHost>(engine, 256 * kZoom, 160 * kZoom);
    auto scene = std::make_shared<platform::engine::EngineScene>();
    auto text = std::make_shared<render::BlitText>("main", 200, 100);
    // The tag named ICONS is expected to pick the icons font, as the run list below shows, so tag
    // names are matched without regard to case.
    text->addText("Hello, \u041f\u0440\u0438\u0432\u0435\u0442! \u00c9t\u00e9\n"
                  "[font=icons]X[/font] jump [font=ICONS]\u2190\u2192[/font]\n"
                  "[font=announce]Big Text");
    scene->add(std::make_shared<platform::engine::EngineEntity>(kEntityX, kEntityY, text));
    engine->set_scene(scene);
    host_->run(2);

    // Mirrors the markup. The empty main-font run closes line two, so that line uses the main
    // font's leading and at least its lineHeight.
    const std::vector<TextRun> runs = {
        {"assets/gui/fonts/font", "Hello, \u041f\u0440\u0438\u0432\u0435\u0442! \u00c9t\u00e9", true},
        {"assets/gui/fonts/icons", "X", false},
        {"assets/gui/fonts/font", " jump ", false},
        {"assets/gui/fonts/icons", "\u2190\u2192", false},
        {"assets/gui/fonts/font", "", true},
        {"assets/gui/fonts/announce", "Big Text", false},
    };
    const auto expected = expectedScreen(runs);
    std::string report;
    EXPECT_EQ(compare(*expected, report), 0) << report;
    // The engine's three formatted lines supply y and height, which bound the rows scanned in the
    // expected picture.
    ASSERT_EQ(text->textFormatted.size(), 3u);
    // The picture is not empty: each line holds lit pixels.
    for (const auto& line : text->textFormatted) {
        int lit = 0;
        for (int y = kEntityY + 1 + line->y; y < kEntityY + 1 + line->y + line->height; ++y)
            for (int x = 0; x < 256; ++x) lit += (expected->getPixel32(x, y) & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 20);
    }
}

}  // namespace
