/*
 * Drives the game's main engine object: it reads the program arguments, sends every trace line
 * through its own log, lays the fixed logical screen out in the window and runs each frame. Once
 * the boot is done, update empties the queue filled by next and nextOnce, then counts down the
 * calls queued by nextDelay, and only then runs the engine's own update. The queues and the GIF
 * cache are statics guarded by queueLock_, and the log text and file are guarded by logLock_,
 * because the boot worker traces and queues from its own thread. Calls that move or size the
 * window are posted to the main thread when they are made elsewhere. The crash reporter made in
 * the constructor pulls the log, the save data and a screenshot through feedCrashData.
 */
#include "game/Main.hpp"
#include "game/CrashAlert.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/NativePreloader.hpp"
#include "game/Util.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/LocalDateTime.hpp"
#include "platform/core/MemoryControl.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/DisplayStage.hpp"
#include "platform/display/LocalStore.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/formats/PngWriter.hpp"

using platform::app::MainThread;
using platform::core::Arguments;
using platform::core::FileAccess;
using platform::core::TracePosition;
using platform::core::TraceLog;
using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::EngineInput;

namespace {

/// When the screen changes, the screen that comes sees nothing of a press that began under the
/// one that goes (held, or let go in this frame); a press that begins in this very frame is its own.
void takeEarlierPresses() {
    using platform::engine::KeyCodes;
    // A press counts as begun earlier when the input is held or released this frame but was not
    // pressed this frame. For example, held true, released false and pressedNow false gives true,
    // while an input pressed this frame gives false whatever the other two say.
    const auto began = [](bool held, bool released, bool pressedNow) { return (held || released) && !pressedNow; };
    // The bound is inclusive, so maxCode itself is swept too.
    for (int key = 0; key <= KeyCodes::maxCode; ++key)
        if (began(EngineInput::check(key), EngineInput::released(key), EngineInput::pressed(key))) EngineInput::take(key);
    for (int button = 0; button < 3; ++button)
        if (began(EngineInput::mouseCheck(button), EngineInput::mouseReleased(button), EngineInput::mousePressed(button)))
            EngineInput::takeMouse(button);
    // Only the first joystick is swept.
    auto& pad = EngineInput::joystick(0);
    for (int button = 0; button < platform::engine::EngineJoystick::maxButtons; ++button)
        if (began(pad.check(button), pad.released(button), pad.pressed(button))) pad.take(button);
}

// Turns a script value into a queueable callback. A value that is not a function throws an Error
// showing its text. The wrapper is given the function's own key, which get_promises later hands
// back with each queued call.
Main::Callback callbackOf(const Value& v) {
    auto f = platform::core::ValueConvert<std::shared_ptr<platform::core::Function>>::from(v);
    if (!f) throw platform::core::Error("Main: a callback must be a function, not " + v.toText());
    return Main::Callback::withKey([f] { f->call({}); }, f->key());
}

// Zero-pads a number to two digits for the log file name; for example, 7 becomes "07".
std::string two(int v) { return platform::core::TextTools::lpad(std::to_string(v), 2, '0'); }

// Key codes tested in update for the full-screen shortcut: Enter, Ctrl and Alt.
constexpr int kEnter = 13;
constexpr int kCtrl = 17;
constexpr int kAlt = 18;

}  // namespace

