// The boot of the sample world, headless and in-process: from making the main object to the
// frame in which Boot.start runs (the worker's seventeen steps and the preloader's 223-pixel
// bar, one pixel per frame, frames drawn by the software back end without waiting for the
// display). Run from the build folder that holds the sample world. After the boot the worker is
// joined and the statics a boot fills are emptied, so the program ends; a boot that has not
// ended after a minute, or whose worker failed, stops the benchmark with an error.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/Boot.hpp"
#include "game/Controls.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;

namespace {

bool useSampleWorld(benchmark::State& state) {
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    if (!fs::exists(here / "manifest")) {
        state.SkipWithError("the sample world is not built next to the benchmark");
        return false;
    }
    fs::current_path(here);
    platform::display::AssetAccess::setInstance(std::make_shared<DefaultAssetLibrary>(here.string(), false));
    platform::core::TraceLog::setOutput([](const platform::core::Value&, const platform::core::TracePosition*) {});
    // An empty save store of its own, whatever a run of the program left in the build folder.
    const fs::path saves = here / "bench-work" / ("boot-" + std::to_string(::getpid()));
    fs::remove_all(saves);
    fs::create_directories(saves);
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, saves.string());
    return true;
}

/// The main object in a 768 x 480 window at zoom 3, drawn by the software back end.
void attachHeadless(Main& main, platform::app::SoftwareRenderBackend& backend) {
    using platform::engine::EngineGlobals;
    EngineGlobals::engine = &main;
    EngineGlobals::windowWidth = 768;
    EngineGlobals::windowHeight = 480;
    EngineGlobals::screen().scale = 3;
    EngineGlobals::resize(768, 480);
    main.setRenderBackend(&backend);
    main.attach();
}

/// Waits for the boot worker, then empties the statics a boot fills, so the next boot starts afresh.
void forgetBoot() {
    NativePreloader::waitForBootWorker();
    platform::app::MainThread::drain();
    Progress::memo.clear();
    Scenes::global = nullptr;
    scenes::GameScene::i = nullptr;
    scenes::MapMenu::i = nullptr;
    scenes::DiaryMenu::i = nullptr;
    scenes::ArtefactsMenu::i = nullptr;
    Scenes::diary = nullptr;
    Scenes::artefacts = nullptr;
    gui::MenuBar::_inst = nullptr;
    NativePreloader::instance = nullptr;
    objects::MapLoader::tilesets->clear();
    utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
    utils::ImageUtil::sources.clear();
    utils::ImageUtil::whiteReg = nullptr;
    platform::engine::DrawList::current().clear();
    Main::boot();
}

}  // namespace

static void BM_BootToStart(benchmark::State& state) {
    if (!useSampleWorld(state)) return;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Main::boot();
        auto main = std::make_shared<Main>();
        platform::app::SoftwareRenderBackend backend;
        attachHeadless(*main, backend);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!main->bootReady && std::chrono::steady_clock::now() < deadline) {
            // Calls the worker hands to the main thread (an error of a boot step among them),
            // as the application host runs them.
            platform::app::MainThread::drain();
            main->frame(1.0 / 60);
            ++frames;
        }
        state.PauseTiming();
        const bool booted = main->bootReady;
        main->setRenderBackend(nullptr);
        platform::engine::EngineGlobals::engine = nullptr;
        main.reset();
        forgetBoot();
        state.ResumeTiming();
        if (!booted) {
            state.SkipWithError("the boot did not end within a minute");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
// One boot per run: the textures a boot registers by name stay with the statics that hold them,
// so a second boot in the same process is refused. Real time, since the worker does the most.
BENCHMARK(BM_BootToStart)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
