// The fallback glyph rasteriser: 500 glyphs drawn for the first time (a fresh sheet each round),
// and the same 500 taken from the cache.
// (first use: shaping, FreeType rasterising, drawing and copying into the sheet)
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "game/utils/system/TextRender.hpp"
#include "platform/app/FontFace.hpp"
#include "platform/engine/EngineGlobals.hpp"

using utils::system::TextRender;

namespace {

constexpr int kGlyphs = 500;
constexpr int kSize = 16;

std::shared_ptr<platform::app::FontFace> cjkFace() {
    static const auto bytes = [] {
        std::ifstream in("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> data(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
    }();
    return std::make_shared<platform::app::FontFace>(bytes, "NotoSansCJK-Regular.ttc", 2);
}

void BM_FirstUse500Glyphs(benchmark::State& state) {
    platform::engine::EngineGlobals::reset();
    for (auto _ : state) {
        state.PauseTiming();
        TextRender::init();
        // A new face each round, so that no glyph drawn by an earlier round is cached by cairo.
        auto renderer = std::make_unique<TextRender>(cjkFace());
        state.ResumeTiming();
        for (int i = 0; i < kGlyphs; ++i) benchmark::DoNotOptimize(renderer->getGlyph(char32_t(0x4E00 + i), kSize));
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_FirstUse500Glyphs)->Unit(benchmark::kMillisecond);

void BM_Cached500Glyphs(benchmark::State& state) {
    platform::engine::EngineGlobals::reset();
    TextRender::init();
    TextRender renderer(cjkFace());
    for (int i = 0; i < kGlyphs; ++i) renderer.getGlyph(char32_t(0x4E00 + i), kSize);
    for (auto _ : state)
        for (int i = 0; i < kGlyphs; ++i) benchmark::DoNotOptimize(renderer.getGlyph(char32_t(0x4E00 + i), kSize));
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_Cached500Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
