#include "game/ApplicationMain.hpp"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/AppWindow.hpp"
#include "platform/app/AudioDevice.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/InputBridge.hpp"
#include "platform/app/PointerCursor.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/DisplayStage.hpp"
#include "platform/display/FullScreenEvent.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineSound.hpp"

using platform::core::Error;

namespace {

// The host with the program window, its renderer and the input feed, kept for the whole run.
std::unique_ptr<platform::app::AppHost> host_;
std::unique_ptr<platform::app::GlRenderBackend> renderer_;
std::unique_ptr<platform::app::InputBridge> input_;
// The hand over menu elements, the arrow elsewhere.
std::unique_ptr<platform::app::PointerCursor> cursor_;
// The sound output; null when no audio device opens (the game then runs silent).
std::unique_ptr<platform::app::AudioDevice> audio_;

}  // namespace

platform::app::AppConfig ApplicationMain::makeConfig() {
    platform::app::AppConfig c;
    c.build = "71";
    c.company = "Brackwell";
    c.file = "Pellmoor";
    c.fps = 60;
    c.name = "Pellmoor";
    c.orientation = "landscape";
    c.packageName = "com.Brackwell.pellmoor";
    c.version = "1.0.5";
    platform::app::WindowConfig w;
    w.antialiasing = 0;
    w.background = 0;
    w.borderless = false;
    w.depthBuffer = false;
    w.display = 0;
    w.fullscreen = false;
    w.hardware = true;
    w.height = 480;
    w.parameters = "{}";
    w.resizable = true;
    w.stencilBuffer = true;
    w.title = "Pellmoor";
    w.vsync = false;
    w.width = 768;
    w.x.reset();   // placed by the window layer
    w.y.reset();
    c.windows = {w};
    return c;
}

void ApplicationMain::main() {
    config = std::make_shared<platform::app::AppConfig>(makeConfig());
    create();
}

void ApplicationMain::create() {
    host_ = std::make_unique<platform::app::AppHost>();
    host_->create(*config);
    platform::app::AppWindow& window = *host_->windows().front();
    Main::stage = &window.stage();
    Main::window = &window;
    Util::window = &window;
    Util::nextFrame = [](std::function<void()> call) { Main::next(Main::Callback(std::move(call))); };
    renderer_ = std::make_unique<platform::app::GlRenderBackend>(window);
    input_ = std::make_unique<platform::app::InputBridge>(*host_, &window);
    cursor_ = std::make_unique<platform::app::PointerCursor>(*host_);
    audio_ = platform::app::AudioDevice::openDefault();
    platform::engine::EngineSound::setOutput(audio_.get());

    preloader = std::make_shared<platform::app::AppPreloader>();
    host_->setPreloader(preloader);
    preloader->onComplete.add(&ApplicationMain::init);
    // The preloader completes inside create, and with it the whole start-up runs.
    const std::shared_ptr<platform::app::AppPreloader> running = preloader;
    running->create(*config);

    const int code = host_->exec();
    // The window was closed or the game quit from a menu: a setting changed in the last frame
    // has not been written yet.
    scenes::SettingsRecord::saveOnExit();
    release();
    if (code != 0) platform::display::SystemServices::exit(code);
}

void ApplicationMain::init() {
    preloader = nullptr;
    start();
}

void ApplicationMain::start() {
    // A static "main" of the class Main would replace the document class; Main has none.
    const platform::core::ClassInfo* mainClass = platform::core::ClassRegistry::findClass("Main");
    if (mainClass) {
        if (const auto* entry = mainClass->findStatic("main");
            entry && entry->kind == platform::core::StaticMemberInfo::Kind::Method) {
            entry->call(platform::core::Arguments());
            return;
        }
    }

    platform::display::AssetAccess::initialise([] { return std::make_shared<DefaultAssetLibrary>(); });
    if (onAssetsReady) onAssetsReady();

    document = std::dynamic_pointer_cast<Main>(platform::core::ClassRegistry::create("DocumentClass"));
    if (!document) throw Error("The document class is not a Main");
    if (renderer_) document->setRenderBackend(renderer_.get());

    if (Main::stage) {
        if (Main::window && Main::window->fullscreen()) {
            platform::display::FullScreenEvent fullScreen(true);
            Main::stage->dispatchEvent(fullScreen);
        }
        platform::display::NamedEvent resize(platform::display::DisplayStage::RESIZE);
        Main::stage->dispatchEvent(resize);
    }
}

void ApplicationMain::release() {
    if (document) document->setRenderBackend(nullptr);
    document = nullptr;
    Main::stage = nullptr;
    Util::window = nullptr;
    Util::nextFrame = nullptr;
    Main::window = nullptr;
    input_ = nullptr;
    cursor_ = nullptr;
    platform::engine::EngineSound::setOutput(nullptr);
    audio_ = nullptr;
    renderer_ = nullptr;
    host_ = nullptr;
    preloader = nullptr;
}

platform::app::AppHost* ApplicationMain::host() { return host_.get(); }

int ApplicationMain::run(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails with EFBIG as a full disk fails it,
    // instead of ending the program: the save is reported and the old files stay as they were.
    std::signal(SIGXFSZ, SIG_IGN);
    platform::display::SystemServices::setCommandLine(argc, argv);
    try {
        main();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (platform::app::CrashReporter::active()) platform::app::CrashReporter::uncaughtError(error);
        const std::string text = platform::app::CrashReporter::describe(error);
        std::fprintf(stderr, "Error: %s\nStack where the error was handled:\n%s", text.c_str(),
                     platform::app::CrashReporter::stackText().c_str());
        std::fflush(stderr);
        release();
        platform::app::AppWindow::alertWithoutWindow(text, "Error");
        return -1;
    }
    return 0;
}
