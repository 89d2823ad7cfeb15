// The fallback glyph rasteriser: row packing on the glyph sheet, the cache by code point and
// pixel size, the glyph metrics, refusal when the sheet is full, and several threads asking for
// glyphs at once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/utils/system/CairoGlyph.hpp"
#include "game/utils/system/TextRender.hpp"
#include "platform/app/FontFace.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

using platform::app::FontFace;
using platform::engine::EngineGlobals;
using utils::system::CairoGlyph;
using utils::system::TextRender;

namespace {

constexpr const char* kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Reads the font collection file once, on the first call, into shared read-only bytes that later
// calls reuse; each call still builds a new FontFace over those bytes, at face index 2 of the
// collection. Opening at the end lets tellg give the size before seekg(0) rewinds for the read.
std::shared_ptr<FontFace> cjkFace() {
    static const auto bytes = [] {
        std::ifstream in(kCollection, std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    }();
    return std::make_shared<FontFace>(bytes, kCollection, 2);
}

// The packing cursor of the shared glyph sheet: x and y where the next cell goes, and the height
// of the current row. The defaulted == lets EXPECT_EQ compare whole pens, and operator<< prints
// them when a check fails.
struct Pen {
    int x, y, rowHeight;
    bool operator==(const Pen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pen& p) {
    return out << "(" << p.x << ", " << p.y << ", row " << p.rowHeight << ")";
}
Pen pen() { return {TextRender::surfaceX(), TextRender::surfaceY(), TextRender::surfaceHeight()}; }

class TextRenderTest : public ::testing::Test {
protected:
    // Each test starts from a fresh sheet with the pen at (0, 0, row 0), as the checks on empty
    // input show; init() also restarts the packing wherever a test calls it again.
    void SetUp() override {
        EngineGlobals::reset();
        TextRender::init();
        font_ = cjkFace();
        renderer_ = std::make_unique<TextRender>(font_);
    }
    // The renderer is released before the globals are reset.
    void TearDown() override {
        renderer_.reset();
        EngineGlobals::reset();
    }
    /// Cell height of a pixel size.
    int cellHeight(int size) const {
        // Font height in font units, scaled to the pixel size and rounded up. With a height-to-em
        // ratio of 1.448 (the 1448-pixel row below for size 1000), size 20 gives ceil(28.96) = 29
        // and size 150 gives 218.
        return static_cast<int>(std::ceil(static_cast<double>(font_->height()) / font_->unitsPerEM() * size));
    }
    // The sheet's version goes up when something is drawn on it, so an unchanged value proves that
    // nothing was drawn.
    static std::uint64_t sheetVersion() { return TextRender::surfaceSource()->version(); }
    /// Pixels of the sheet with any alpha inside the rectangle.
    static int inkIn(int x, int y, int w, int h) {
        int ink = 0;
        const auto& sheet = *TextRender::surfaceSource();
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) ink += (sheet.getPixel32(i, j) >> 24) != 0;
        return ink;
    }

    std::shared_ptr<FontFace> font_;
    std::unique_ptr<TextRender> renderer_;
};

}  // namespace

TEST_F(TextRenderTest, TheFirstGlyphGoesToTheTopLeftWithItsMetrics) {
    const auto glyph = renderer_->getGlyph("中", 20);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->valid);
    EXPECT_EQ(glyph->id, 0x4E2D);
    EXPECT_EQ(glyph->scaledW, 20);
    EXPECT_EQ(glyph->scaledH, cellHeight(20));
    EXPECT_EQ(glyph->width, 20);
    EXPECT_EQ(glyph->height, cellHeight(20));
    EXPECT_EQ(glyph->originX, 0);
    // The descender is negative, so this origin is positive. It is scaled by 1000 rather than by
    // unitsPerEM.
    EXPECT_EQ(glyph->originY, -static_cast<int>(std::ceil(font_->descender() / 1000.0 * 20)));
    EXPECT_GT(glyph->originY, 0);
    EXPECT_EQ(glyph->spacing, 1);
    EXPECT_EQ(glyph->x, 0);
    EXPECT_EQ(glyph->y, 0);
    ASSERT_NE(glyph->region, nullptr);
    EXPECT_EQ(glyph->region->texture(), TextRender::surfaceAtlas()->texture());
    EXPECT_EQ(glyph->region->x(), 0);
    EXPECT_EQ(glyph->region->y(), 0);
    EXPECT_EQ(glyph->region->width(), 20);
    EXPECT_EQ(glyph->region->height(), cellHeight(20));
    EXPECT_EQ(pen(), (Pen{20, 0, cellHeight(20)}));

    // White ink, straight alpha, inside the cell only.
    const auto& sheet = *TextRender::surfaceSource();
    // Each inked pixel must be pure white in its colour bytes. There must be ink inside the 20 x
    // cellHeight cell and none to its right or below it.
    int ink = 0;
    for (int y = 0; y < cellHeight(20); ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::uint32_t p = sheet.getPixel32(x, y);
            if (p >> 24) {
                ++ink;
                EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
            }
        }
    }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(inkIn(20, 0, 200, 200), 0);
    EXPECT_EQ(inkIn(0, cellHeight(20), 200, 200), 0);
}

