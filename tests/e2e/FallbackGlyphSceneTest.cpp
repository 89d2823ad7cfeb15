// A Chinese line drawn through the fallback glyphs of the sample world's outline font, played in
// the headless host: every window pixel of each glyph's place matches that glyph's cell on the
// glyph sheet, tinted white over the black screen. And at zoom 1, where the fallback glyphs are
// drawn at the small line heights of the bitmap fonts, every character of the sample texts that
// the bitmap fonts leave to the outline font keeps its strokes in solid ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SampleLocaleTexts.hpp"

#include "game/utils/system/CairoGlyph.hpp"
#include "game/utils/system/TextRender.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/app/FontFace.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineGraphic.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/formats/RelaxedJson.hpp"

using platform::display::AssetAccess;
using platform::engine::EngineGlobals;
using utils::system::CairoGlyph;
using utils::system::TextRender;

namespace {

constexpr int kZoom = 3;
constexpr int kLineX = 10, kLineY = 40;   // logical pixels

/// One line of glyphs, placed one after another by their advance, drawn unscaled on the screen.
class GlyphLine : public platform::engine::EngineGraphic {
public:
    explicit GlyphLine(std::vector<std::shared_ptr<CairoGlyph>> glyphs) : glyphs_(std::move(glyphs)) {}
    void renderAtlas(int, const platform::display::Point2D& point, const platform::display::Point2D&) override {
        const double sx = EngineGlobals::screen().get_fullScaleX(), sy = EngineGlobals::screen().get_fullScaleY();
        for (std::size_t i = 0; i < glyphs_.size(); ++i) {
            const auto& g = *glyphs_[i];
            g.region->draw((point.x + penOf(i)) * sx, point.y * sy, g.scale * sx, g.scale * sy);
        }
    }
    /// The logical x of glyph i in the line.
    int penOf(std::size_t i) const {
        int pen = 0;
        for (std::size_t k = 0; k < i; ++k) pen += glyphs_[k]->width - glyphs_[k]->originX + glyphs_[k]->spacing;
        return pen;
    }

private:
    std::vector<std::shared_ptr<CairoGlyph>> glyphs_;
};

}  // namespace

