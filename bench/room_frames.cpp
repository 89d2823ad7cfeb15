// One frame of each room of the sample world, the speed the game is judged by: the sample world
// boots once in-process (headless, as the tests run it), then each room the world map knows is
// entered and its frames are measured in parts and whole:
//   update    the game's update (scene, entities, tweens, the HUD and the interface);
//   quads     the render pass that fills the frame's draw list (room, entities, HUD);
//   software  the software back end drawing that list;
//   opengl    the OpenGL back end drawing it in an SDL2 window (needs an X display: xvfb-run);
//   frame_software / frame_opengl   update, quads and drawing together.
// Times are the CPU time of the game's own thread (Google Benchmark's CPU column); with Mesa's
// software driver, the driver's own threads that fill pixels are not counted.
// The program also reports the resident memory in the entry room and what its largest parts
// take, once drawn by the software back end and again after a few frames drawn with OpenGL
// (with an X display). Run from the build folder that holds the sample world.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchWindow.hpp"
#include "MemoryReport.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/SaveManager.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;
using platform::engine::DrawList;
using platform::engine::EngineGlobals;

namespace {

constexpr double kFrame = 1.0 / 60;

/// The booted game, kept for the whole run.
struct World {
    std::shared_ptr<Main> main;
    platform::app::SoftwareRenderBackend software;
    std::unique_ptr<platform::app::GlRenderBackend> gl;
    fs::path saves;
};

World& world() {
    static World w;
    return w;
}

/// Boots the sample world beside the program, headless (window 768 x 480 at zoom 3), and skips the
/// intro; false when the world is missing or the boot does not end within a minute.
bool bootWorld() {
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    if (!fs::exists(here / "manifest")) {
        std::fprintf(stderr, "room_frames: the sample world is not built next to the program\n");
        return false;
    }
    fs::current_path(here);
    platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(here.string(), false));
    platform::core::TraceLog::setOutput([](const platform::core::Value&, const platform::core::TracePosition*) {});
    World& w = world();
    // An empty save store of its own, so the game starts afresh in the entry room.
    w.saves = here / "bench-work" / ("room_frames-" + std::to_string(::getpid()));
    fs::remove_all(w.saves);
    fs::create_directories(w.saves);
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, w.saves.string());

    Main::boot();
    scenes::GameScene::noMainMenu = true;
    w.main = std::make_shared<Main>();
    EngineGlobals::engine = w.main.get();
    EngineGlobals::windowWidth = 768;
    EngineGlobals::windowHeight = 480;
    EngineGlobals::screen().scale = 3;
    EngineGlobals::resize(768, 480);
    w.main->setRenderBackend(&w.software);
    w.main->attach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!w.main->bootReady && std::chrono::steady_clock::now() < deadline) {
        w.main->frame(kFrame);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!w.main->bootReady) {
        std::fprintf(stderr, "room_frames: the boot did not end within a minute\n");
        return false;
    }
    for (int i = 0; i < 3; ++i) w.main->frame(kFrame);
    if (auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(w.main->get_scene())) intro->finish();
    for (int i = 0; i < 60; ++i) w.main->frame(kFrame);
    if (!scenes::GameScene::i || w.main->get_scene() != scenes::GameScene::i) {
        std::fprintf(stderr, "room_frames: the game did not reach its in-game scene\n");
        return false;
    }
    return true;
}

/// Enters the room and lets it settle (fades, the hero's arrival).
void enter(const std::string& room) {
    World& w = world();
    scenes::GameScene::i->loadMap(scenes::MapMenu::room(room));
    for (int i = 0; i < 90; ++i) w.main->frame(kFrame);
}

void update() {
    EngineGlobals::elapsed = kFrame;
    world().main->update();
    platform::engine::EngineInput::advance();
}

/// The render pass alone: the frame's draw list filled, no back end.
void quads() {
    World& w = world();
    w.main->setRenderBackend(nullptr);
    w.main->render();
    w.main->setRenderBackend(&w.software);
}

void drawWith(platform::engine::RenderBackend& backend) {
    backend.beginFrame(world().main->frameInfo());
    backend.draw(DrawList::current());
    backend.endFrame();
}

platform::engine::RenderBackend* glBackend() {
    World& w = world();
    if (!w.gl) {
        platform::app::AppHost* host = bench::benchWindowHost("room frame benchmark");
        if (!host) return nullptr;
        w.gl = std::make_unique<platform::app::GlRenderBackend>(*host->windows().front());
    }
    return w.gl.get();
}

enum class Part { Update, Quads, Software, OpenGl, FrameSoftware, FrameOpenGl };

void roomFrame(benchmark::State& state, const std::string& room, Part part) {
    enter(room);
    platform::engine::RenderBackend* gl = nullptr;
    if (part == Part::OpenGl || part == Part::FrameOpenGl) {
        gl = glBackend();
        if (!gl) {
            state.SkipWithError("no X display: run the benchmark under xvfb-run");
            return;
        }
    }
    quads();
    for (auto _ : state) {
        switch (part) {
        case Part::Update: update(); break;
        case Part::Quads: quads(); break;
        case Part::Software: drawWith(world().software); break;
        case Part::OpenGl: drawWith(*gl); break;
        case Part::FrameSoftware:
            update();
            quads();
            drawWith(world().software);
            break;
        case Part::FrameOpenGl:
            update();
            quads();
            drawWith(*gl);
            break;
        }
    }
    state.counters["quads"] = static_cast<double>(DrawList::current().quadCount());
    state.counters["batches"] = static_cast<double>(DrawList::current().batches().size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!bootWorld()) return 1;
    bench::reportMemory("entry room, software back end");
    // The same room drawn in a window with OpenGL for a few frames, as the game runs it.
    if (platform::engine::RenderBackend* gl = glBackend()) {
        World& w = world();
        w.main->setRenderBackend(gl);
        for (int i = 0; i < 30; ++i) w.main->frame(kFrame);
        bench::reportMemory("entry room, OpenGL back end");
        w.main->setRenderBackend(&w.software);
    }

    std::vector<std::string> rooms = scenes::MapMenu::index.keys();
    std::sort(rooms.begin(), rooms.end());
    const std::pair<const char*, Part> parts[] = {{"update", Part::Update},
                                                  {"quads", Part::Quads},
                                                  {"software", Part::Software},
                                                  {"opengl", Part::OpenGl},
                                                  {"frame_software", Part::FrameSoftware},
                                                  {"frame_opengl", Part::FrameOpenGl}};
    for (const std::string& room : rooms) {
        for (const auto& [label, part] : parts) {
            benchmark::RegisterBenchmark(("RoomFrame/" + room + "/" + label).c_str(),
                                         [room, part = part](benchmark::State& s) { roomFrame(s, room, part); })
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    World& w = world();
    w.gl.reset();
    SaveManager::so = nullptr;
    std::error_code ignored;
    fs::remove_all(w.saves, ignored);
    // The boot's statics and threads stay as they are; leave without running their destructors.
    std::fflush(stdout);
    std::_Exit(0);
}
