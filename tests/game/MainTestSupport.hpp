#pragma once
// Test support for the main object: a window of the test's own that records what is asked of
// it, a scratch working directory, and a fixture that makes a Main on a stage of its own with
// the trace output captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/Main.hpp"
#include "game/NativePreloader.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/WorkerThread.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "platform/app/MainThread.hpp"
#include "game/Util.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/LocalDateTime.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/DisplayStage.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"

namespace main_test {

/// A window that keeps its state in memory and records the calls that change it; a stage, when
/// given, follows its size and full-screen state as the real window's stage does.
class FakeWindow : public platform::app::WindowControl {
public:
    std::string title() const override { return "Pellmoor"; }
    bool resizable() const override { return true; }
    int width() const override { return w; }
    int height() const override { return h; }
    void resize(int width, int height) override {
        record("resize " + std::to_string(width) + "x" + std::to_string(height));
        w = width;
        h = height;
        if (stage) stage->setSize(width, height);
    }
    int x() const override { return px; }
    int y() const override { return py; }
    void move(int x, int y) override {
        record("move " + std::to_string(x) + "," + std::to_string(y));
        px = x;
        py = y;
    }
    bool fullscreen() const override { return full; }
    void setFullscreen(bool on) override {
        record(std::string("fullscreen ") + (on ? "on" : "off"));
        full = on;
        if (stage) stage->setFullScreen(on);
    }
    platform::display::Rect displayBounds() const override { return bounds; }
    platform::display::Rect usableBounds() const override { return usable ? *usable : displayBounds(); }
    bool alert(const std::string& message, const std::string& title) override {
        record("alert " + title + ": " + message);
        return alertShown;
    }

    platform::display::Rect bounds{0, 0, 1920, 1080};
    int w = 768, h = 480, px = 0, py = 0;
    /// The display less its panels; the whole display when not set.
    std::optional<platform::display::Rect> usable;
    bool full = false;
    bool alertShown = true;
    platform::display::DisplayStage* stage = nullptr;
    std::vector<std::string> calls;
    /// Called with each recorded call as it happens.
    std::function<void(const std::string&)> onCall;

private:
    void record(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
};

/// Makes a fresh directory and makes it the working directory until destroyed.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& tag) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pm-") + tag + "-" + std::to_string(::getpid()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

/// Runs the calls queued with Main::next and Main::nextOnce, as the next frame's queue step does,
/// without a main object.
inline void runQueuedCalls() {
    const platform::core::Value queued = Main::get_promises();
    Main::boot();
    for (std::size_t n = 0; n < queued.size(); ++n)
        platform::core::ValueConvert<std::shared_ptr<platform::core::Function>>::from(queued[n])->call({});
}

/// Drops the messages left in the calling thread's queue.
inline void dropMessages() {
    while (!platform::core::WorkerThread::readMessage(false).isNull()) {
    }
}

inline void resetGameStatics() {
    Main::boot();
    Main::stage = nullptr;
    Main::window = nullptr;
    Util::window = nullptr;
    Util::boot();
    scenes::OptionsMenu::zoomLevel = 0;
    scenes::OptionsMenu::i = nullptr;
    Scenes::global = nullptr;
    SaveManager::so = nullptr;
    SaveManager::roomEntered = false;
    scenes::GameScene::i = nullptr;
    NativePreloader::instance = nullptr;
    NativePreloader::makeBootList = nullptr;
    platform::engine::EngineInput::reset();
    platform::engine::EngineGlobals::reset();
}

/// A Main on a 768 x 480 stage with a FakeWindow, in a scratch working directory, with the
/// console trace output captured in `console`. A preloader that begins runs an empty boot list
/// unless the test puts its own.
class MainFixture : public ::testing::Test {
public:
    void SetUp() override {
        scratch = std::make_unique<ScratchDirectory>("main");
        resetGameStatics();
        dropMessages();
        NativePreloader::makeBootList = [] { return std::vector<BootInfo>{}; };
        ::unsetenv("PELLMOOR_CRASH_HOST");
        window = FakeWindow();
        stage.setSize(768, 480);
        stage.setFullScreen(false);
        window.stage = &stage;
        Main::stage = &stage;
        Main::window = &window;
        Util::window = &window;
        console.clear();
        platform::core::TraceLog::setOutput([this](const platform::core::Value& v, const platform::core::TracePosition*) {
            std::lock_guard lock(consoleLock);
            console.push_back(v.toText());
        });
        commandLine({});
    }
    void TearDown() override {
        main.reset();
        NativePreloader::waitForBootWorker();
        platform::app::MainThread::drain();
        dropMessages();
        // The frame's draw list points at the textures of this test's scenes, which are gone.
        platform::engine::DrawList::current().clear();
        platform::core::TraceLog::setOutput({});
        platform::core::LocalDateTime::setClock({});
        resetGameStatics();
        scratch.reset();
    }

    static void commandLine(const std::vector<std::string>& args) {
        std::vector<const char*> argv{"pellmoor"};
        for (const auto& a : args) argv.push_back(a.c_str());
        platform::display::SystemServices::setCommandLine(static_cast<int>(argv.size()), argv.data());
    }

    /// Makes the main object; attached to the stage (first resize, init) unless told otherwise.
    Main& make(bool attach = true) {
        main = std::make_shared<Main>();
        if (attach) main->addedToStage();
        return *main;
    }

    std::vector<std::string> consoleLines() {
        std::lock_guard lock(consoleLock);
        return console;
    }

    std::unique_ptr<ScratchDirectory> scratch;
    platform::display::DisplayStage stage{768, 480, 60, 0};
    FakeWindow window;
    std::shared_ptr<Main> main;
    std::mutex consoleLock;
    std::vector<std::string> console;
};

}  // namespace main_test