// The sheet is 2048 wide. A cell whose right edge would reach 2048 wraps to a new row, but one
// ending at 2047 stays. The next row begins below the tallest cell of the old one, and its row
// height starts again from the new cell.
TEST_F(TextRenderTest, CellsArePackedInRows) {
    const int h16 = cellHeight(16), h20 = cellHeight(20), h26 = cellHeight(26);
    struct Step {
        int size, advance;
        Pen cellAt;   // x, y of the cell and the row height after it
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a cell ending at 2048 starts a new row",
         {{16, 1000, {0, 0, h16}}, {16, 1000, {1000, 0, h16}}, {16, 48, {0, h16, h16}}}},
        {"a cell ending at 2047 stays in the row",
         {{16, 1000, {0, 0, h16}}, {16, 1000, {1000, 0, h16}}, {16, 47, {2000, 0, h16}}}},
        {"the next row starts below the tallest cell",
         {{20, 1000, {0, 0, h20}}, {26, 1000, {1000, 0, h26}}, {16, 100, {0, h26, h16}}, {16, 10, {100, h26, h16}}}},
        {"a cell of width 0 leaves the pen in place",
         {{16, 30, {0, 0, h16}}, {16, 0, {30, 0, h16}}, {16, 5, {30, 0, h16}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextRender::init();
        for (const auto& step : c.steps) {
            // renderChar takes the advance directly, so the cell is that wide and cellHeight(size)
            // tall.
            const auto region = TextRender::renderChar("国", step.size, step.advance, *renderer_);
            ASSERT_NE(region, nullptr);
            EXPECT_EQ(region->x(), step.cellAt.x);
            EXPECT_EQ(region->y(), step.cellAt.y);
            EXPECT_EQ(region->width(), step.advance);
            EXPECT_EQ(region->height(), cellHeight(step.size));
            EXPECT_EQ(pen(), (Pen{step.cellAt.x + step.advance, step.cellAt.y, step.cellAt.rowHeight}));
        }
    }
}

// Glyphs are cached by first code point and pixel size, so the UTF-8 and char32_t forms reach the
// same entry. A second request neither draws nor moves the pen, but a new size gets a new cell.
TEST_F(TextRenderTest, ACachedGlyphIsReturnedAgainWithoutDrawing) {
    const auto first = renderer_->getGlyph("字", 16);
    ASSERT_NE(first, nullptr);
    const auto version = sheetVersion();
    const Pen after = pen();
    EXPECT_EQ(renderer_->getGlyph("字", 16), first);
    EXPECT_EQ(renderer_->getGlyph(U'字', 16), first);
    EXPECT_EQ(renderer_->getGlyph("字and more", 16), first) << "only the first code point counts";
    EXPECT_EQ(sheetVersion(), version);
    EXPECT_EQ(pen(), after);

    const auto other = renderer_->getGlyph("字", 17);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_NE(other->region->x(), first->region->x());
    EXPECT_GT(sheetVersion(), version);
}

// The pixel size is the size times scaleX, cut to an integer, and the glyph scale is 1 / (scale x
// scaleX). Width is the pixel size times that scale: 20 x 0.5 = 10, and with scale 2 at size 12,
// 12 x 0.5 = 6. Height at scaleX 2 is ceil(29 x 0.5) = 15.
TEST_F(TextRenderTest, PixelSizesFollowTheScreenScale) {
    auto& screen = EngineGlobals::screen();
    screen.scale = 1;
    screen.scaleX = 2;
    const auto atTwo = renderer_->getGlyph("文", 10);
    screen.scaleX = 3;
    const auto atThree = renderer_->getGlyph("文", 10);
    ASSERT_NE(atTwo, nullptr);
    ASSERT_NE(atThree, nullptr);
    EXPECT_NE(atTwo, atThree);
    EXPECT_EQ(atTwo->scaledW, 20);
    EXPECT_EQ(atThree->scaledW, 30);
    EXPECT_DOUBLE_EQ(atTwo->scale, 0.5);
    EXPECT_DOUBLE_EQ(atThree->scale, 1.0 / 3);
    EXPECT_EQ(atTwo->width, 10);
    EXPECT_EQ(atThree->width, 10);
    EXPECT_EQ(atTwo->height, static_cast<int>(std::ceil(cellHeight(20) * 0.5)));
    // The size-20 cell takes x 0 to 20, so the size-30 cell starts at 20.
    EXPECT_EQ(atThree->region->x(), 20) << "the new size gets a new cell next to the old one";

    screen.scaleX = 1.5;
    const auto truncated = renderer_->getGlyph("文", 7);
    ASSERT_NE(truncated, nullptr);
    EXPECT_EQ(truncated->scaledW, 10) << "7 x 1.5 = 10.5 is cut to 10";

    // The overall scale changes the glyph's scale, not its pixel size.
    screen.scaleX = 1;
    screen.scale = 2;
    const auto overall = renderer_->getGlyph("文", 12);
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall->scaledW, 12);
    EXPECT_DOUBLE_EQ(overall->scale, 0.5);
    EXPECT_EQ(overall->width, 6);
}

// The empty text, sizes of zero or below, a size far too tall for the sheet and a lone surrogate
// are each asked twice. Null is never cached as a glyph, and none of these moves the pen or
// touches the sheet.
TEST_F(TextRenderTest, NothingToShapeOrNoPixelsGivesNullEveryTimeAndUsesNoSpace) {
    const auto version = sheetVersion();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(renderer_->getGlyph("", 16), nullptr);
        EXPECT_EQ(renderer_->getGlyph("中", 0), nullptr);
        EXPECT_EQ(renderer_->getGlyph("中", -5), nullptr);
        EXPECT_EQ(renderer_->getGlyph("中", 100000), nullptr);
        EXPECT_EQ(renderer_->getGlyph(char32_t(0xD800), 16), nullptr);
    }
    EXPECT_EQ(pen(), (Pen{0, 0, 0}));
    EXPECT_EQ(sheetVersion(), version);

    // A glyph built directly from empty text is invalid and has no region.
    const CairoGlyph empty("", 16, *renderer_);
    EXPECT_FALSE(empty.valid);
    EXPECT_EQ(empty.region, nullptr);
}