// Exposes members to scripts by name. log, consoleTrace and logFile are read through getters, and
// globalConfig has both a getter and a setter.
PM_REGISTER_CLASS(Main, "Main", platform::engine::EngineCore) {
    using T = Main;
    c.field("gui", &T::gui);
    c.field("bootReady", &T::bootReady);
    c.field("logToFile", &T::logToFile);
    c.property("log", &T::logText);
    c.property("consoleTrace", &T::get_consoleTrace);
    c.property("logFile", &T::get_logFile);
    c.method("logTrace", [](T& self, const Arguments& a) {
        // Calls from scripts pass no source position.
        self.logTrace(a[0], nullptr);
        return Value();
    });
    c.method("feedCrashData", [](T& self, const Arguments&) {
        // Does nothing when the crash reporter was never created.
        if (self.crashReporter()) self.feedCrashData(*self.crashReporter());
        return Value();
    });
    c.staticField("promises", [] { return Main::get_promises(); });
    c.staticField("framePromises", [] { return Main::get_framePromises(); });
    c.staticField("gifs", [] { return Main::get_gifs(); });
    c.method("init", &T::init);
    c.method("update", &T::update);
    c.method("resize", &T::resize);
    c.method("onEnterFrame", &T::onEnterFrame);
    c.method("setZoomLevel", &T::setZoomLevel);
    c.method("zoomLevelChanged", &T::zoomLevelChanged);
    c.method("logText", &T::logText);
    c.staticField("instance", []() -> Value {
        // Gives a null value while no instance is set, that is, before init or after the object is
        // destroyed.
        return Main::instance ? Value(Main::instance->shared_from_this()) : Value();
    });
    c.staticField(
        "globalConfig", [] { return Main::globalConfig; }, [](const Value& v) { Main::globalConfig = v; });
    c.staticList("args", &Main::args);
    c.staticMethod("next", [](const Arguments& a) {
        // next, nextOnce and nextDelay all convert their first argument with callbackOf, so a
        // non-function throws before anything is queued.
        Main::next(callbackOf(a[0]));
        return Value();
    });
    c.staticMethod("nextOnce", [](const Arguments& a) {
        Main::nextOnce(callbackOf(a[0]));
        return Value();
    });
    c.staticMethod("nextDelay", [](const Arguments& a) {
        Main::nextDelay(callbackOf(a[0]), a.get<int>(1));
        return Value();
    });
    c.staticMethod("gif", [](const Arguments& a) {
        // Decodes the asset on first use through gif, and returns new picture objects made from
        // its cached frames.
        return Main::gifFrames(*Main::gif(a.get<std::string>(0)));
    });
    c.staticMethod("getSO", [](const Arguments&) { return Value(Main::getSO()); });
    c.staticMethod("flushLog", [](const Arguments&) {
        Main::flushLog();
        return Value();
    });
}

// ---------------------------------------------------------------------------------------------
// Construction

Main::Main() : EngineCore(WIDTH, HEIGHT, 60.0, false) {
    PM_TRACE("Display framework started: collecting memory on the main thread first");
    PM_TRACE(
        "I seriously have NO IDEA why calling Gc on another thread causes game to crash, but if I call Gc on that "
        "thread first - it does not");
    // Memory is collected three times here on the main thread, before the preloader starts any
    // worker thread.
    platform::core::MemoryControl::collect(true);
    platform::core::MemoryControl::collect(false);
    platform::core::MemoryControl::collect(true);

    // Arguments must be read before installLogger, which looks for "-log" among them.
    readArguments();
    installLogger();
    // Only the crash reporter's set-up is guarded. If it throws, the constructor never completes,
    // so the trace output is handed back first.
    try {
        PM_TRACE("Display framework ready");
        PM_TRACE("Starting the crash reporter");
        crashReporter_ = std::make_unique<platform::app::CrashReporter>("Pellmoor");
        crashReporter_->setEndpoint(CRASH_REPORT_ENDPOINT);
        // The hook captures this. The destructor resets the reporter before anything else is torn
        // down, so the hook cannot run on a dead object.
        crashReporter_->setCustomDataHook([this](platform::app::CrashReporter& r) { feedCrashData(r); });
        PM_TRACE("Starting the engine");
    } catch (...) {
        // The object will not exist: the trace output must not point to it.
        uninstallLogger();
        throw;
    }
    // The listeners are kept as members so the destructor can remove the very callbacks that
    // addedToStage added.
    stageResize_ = platform::core::Callback<platform::display::NamedEvent&>(
        [this](platform::display::NamedEvent&) { resize(); });
    stageEnterFrame_ = platform::core::Callback<platform::display::NamedEvent&>(
        [this](platform::display::NamedEvent&) { onEnterFrame(); });
}