TEST(FallbackGlyphScene, AChineseLineShowsTheSheetPixelsOfItsGlyphs) {
    const std::filesystem::path folder = PM_ASSET_DIR;
    ASSERT_TRUE(std::filesystem::exists(folder / TextRender::fallbackFontPath)) << "the asset folder is not built";
    AssetAccess::setInstance(std::make_shared<AssetAccess>(folder.string()));
    EngineGlobals::reset();

    auto engine = std::make_shared<platform::engine::EngineCore>();
    EngineGlobals::screen().color = 0x000000;
    harness::HeadlessHost host(engine, 256 * kZoom, 160 * kZoom);
    ASSERT_DOUBLE_EQ(EngineGlobals::screen().get_fullScaleX(), kZoom);

    TextRender::init();
    TextRender renderer(platform::app::FontFace::fromAsset(TextRender::fallbackFontPath));
    std::vector<std::shared_ptr<CairoGlyph>> glyphs;
    for (const char* c : {"你", "好", "世", "界", "，", "欢", "迎"}) {
        auto glyph = renderer.getGlyph(c, 16);
        ASSERT_NE(glyph, nullptr) << c;
        glyphs.push_back(glyph);
    }
    auto line = std::make_shared<GlyphLine>(glyphs);
    auto scene = std::make_shared<platform::engine::EngineScene>();
    scene->add(std::make_shared<platform::engine::EngineEntity>(kLineX, kLineY, line));
    engine->set_scene(scene);
    host.run(2);

    const auto& shot = host.screenshot();
    const auto& sheet = *TextRender::surfaceSource();
    int ink = 0, wrong = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto& region = *glyphs[i]->region;
        const int left = (kLineX + line->penOf(i)) * kZoom, top = kLineY * kZoom;
        for (int v = 0; v < region.height(); ++v) {
            for (int u = 0; u < region.width(); ++u) {
                const std::uint32_t alpha = sheet.getPixel32(static_cast<int>(region.x()) + u,
                                                             static_cast<int>(region.y()) + v) >> 24;
                // White at that alpha over opaque black.
                const std::uint32_t expected = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
                const std::uint32_t got = shot.getPixel32(left + u, top + v);
                ink += alpha > 0;
                if (got != expected && ++wrong <= 5)
                    ADD_FAILURE() << "glyph " << i << " pixel (" << u << ", " << v << "): " << std::hex << got
                                  << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(ink, 7 * 30) << "the glyphs have ink";
    // Nothing is drawn below the line's cells.
    const int below = kLineY * kZoom + glyphs.front()->region->height();
    for (int x = 0; x < shot.width(); x += 3) EXPECT_EQ(shot.getPixel32(x, below + 2), 0xFF000000u);

    engine->set_scene(nullptr);
    EngineGlobals::reset();
    AssetAccess::setInstance(nullptr);
}

TEST(FallbackGlyphScene, EveryFallbackCharacterOfTheSampleTextsHasSolidInkAtZoomOne) {
    const std::filesystem::path folder = PM_ASSET_DIR;
    ASSERT_TRUE(std::filesystem::exists(folder / TextRender::fallbackFontPath)) << "the asset folder is not built";
    AssetAccess::setInstance(std::make_shared<AssetAccess>(folder.string()));
    EngineGlobals::reset();
    auto engine = std::make_shared<platform::engine::EngineCore>();
    harness::HeadlessHost host(engine, 256, 160);
    ASSERT_DOUBLE_EQ(EngineGlobals::screen().get_fullScaleX(), 1);

    // The outline font is asked for a glyph at the line height of the bitmap font being laid out.
    std::set<int> sizes;
    for (const char* font : {"font", "font_shadowed", "information", "hooge", "hangyaboly", "yumo_font", "announce",
                             "main", "icons"}) {
        const auto desc = platform::formats::RelaxedJson::parse(
            e2e::readFile(folder / "assets" / "gui" / "fonts" / (std::string(font) + ".bfont")));
        sizes.insert(desc.get("lineHeight").toInt());
    }
    std::set<char32_t> characters;
    for (const auto& text : e2e::sampleLocaleTexts(folder))
        for (char32_t c : text)
            if (!e2e::bitmapCharacter(c) && c != 0x3000 && c > 32) characters.insert(c);
    ASSERT_TRUE(characters.count(U'一')) << "the Chinese texts were read";

    TextRender::init();
    TextRender renderer(platform::app::FontFace::fromAsset(TextRender::fallbackFontPath));
    const auto& sheet = *TextRender::surfaceSource();
    int faint = 0;
    for (int size : sizes) {
        for (char32_t c : characters) {
            const auto glyph = renderer.getGlyph(c, size);
            ASSERT_NE(glyph, nullptr) << "U+" << std::hex << static_cast<unsigned>(c);
            // A stroke drawn across a whole pixel gives it at least three quarters of full ink; a
            // stroke thinner than a pixel smeared over two rows gives only a faint grey.
            std::uint32_t strongest = 0;
            const auto& region = *glyph->region;
            for (int v = 0; v < region.height(); ++v)
                for (int u = 0; u < region.width(); ++u)
                    strongest = std::max(strongest, sheet.getPixel32(static_cast<int>(region.x()) + u,
                                                                     static_cast<int>(region.y()) + v) >> 24);
            if (strongest < 192 && ++faint <= 10) {
                std::string utf8;
                platform::core::Utf8Text::append(utf8, c);
                ADD_FAILURE() << utf8 << " (U+" << std::hex << static_cast<unsigned>(c) << std::dec << ") at " << size
                              << " pixels: strongest ink " << strongest << " of 255";
            }
        }
    }
    EXPECT_EQ(faint, 0) << "glyphs without solid ink";

    engine->set_scene(nullptr);
    EngineGlobals::reset();
    AssetAccess::setInstance(nullptr);
}
