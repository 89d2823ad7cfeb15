// One frame of game graphics: 500 animated sprites and a full 24 x 18 tile map (the room grid with
// its margins), updated and turned into quads, then drawn by each render back end at zoom 3 in a
// 768 x 480 window: the software rasteriser, and OpenGL in an SDL2 window (needs an X display:
// run under xvfb-run; without one the OpenGL figure is skipped with a message).
// The OpenGL figures are the calling thread's CPU time, as in bench/render.cpp.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game/render/AtlasTilemap.hpp"
#include "game/render/ExtSprite.hpp"
#include "BenchWindow.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTileAtlas.hpp"

using namespace platform;

namespace {

constexpr int kSprites = 500;
constexpr int kColumns = 24;
constexpr int kRows = 18;

std::shared_ptr<display::PixelImage> sheetImage(int size, int shade) {
    auto image = std::make_shared<display::PixelImage>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool clear = (x % 16 == 0) || (y % 16 == 0);   // sprites with transparent edges
            image->setPixel32(x, y, clear ? 0u : 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | shade));
        }
    }
    return image;
}

struct World {
    std::shared_ptr<engine::AtlasTexture> spriteSheet;
    std::shared_ptr<engine::AtlasTexture> tileSheet;
    std::vector<std::shared_ptr<render::ExtSprite>> sprites;
    std::vector<display::Point2D> positions;
    std::shared_ptr<render::AtlasTilemap> map;
    display::Point2D camera;
    engine::FrameInfo frame;

    World() {
        engine::EngineGlobals::reset();
        engine::EngineGlobals::screen().scale = 3;
        spriteSheet = std::make_shared<engine::AtlasTexture>(sheetImage(256, 40));
        tileSheet = std::make_shared<engine::AtlasTexture>(sheetImage(128, 200));

        // Sixteen animations of four to eight 16 x 16 frames, 80 to 150 ms each.
        std::vector<utils::SharedFrames> animations;
        for (int a = 0; a < 16; ++a) {
            auto frames = std::make_shared<utils::ImageFrameArray>();
            const int count = 4 + a % 5;
            for (int f = 0; f < count; ++f) {
                const display::Rect rect{16.0 * f, 16.0 * a, 16, 16};
                frames->push_back(std::make_shared<utils::ImageFrame>(
                    std::make_shared<engine::TextureRegion>(spriteSheet, rect), 80 + 10 * ((a + f) % 8)));
            }
            animations.push_back(frames);
        }
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = std::make_shared<render::ExtSprite>(animations[static_cast<std::size_t>(i) % animations.size()]);
            sprite->flipped = i % 2 == 0;
            sprite->correctFlip = i % 4 == 0;
            sprite->originX = 8;
            sprite->originY = 16;
            if (i % 3 == 0) sprite->set_color(0xFF8080);
            if (i % 7 == 0) sprite->alpha = 0.5;
            sprite->player->set_frame(i);
            sprites.push_back(sprite);
            positions.push_back({static_cast<double>((i * 37) % 272 - 8), static_cast<double>((i * 53) % 176)});
        }

        // The room grid with its four-cell margins: 24 x 18 cells of 16 pixels, every one filled.
        auto tiles = std::make_shared<engine::EngineTileAtlas>(tileSheet);
        map = std::make_shared<render::AtlasTilemap>(tiles, kColumns * 16, kRows * 16, 16, 16);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) map->setTile(c, r, (c * 7 + r * 3) % 64);
        }
        map->x = -64;
        map->y = -64;

        frame.windowWidth = 768;
        frame.windowHeight = 480;
        frame.screenWidth = 768;
        frame.screenHeight = 480;
    }

    /// The game's part of a frame: update every graphic, then submit its quads.
    void buildFrame() {
        engine::DrawList::current().clear();
        engine::EngineGlobals::elapsed = 1.0 / 60;
        for (const auto& sprite : sprites) sprite->update();
        map->renderAtlas(0, {}, camera);
        for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i]->renderAtlas(0, positions[i], camera);
    }
};

World& world() {
    static World w;
    return w;
}

app::AppHost* glHost() { return bench::benchWindowHost("graphics benchmark"); }

void setCounters(benchmark::State& state) {
    state.counters["quads"] = static_cast<double>(engine::DrawList::current().quadCount());
    state.counters["batches"] = static_cast<double>(engine::DrawList::current().batches().size());
}

/// Update and quads only: what the game graphics cost before any back end draws.
void BM_Graphics_UpdateAndQuads(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.buildFrame();
        benchmark::DoNotOptimize(engine::DrawList::current().batches().data());
    }
    setCounters(state);
}
BENCHMARK(BM_Graphics_UpdateAndQuads)->Unit(benchmark::kMicrosecond);

/// The whole frame drawn by the software rasteriser.
void BM_Graphics_SoftwareFrame(benchmark::State& state) {
    World& w = world();
    app::SoftwareRenderBackend backend;
    for (auto _ : state) {
        w.buildFrame();
        backend.beginFrame(w.frame);
        backend.draw(engine::DrawList::current());
        backend.endFrame();
        benchmark::DoNotOptimize(backend.image()->pixels().data());
    }
    setCounters(state);
}
BENCHMARK(BM_Graphics_SoftwareFrame)->Unit(benchmark::kMillisecond);

/// The whole frame drawn with OpenGL: clear, draw, swap (the swap waits for the driver).
void BM_Graphics_GlFrame(benchmark::State& state) {
    app::AppHost* host = glHost();
    if (!host) {
        state.SkipWithError("no X display: run the benchmark under xvfb-run");
        return;
    }
    World& w = world();
    app::GlRenderBackend backend(*host->windows().front());
    for (auto _ : state) {
        w.buildFrame();
        backend.beginFrame(w.frame);
        backend.draw(engine::DrawList::current());
        backend.endFrame();
    }
    setCounters(state);
}
BENCHMARK(BM_Graphics_GlFrame)->Unit(benchmark::kMillisecond);

}  // namespace