Main::~Main() {
    // The boot worker traces into this object's log: it must have ended first.
    NativePreloader::waitForBootWorker();
    // Only the stage recorded by addedToStage had listeners added, so only that stage is unhooked.
    if (listeningStage_) {
        listeningStage_->removeEventListener(platform::display::DisplayStage::RESIZE, stageResize_);
        listeningStage_->removeEventListener(platform::display::DisplayStage::ENTER_FRAME, stageEnterFrame_);
    }
    // The reporter goes before the logger because its hook reads the log.
    crashReporter_.reset();
    uninstallLogger();
    // instance is cleared only while it still points here, so a newer Main set by its own init is
    // kept.
    if (instance == this) instance = nullptr;
}

void Main::uninstallLogger() {
    // Puts back the output captured in installLogger. The file is then closed under the log lock,
    // which logTrace also holds while it writes.
    TraceLog::setOutput(consoleTrace_);
    std::lock_guard lock(logLock_);
    if (logFile_) std::fclose(logFile_);
    logFile_ = nullptr;
}

void Main::readArguments() {
    // The command line comes first, and the lines of args.txt are appended after it.
    args = platform::display::SystemServices::arguments();
    if (!FileAccess::exists("args.txt")) return;
    // Lines split at "\n" only; trimming every argument then removes the "\r" of CR LF lines.
    for (std::string& line : platform::core::TextTools::split(FileAccess::readText("args.txt"), "\n")) {
        args.push_back(std::move(line));
    }
    for (std::string& a : args) a = platform::core::TextTools::trim(a);
}

void Main::installLogger() {
    // Only an exact "-log" turns on file logging. It matches after trimming, since readArguments
    // has already trimmed every argument.
    logToFile = std::find(args.begin(), args.end(), "-log") != args.end();
    {
        std::lock_guard lock(logLock_);
        log_.clear();
    }
    // This trace is emitted before the custom output is installed below, so it reaches only the
    // previous output and not the in-memory log.
    PM_TRACE("Custom logger: Enabled");
    // The previous output is kept because logTrace forwards to it and uninstallLogger restores it.
    consoleTrace_ = TraceLog::output();
    TraceLog::setOutput([this](const Value& value, const TracePosition* position) { logTrace(value, position); });
}

void Main::addedToStage() {
    // Order matters here. The frame rate and the resize listener are set before attach, but the
    // enterFrame listener is added only after attach returns. Frames therefore reach onEnterFrame
    // only once the engine is attached.
    listeningStage_ = stage;
    if (listeningStage_) {
        listeningStage_->frameRate = frameRate;
        listeningStage_->addEventListener(platform::display::DisplayStage::RESIZE, stageResize_);
    }
    attach();
    if (listeningStage_) listeningStage_->addEventListener(platform::display::DisplayStage::ENTER_FRAME, stageEnterFrame_);
}

void Main::init() {
    PM_TRACE("Engine initialized");
    // instance is set here, not in the constructor.
    instance = this;
    if (stage) stage->frameRate = 60;
    EngineGlobals::screen().color = SCREEN_COLOR;
    PM_TRACE("Booting game resources");
    // Until the boot sets bootReady, update runs only the engine update.
    bootReady = false;
    set_scene(std::make_shared<NativePreloader>());
}

// ---------------------------------------------------------------------------------------------
// The frame

void Main::onEnterFrame() {
    // Keeps the stage colour's low 24 bits and makes it fully opaque; for example, 0x00123456
    // becomes 0xFF123456.
    if (listeningStage_) stageColor = 0xFF000000u | (listeningStage_->color & 0xFFFFFFu);
    EngineCore::onEnterFrame();
}

