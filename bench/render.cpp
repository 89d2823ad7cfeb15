// CPU time per frame of 10,000 textured quads through each render back end: the software
// rasteriser, and OpenGL in an SDL2 window (needs an X display: run under xvfb-run).
// The GL figures are the calling thread's CPU time; with Mesa's software driver under Xvfb
// that thread also transforms and bins the vertices, while the driver's own threads fill pixels.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchWindow.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/engine/AtlasTexture.hpp"

using namespace platform;

namespace {

constexpr int kQuads = 10000;

struct Scene {
    std::vector<std::shared_ptr<engine::AtlasTexture>> sheets;
    engine::DrawList list;
    engine::FrameInfo frame;

    Scene() {
        for (int s = 0; s < 4; ++s) {
            auto image = std::make_shared<display::PixelImage>(256, 256);
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    image->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | s * 60));
                }
            }
            sheets.push_back(std::make_shared<engine::AtlasTexture>(image));
        }
        // Runs of 50 quads per sheet, as graphics drawing from several atlas sheets give;
        // 16 x 16 sprites at zoom 3, some tinted, some translucent, some turned.
        for (int i = 0; i < kQuads; ++i) {
            engine::DrawQuad q;
            q.srcX = static_cast<float>((i * 16) % 256);
            q.srcY = static_cast<float>((i / 16 * 16) % 256);
            q.srcWidth = 16;
            q.srcHeight = 16;
            const float angle = (i % 7 == 0) ? 0.3f * static_cast<float>(i % 11) : 0.0f;
            q.a = 3 * std::cos(angle);
            q.b = 3 * std::sin(angle);
            q.c = -q.b;
            q.d = q.a;
            q.tx = static_cast<float>((i * 37) % 720);
            q.ty = static_cast<float>((i * 53) % 432);
            if (i % 3 == 0) q.red = 0.5f;
            if (i % 5 == 0) q.alpha = 0.6f;
            list.add(*sheets[static_cast<std::size_t>(i / 50) % sheets.size()], q);
        }
        frame.windowWidth = 768;
        frame.windowHeight = 480;
        frame.stageColor = 0xFF102130;
        frame.screenX = 0;
        frame.screenY = 0;
        frame.screenWidth = 768;
        frame.screenHeight = 480;
        frame.screenColor = 0xFF0D415F;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

app::AppHost* glHost() { return bench::benchWindowHost("render benchmark"); }

void BM_Software_Frame(benchmark::State& state) {
    Scene& s = scene();
    app::SoftwareRenderBackend backend;
    for (auto _ : state) {
        backend.beginFrame(s.frame);
        backend.draw(s.list);
        backend.endFrame();
        benchmark::DoNotOptimize(backend.image()->pixels().data());
    }
    state.counters["quads"] = kQuads;
}
BENCHMARK(BM_Software_Frame)->Unit(benchmark::kMillisecond);

/// The whole frame: clear, draw, swap (the swap waits for the driver to finish the picture).
void BM_Gl_Frame(benchmark::State& state) {
    app::AppHost* host = glHost();
    if (!host) {
        state.SkipWithError("no X display: run the benchmark under xvfb-run");
        return;
    }
    Scene& s = scene();
    app::GlRenderBackend backend(*host->windows().front());
    for (auto _ : state) {
        backend.beginFrame(s.frame);
        backend.draw(s.list);
        backend.endFrame();
    }
    state.counters["quads"] = kQuads;
}
BENCHMARK(BM_Gl_Frame)->Unit(benchmark::kMillisecond);

/// Only draw(): building the vertex arrays and handing them to OpenGL, one call per batch.
void BM_Gl_Draw(benchmark::State& state) {
    app::AppHost* host = glHost();
    if (!host) {
        state.SkipWithError("no X display: run the benchmark under xvfb-run");
        return;
    }
    Scene& s = scene();
    app::GlRenderBackend backend(*host->windows().front());
    for (auto _ : state) {
        state.PauseTiming();
        backend.beginFrame(s.frame);
        state.ResumeTiming();
        backend.draw(s.list);
        state.PauseTiming();
        backend.endFrame();
        state.ResumeTiming();
    }
    state.counters["quads"] = kQuads;
    state.counters["batches"] = static_cast<double>(s.list.batches().size());
}
BENCHMARK(BM_Gl_Draw)->Unit(benchmark::kMicrosecond);

}  // namespace