TEST_F(TextRenderTest, AFullSheetRefusesGlyphsAndDrawsNothingOutsideIt) {
    // One row of cells 1448 sheet pixels tall leaves no room for a second one.
    const int big = 1000;
    // A cell of size 1000 is 1448 tall, which leaves 600 rows below it, too few for a second one.
    // Width 2049 exceeds the sheet by itself.
    ASSERT_NE(TextRender::renderChar("中", big, 2047, *renderer_), nullptr);
    const Pen full = pen();
    const auto version = sheetVersion();
    EXPECT_EQ(TextRender::renderChar("中", big, 10, *renderer_), nullptr);
    EXPECT_EQ(TextRender::renderChar("中", 16, 2049, *renderer_), nullptr) << "wider than the sheet";
    EXPECT_EQ(pen(), full) << "a refused cell leaves the pen in place";
    EXPECT_EQ(sheetVersion(), version);

    // Smaller glyphs fill the room that is left, then are refused too; the refusal is not cached.
    int made = 0;
    std::shared_ptr<CairoGlyph> last;
    char32_t code = 0x4E00;
    for (; code < 0x4E00 + 400; ++code) {
        auto glyph = renderer_->getGlyph(code, 150);
        if (!glyph) break;
        ++made;
        last = glyph;
        const auto& r = glyph->region->rect();
        EXPECT_LE(r.x + r.width, 2048);
        EXPECT_LE(r.y + r.height, 2048);
    }
    ASSERT_GT(made, 0);
    ASSERT_LT(code, 0x4E00 + 400u) << "the sheet never filled";
    // The refused code is refused again, showing that a refusal is not stored, while an earlier
    // glyph is still returned.
    EXPECT_EQ(renderer_->getGlyph(code, 150), nullptr);
    EXPECT_NE(renderer_->getGlyph(code - 1, 150), nullptr) << "glyphs made before stay available";
    const int bottom = static_cast<int>(last->region->y()) + cellHeight(150);
    EXPECT_GT(bottom + cellHeight(150), 2048);
    // No glyph was drawn partly below the last row that fits.
    EXPECT_EQ(inkIn(0, bottom, 2048, 2048 - bottom), 0);
}

// Six threads ask for 60 codes at two sizes each, every thread starting 7 codes further on, so
// they contend for the same entries in different orders. Exactly 120 distinct glyphs must come
// out, one per code and size. Looking each one up again by id and scaledW returns the same
// pointer, since the scale is 1 here.
TEST_F(TextRenderTest, SeveralThreadsAskingAtOnceShareOneGlyphPerCodeAndSize) {
    constexpr int kThreads = 6, kCodes = 60;
    const int sizes[] = {12, 18};
    std::vector<std::vector<std::shared_ptr<CairoGlyph>>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCodes; ++i) {
                // Each thread walks the codes from another start.
                const int k = (i + t * 7) % kCodes;
                for (int size : sizes) seen[t].push_back(renderer_->getGlyph(char32_t(0x5000 + k), size));
            }
        });
    }
    for (auto& thread : threads) thread.join();

    std::set<const CairoGlyph*> distinct;
    for (const auto& list : seen)
        for (const auto& glyph : list) {
            ASSERT_NE(glyph, nullptr);
            distinct.insert(glyph.get());
            EXPECT_EQ(glyph, renderer_->getGlyph(char32_t(glyph->id), glyph->scaledW));
        }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kCodes * 2));

    // Cells of different glyphs never overlap.
    std::vector<const CairoGlyph*> cells(distinct.begin(), distinct.end());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const auto& a = cells[i]->region->rect();
            const auto& b = cells[j]->region->rect();
            // Two rectangles are apart when one ends at or before the other begins on either axis.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "cells of U+" << std::hex << cells[i]->id << " and U+" << cells[j]->id;
        }
    }
}

TEST(TextRender, ARendererNeedsAFont) {
    // Constructing a renderer without a font throws the platform Error.
    EXPECT_THROW(TextRender(nullptr), platform::core::Error);
}