void Main::update() {
    if (!bootReady) {
        EngineCore::update();
        return;
    }
    // The GUI is cleared only for a switch to a different scene, and this happens before the
    // queued calls run.
    if (hasPendingScene() && pendingScene() != get_scene() && gui) gui->clear();
    runQueuedCalls();
    runDelayedCalls();
    // Fires in the frame where Enter is released while Ctrl or Alt is still held.
    if (EngineInput::released(kEnter) && (EngineInput::check(kCtrl) || EngineInput::check(kAlt))) toggleFullscreen();
    utils::SoundUtil::update();
    // The pending scene is checked again because the callbacks above may have changed it.
    if (hasPendingScene() && pendingScene() != get_scene()) takeEarlierPresses();
    EngineCore::update();
    if (gui) gui->update();
}

void Main::runQueuedCalls() {
    // The whole queue is swapped out under the lock and run outside it. A callback can therefore
    // call next without deadlock, and whatever it queues waits for the next frame.
    std::vector<Callback> taken;
    {
        std::lock_guard lock(queueLock_);
        taken.swap(promises_);
    }
    for (const Callback& fn : taken) fn();
}

void Main::runDelayedCalls() {
    // The length is read anew at every step, so records added by a callback are visited in the
    // same walk; a record that reaches 0 is taken out and the next one moves into its place.
    std::size_t i = 0;
    for (;;) {
        Callback due;
        {
            std::lock_guard lock(queueLock_);
            if (i >= framePromises_.size()) break;
            DelayedCall& record = framePromises_[i];
            // The count is decremented before the test. A record made with 1 frame runs in the
            // first walk after it was queued, and one made with 3 runs in the third walk.
            if (--record.frame != 0) {
                ++i;
                continue;
            }
            // The callback is moved out and its record erased while the lock is held. It is called
            // only after the lock is released, so it may queue more calls.
            due = std::move(record.fn);
            framePromises_.erase(framePromises_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        due();
    }
}

void Main::next(Callback fn) {
    std::lock_guard lock(queueLock_);
    promises_.push_back(std::move(fn));
}

void Main::nextOnce(Callback fn) {
    std::lock_guard lock(queueLock_);
    // The duplicate test looks only at the per-frame queue. Calls waiting in framePromises_ are
    // not compared.
    if (std::find(promises_.begin(), promises_.end(), fn) != promises_.end()) return;
    promises_.push_back(std::move(fn));
}

void Main::nextDelay(Callback fn, int frames) {
    std::lock_guard lock(queueLock_);
    framePromises_.push_back(DelayedCall{std::move(fn), std::max(frames, 1)});
}

void Main::toggleFullscreen() {
    // Without a program window the shortcut does nothing.
    if (!window) return;
    Util::setFullscreen(!window->fullscreen());
    // Written with the next save of the record, or when the program ends.
    scenes::SettingsRecord::changed();
}

// ---------------------------------------------------------------------------------------------
// Window layout

bool Main::handedToMainThread(std::function<void(Main&)> call) {
    // On the main thread the caller goes on itself and gets false. Otherwise the call is posted
    // holding only a weak reference, so it is dropped if the object is gone by the time the main
    // thread runs it.
    if (MainThread::isCurrent()) return false;
    std::weak_ptr<platform::core::Object> self = weak_from_this();
    MainThread::post([self, call = std::move(call)] {
        if (auto alive = std::static_pointer_cast<Main>(self.lock())) call(*alive);
    });
    return true;
}

void Main::resize() {
    if (handedToMainThread([](Main& m) { m.resize(); })) return;
    if (!stage) return;
    const int W = stage->stageWidth();
    const int H = stage->stageHeight();
    EngineGlobals::windowWidth = W;
    EngineGlobals::windowHeight = H;
    // The largest whole zoom that fits. For example, a 1280 x 720 stage gives min(5, 4.5), floored
    // to 4.
    int zoom = static_cast<int>(std::floor(std::min(static_cast<double>(W) / WIDTH, static_cast<double>(H) / HEIGHT)));
    // A zoom chosen in the options menu wins even when it does not fit. Otherwise a fit below 2
    // becomes 1; this includes 0 for a stage smaller than 256 x 160.
    if (scenes::OptionsMenu::zoomLevel != 0) {
        zoom = scenes::OptionsMenu::zoomLevel;
    } else if (zoom < 2) {
        zoom = 1;
    }
    platform::engine::EngineScreen& screen = EngineGlobals::screen();
    screen.scaleX = zoom;
    screen.scaleY = zoom;
    // Centring rounds half up. For example, W 1281 at zoom 4 gives (1281 - 1024) * 0.5 + 0.5 =
    // 129, so x is 129.
    x = std::floor((W - WIDTH * zoom) * 0.5 + 0.5);
    y = std::floor((H - HEIGHT * zoom) * 0.5 + 0.5);
    // The engine buffer takes only the zoomed picture's size. The margins show the stage colour
    // set in onEnterFrame.
    EngineGlobals::resize(WIDTH * zoom, HEIGHT * zoom);
    if (bootReady && Scenes::global) Scenes::global->updateBackgroundSize();
    if (scenes::OptionsMenu::i) scenes::OptionsMenu::i->updateZoom();
}

void Main::setZoomLevel(int level) {
    if (handedToMainThread([level](Main& m) { m.setZoomLevel(level); })) return;
    // Level 0 means no change, and without a window there is nothing to size.
    if (level == 0 || !window) return;
    if (window->fullscreen()) {
        // In full screen the window keeps its size and the picture is laid out again instead.
        resize();
        return;
    }
    const platform::display::Rect area = window->usableBounds();
    // The level is capped at what the usable area holds; for example, level 6 on a 1280 x 720 area
    // becomes 4.
    level = std::min(level, fittingZoom(area.width, area.height));
    const platform::display::Rect from{static_cast<double>(window->x()), static_cast<double>(window->y()),
                                       static_cast<double>(window->width()), static_cast<double>(window->height())};
    const platform::display::Rect to = placedWindow(from, WIDTH * level, HEIGHT * level, area);
    window->move(static_cast<int>(to.x), static_cast<int>(to.y));
    window->resize(WIDTH * level, HEIGHT * level);
}

int Main::fittingZoom(double width, double height) {
    // For example, 600 x 300 gives min(2.34, 1.875), floored to 1. An area narrower than 256 gives
    // 0, which is raised to 1.
    const double zoom = std::floor(std::min(width / WIDTH, height / HEIGHT));
    return zoom >= 1 ? static_cast<int>(zoom) : 1;
}

int Main::displayZoom() {
    if (!window) return 0;
    // In full screen the whole display counts; for a window, only the usable part counts.
    const platform::display::Rect area = window->fullscreen() ? window->displayBounds() : window->usableBounds();
    return fittingZoom(area.width, area.height);
}

platform::display::Rect Main::placedWindow(const platform::display::Rect& window, int width, int height,
                                           const platform::display::Rect& area) {
    // Keeps the centre. For example, a 512-wide window at x 100 growing to 768 gets 100 +
    // floor(-128 + 0.5) = -28 before clamping.
    double x = window.x + std::floor((window.width - width) * 0.5 + 0.5);
    double y = window.y + std::floor((window.height - height) * 0.5 + 0.5);
    // min is taken first and max last. When the window is wider than the area, max wins and the
    // window starts at area.x.
    x = std::max(std::min(x, area.x + area.width - width), area.x);
    y = std::max(std::min(y, area.y + area.height - height), area.y);
    return {x, y, static_cast<double>(width), static_cast<double>(height)};
}

// ---------------------------------------------------------------------------------------------
// Trace log

void Main::logTrace(const Value& value, const TracePosition* position) {
    // The console output is called outside the lock. The formatted line is then stored with CR LF
    // and, with -log, written to the file, both under the log lock.
    if (consoleTrace_) consoleTrace_(value, position);
    const std::string line = TraceLog::formatLine(value, position);
    std::lock_guard lock(logLock_);
    log_ += line;
    log_ += "\r\n";
    if (logToFile) writeToLogFile(line);
}

void Main::writeToLogFile(const std::string& line) {
    // The file is opened lazily on the first line written. Its name is the local time of that
    // moment, as year-month-day_hours-minutes-seconds with two-digit fields after the year.
    if (!logFile_) {
        if (!FileAccess::exists("logs")) FileAccess::createDirectory("logs");
        const auto t = platform::core::LocalDateTime::now();
        const std::string name = "logs/" + std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + "_" +
                                 two(t.hours) + "-" + two(t.minutes) + "-" + two(t.seconds) + ".log";
        // Binary mode writes the CR LF built below byte for byte.
        logFile_ = std::fopen(name.c_str(), "wb");
        if (!logFile_) throw platform::core::Error("Could not open the log file \"" + name + "\"");
    }
    // The file keeps CR LF line ends, also for line breaks inside a message.
    std::string text;
    text.reserve(line.size() + 2);
    for (char ch : line) {
        if (ch == '\n') text += '\r';
        text += ch;
    }
    text += "\r\n";
    // There is no flush here; flushLog and feedCrashData do the flushing.
    std::fwrite(text.data(), 1, text.size(), logFile_);
}

std::string Main::logText() const {
    std::lock_guard lock(logLock_);
    return log_;
}

Value Main::get_consoleTrace() const {
    // The output is captured by value, so the returned function keeps calling this output even if
    // the trace output changes later. Only the first argument is passed on.
    const platform::core::TraceLog::Output console = consoleTrace_;
    if (!console) return Value();
    auto call = [console](std::span<const Value> args) {
        console(args.empty() ? Value() : args[0], nullptr);
        return Value();
    };
    // Every read makes a new function with a unique key.
    return Value(std::make_shared<platform::core::Function>(call, platform::core::CallbackKey::unique(), "consoleTrace"));
}

// Returns a snapshot. Calling its functions runs the callbacks but does not remove them from the
// queue.
Value Main::get_promises() {
    std::lock_guard lock(queueLock_);
    Value list = Value::array();
    for (const Callback& fn : promises_)
        list.push(Value(std::make_shared<platform::core::Function>(
            [fn](std::span<const Value>) {
                fn();
                return Value();
            },
            fn.key())));
    return list;
}

Value Main::get_framePromises() {
    std::lock_guard lock(queueLock_);
    Value list = Value::array();
    for (const DelayedCall& call : framePromises_) {
        const Callback fn = call.fn;
        auto body = [fn](std::span<const Value>) {
            fn();
            return Value();
        };
        // frame is the remaining count, which runDelayedCalls decrements on each walk.
        list.push(Value::object({{"fn", Value(std::make_shared<platform::core::Function>(body, fn.key()))},
                                 {"frame", Value(call.frame)}}));
    }
    return list;
}

Value Main::get_gifs() {
    // queueLock_ also guards gifs_, so every cached asset is converted while it is held.
    std::lock_guard lock(queueLock_);
    Value map = Value::object();
    for (const auto& [id, frames] : gifs_) map.set(id, gifFrames(*frames));
    return map;
}

Value Main::gifFrames(const Frames& frames) {
    std::vector<Value> pictures;
    for (const auto& f : frames)
        pictures.push_back(
            Value(std::make_shared<platform::display::PixelImage>(f.width, f.height, f.drawnCopy().pixels)));
    return Value::array(std::move(pictures));
}

void Main::flushLog() {
    // Static, so it reaches the log file through instance. Before init or after destruction it
    // does nothing.
    if (!instance) return;
    std::lock_guard lock(instance->logLock_);
    if (instance->logFile_) std::fflush(instance->logFile_);
}

// ---------------------------------------------------------------------------------------------
// Crash report data

void Main::feedCrashData(platform::app::CrashReporter& reporter) {
    // logText takes logLock_ itself, so the flush below takes the lock separately.
    reporter.addFile("log.txt", logText());
    {
        std::lock_guard lock(logLock_);
        if (logFile_) std::fflush(logFile_);
    }
    // Attaches the live save data when the store is open; otherwise the file on disk, or else
    // nothing (see saveData).
    reporter.addFile("data.sav", saveData());
    // The screenshot is always taken at the logical size, not the zoomed size.
    const std::vector<std::uint32_t> pixels = screenshotPixels(WIDTH, HEIGHT);
    reporter.addFile("screenshot.png", platform::formats::PngWriter::encode(WIDTH, HEIGHT, pixels));

    // The error's first line goes beneath the fixed text, so a player can tell which file is wrong.
    const std::string message = CrashAlert::text(reporter.errorMessage());
    bool shown = false;
    // Falls back to standard error when there is no window, when this is not the main thread, or
    // when alert reports that nothing was shown.
    if (window && MainThread::isCurrent()) {
        // The message box grows with its longest line and is centred over the window, so a box
        // wider than the window (or the display) can run off the display: the lines are broken to
        // fit the narrower of the two.
        int width = 0;
        // If the display bounds cannot be read, width stays 0 and only the window width is used.
        try {
            width = static_cast<int>(window->displayBounds().width);
        } catch (const std::exception&) {
        }
        // The window width is used when it is positive and the display width is unknown or larger.
        // For example, a 1920-wide display and a 1024-wide window give 1024.
        if (window->width() > 0 && (width <= 0 || window->width() < width)) width = window->width();
        // With neither width known, the message is shown unwrapped.
        const std::string fitted = width > 0 ? CrashAlert::wrap(message, CrashAlert::columnsFor(width)) : message;
        shown = window->alert(fitted, CRASH_ALERT_TITLE);
    }
    if (!shown) std::fprintf(stderr, "%s: %s\n", CRASH_ALERT_TITLE, message.c_str());
}

std::vector<std::uint8_t> Main::saveData() const {
    if (SaveManager::so) return SaveManager::so->getData();
    // Before the save store is open: the save file as it is on disk, if there is one.
    const std::string file = platform::display::SystemServices::applicationDirectory() + "/data.sav";
    try {
        // A failed read yields empty data instead of throwing, so the crash report is still built.
        if (FileAccess::exists(file)) return FileAccess::readBytes(file);
    } catch (const std::exception&) {
    }
    return {};
}

std::vector<std::uint32_t> Main::screenshotPixels(int width, int height) {
    // Off the main thread no OpenGL call may be made: the picture is black then.
    if (!MainThread::isCurrent())
        return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF000000u);
    return Util::takeScreenshotPixels(width, height);
}

// ---------------------------------------------------------------------------------------------
// Statics

std::shared_ptr<const Main::Frames> Main::gif(const std::string& id) {
    {
        std::lock_guard lock(queueLock_);
        // The cache is checked under the lock, the asset is decoded outside it, and the result is
        // then stored. emplace keeps an entry another thread added in the meantime and returns
        // that entry.
        if (auto it = gifs_.find(id); it != gifs_.end()) return it->second;
    }
    std::shared_ptr<const Frames> frames;
    try {
        frames = std::make_shared<const Frames>(
            platform::formats::GifReader::parseBytes(platform::display::AssetAccess::instance().getBytes(id)));
    } catch (const platform::core::Error& e) {
        // The decoder's errors do not know the file: name it.
        if (!e.text().starts_with("Asset not found")) throw platform::core::Error("GIF picture \"" + id + "\": " + e.text());
        throw;
    }
    std::lock_guard lock(queueLock_);
    return gifs_.emplace(id, std::move(frames)).first->second;
}

std::shared_ptr<platform::display::LocalStore> Main::getSO() {
    // A new store object is made on every call.
    return std::make_shared<platform::display::LocalStore>("qT51mWe7R-k4", "/");
}

void Main::boot() {
    // Resets the statics, clearing the queues and the cache under the lock. The object instance
    // pointed to is left as it is.
    instance = nullptr;
    globalConfig = Value();
    args.clear();
    std::lock_guard lock(queueLock_);
    promises_.clear();
    framePromises_.clear();
    gifs_.clear();
}
