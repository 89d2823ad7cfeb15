// Bitmap-font text: word wrap, layout and drawing of a 2,000-character page wrapped to 240
// logical pixels, in a font of 95 glyphs (7 x 9 pixel cells) held on one sheet.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/render/BlitText.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

using render::BlitText;

namespace {

// The wrap width in logical pixels, and also the width of each BlitText box built below.
constexpr int kWidth = 240;

// Returns early once "bench" is registered, so every benchmark can call it. Glyphs cover codes 33
// to 126, 16 per sheet row, 8 pixels apart across and 10 down. For example, 'A' (65) is index 32,
// at x = 0 and y = 20, with width 5 + 65 % 3 = 7 and originY 2 because 65 % 5 == 0.
void registerFont() {
    if (BlitText::fonts.count("bench")) return;
    auto sheet = std::make_shared<platform::engine::AtlasTexture>(
        std::make_shared<platform::display::PixelImage>(128, 128, true, 0xFFFFFFFF));
    const platform::engine::TextureRegion whole(sheet, {0, 0, 128, 128});
    auto font = std::make_shared<platform::engine::BitmapFontDesc>();
    font->spaceSize = 3;
    font->lineHeight = 10;
    font->leading = 1;
    for (int c = 33; c < 127; ++c) {
        auto g = std::make_shared<platform::engine::BitmapFontGlyph>();
        g->id = c;
        g->x = (c - 33) % 16 * 8;
        g->y = (c - 33) / 16 * 10;
        g->width = 5 + c % 3;
        g->height = 9;
        g->originY = c % 5 == 0 ? 2 : 0;
        g->spacing = 1;
        // The region is always a 7 x 9 cell at the glyph's origin, whatever the glyph's width.
        g->region = whole.clip({static_cast<double>(g->x), static_cast<double>(g->y), 7, 9});
        font->glyphs[c] = g;
    }
    BlitText::fonts["bench"] = font;
}

// Cycles the ten words and puts a newline after every 37th word, where i % 37 == 36. resize then
// cuts the page to exactly 2000 bytes, which may split a word or a color tag.
std::string page() {
    static const std::string words[] = {"lorem", "ipsum", "dolor", "sit", "amet,", "[color=0xff8000]gold[/color]",
                                        "consectetur", "adipiscing", "elit.", "Sed"};
    std::string text;
    for (int i = 0; text.size() < 2000; ++i) text += words[i % 10] + (i % 37 == 36 ? "\n" : " ");
    text.resize(2000);
    return text;
}

// Items are input characters, so the rate reads as characters wrapped per second.
void BM_WrapPage(benchmark::State& state) {
    registerFont();
    const std::string text = page();
    for (auto _ : state) benchmark::DoNotOptimize(BlitText::wordWrapText(text, "bench", kWidth));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_WrapPage);

// The page is wrapped once, outside the timed loop. Each round builds a new 240 x 160 text and
// lays out the wrapped page; height is kept so the layout is not optimised away.
void BM_LayoutPage(benchmark::State& state) {
    registerFont();
    const std::string wrapped = BlitText::wordWrapText(page(), "bench", kWidth);
    for (auto _ : state) {
        BlitText text("bench", kWidth, 160);
        text.set_text(wrapped);
        benchmark::DoNotOptimize(text.height);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(wrapped.size()));
}
BENCHMARK(BM_LayoutPage);

void BM_DrawPage(benchmark::State& state) {
    registerFont();
    // Sets the global screen scale to 3, and it stays at 3 after this benchmark ends.
    platform::engine::EngineGlobals::screen().scale = 3;
    BlitText text("bench", kWidth, 160);
    text.align = render::Align::Center;
    text.set_text(BlitText::wordWrapText(page(), "bench", kWidth));
    auto& list = platform::engine::DrawList::current();
    std::size_t quads = 0;
    for (auto _ : state) {
        // The list is cleared before each draw so quadCount counts only this page. It is cleared
        // once more after the loop.
        list.clear();
        text.renderAtlas(0, {4, 4}, {0, 0});
        quads = list.quadCount();
    }
    state.counters["quads"] = static_cast<double>(quads);
    list.clear();
}
BENCHMARK(BM_DrawPage);

}  // namespace
