#pragma once
// The main object of the game: the engine object, made once at start-up (as a DocumentClass) and
// kept until the process ends. It lays the 256 x 160 logical screen out in the window with a
// whole-number zoom, makes the preloader the first scene and drives every frame; it keeps the
// trace log of the run, gives the crash reporter its data, and offers the deferred-call queues
// next, nextOnce and nextDelay.
//
// The frame (update), once the boot is done, in this order: the GUI controller is cleared when a
// scene switch is pending; the callbacks queued for this frame run; the frame-counted callbacks
// are counted down and those reaching zero run; Alt+Enter or Ctrl+Enter toggles full screen on
// the release of Enter; the audio pump; the engine update; the GUI controller's step. During the
// boot only the engine update runs.
//
// Threads: everything runs on the main thread, except that the boot worker traces and queues
// callbacks with next and nextOnce; both are locked. setZoomLevel, zoomLevelChanged and resize
// called from another thread are handed to the main thread (MainThread::post) and run at the
// start of its next frame.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Callback.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/NamedEvent.hpp"
#include "platform/display/Rect.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/formats/GifReader.hpp"

namespace platform::app {
class CrashReporter;
class WindowControl;
}
namespace platform::display {
class DisplayStage;
class LocalStore;
}
namespace gui {
class GuiController;
}

class Main : public platform::engine::EngineCore {
    PM_CLASS(Main)
public:
    using Callback = platform::core::Callback<>;
    using Frames = std::vector<platform::formats::GifReader::Frame>;

    static constexpr int WIDTH = 256;
    static constexpr int HEIGHT = 160;
    static constexpr std::uint32_t SCREEN_COLOR = 0xFF0D415F;
    static constexpr const char* CRASH_ALERT_MESSAGE =
        "Something really bad hapenned that caused game to crash, error report was sent but please inform "
        "developers about it.";
    static constexpr const char* CRASH_ALERT_TITLE = "Something bad happened";
    static constexpr const char* CRASH_REPORT_ENDPOINT = "/crashreport/index.php";

    /// Builds the program arguments, installs the trace log, creates the crash reporter and
    /// starts the engine part (256 x 160, 60 frames per second, variable step).
    Main();
    /// Gives the trace output back and closes the log file (the game never ends the main object
    /// before the process ends; tests do).
    ~Main() override;

    /// The engine's attachment to the stage: the stage takes the engine's frame rate, the first
    /// resize, the stage's "resize" events call resize, init, and from then on the stage's
    /// "enterFrame" events run onEnterFrame.
    void addedToStage();

    /// Once, from the engine's attachment: the preloader becomes the first scene.
    void init() override;
    /// The game update of one frame (see the header comment).
    void update() override;
    /// Lays the logical screen out in the stage's current size: the largest whole-number zoom
    /// that fits (at least 1), or OptionsMenu::zoomLevel when set; the picture centred, rounding
    /// half up; the backdrop refitted once the boot is done; the settings screen's zoom button
    /// refreshed when it exists.
    void resize() override;
    /// The stage's frame handler: the stage colour fills the window around the picture, then
    /// the engine's frame.
    void onEnterFrame() override;

    /// Sets the window to the zoom level (0: nothing). In full screen the picture is laid out
    /// again; otherwise the window is resized to 256 x level by 160 x level (never larger than
    /// its display holds) keeping its centre, and moved as little as needed to stay on the
    /// display (see placedWindow).
    void setZoomLevel(int level);
    void zoomLevelChanged() { resize(); }

    /// The trace output installed by the constructor: passes the trace on to the console
    /// output, keeps its line in the in-memory log and, with "-log", writes it to the log file.
    void logTrace(const platform::core::Value& value, const platform::core::TracePosition* position);
    /// The crash reporter's hook: attaches "log.txt", "data.sav" and "screenshot.png", flushes the
    /// log file and tells the player.
    void feedCrashData(platform::app::CrashReporter& reporter);
    /// Every log line of the run so far, each followed by CR LF.
    std::string logText() const;
    platform::app::CrashReporter* crashReporter() const { return crashReporter_.get(); }

    // The private state by name: `log` (the log text), `consoleTrace` (the console output as a
    // function of a message), `logFile` (a log file is open), and the statics `promises` and
    // `framePromises` (the queued calls as function values, the delayed ones with their frame)
    // and `gifs` (the decoded GIF assets by id, as arrays of frame pictures).
    platform::core::Value get_consoleTrace() const;
    bool get_logFile() const { return logFile_ != nullptr; }
    static platform::core::Value get_promises();
    static platform::core::Value get_framePromises();
    static platform::core::Value get_gifs();
    static platform::core::Value gifFrames(const Frames& frames);

    /// The largest whole-number zoom at which the logical screen fits an area, at least 1.
    static int fittingZoom(double width, double height);
    /// The largest zoom the program window's display holds: the usable area for a window, the
    /// whole display in full screen; 0 without a window.
    static int displayZoom();
    /// Where a window at `window` goes when it takes the size `width` x `height`: its centre
    /// kept (rounding half up), then moved as little as needed to lie inside `area`; a window
    /// larger than the area has its top-left corner at the area's.
    static platform::display::Rect placedWindow(const platform::display::Rect& window, int width, int height,
                                                const platform::display::Rect& area);

    /// Queues fn for the next game update; the same fn queued twice runs twice.
    static void next(Callback fn);
    /// Queues fn for the next game update unless an equal callback is already queued.
    static void nextOnce(Callback fn);
    /// Queues fn to run in the `frames`-th frame-counted step from now; a count of 0 or less
    /// counts as 1 (it runs at the next count-down).
    static void nextDelay(Callback fn, int frames);
    /// The frames of a GIF asset, decoded once.
    static std::shared_ptr<const Frames> gif(const std::string& id);
    /// The local store "qT51mWe7R-k4" at "/".
    static std::shared_ptr<platform::display::LocalStore> getSO();
    /// Flushes the log file of the main object (nothing when none is open).
    static void flushLog();
    /// The statics at their initial values (the class's set-up at program start).
    static void boot();

    /// The main object; set by init.
    static inline Main* instance = nullptr;
    /// The global configuration, set by the boot step "Global config".
    static inline platform::core::Value globalConfig;
    /// The program arguments: the command line, then the lines of "args.txt".
    static inline std::vector<std::string> args;

    /// The stage and the program window the main object lays itself out in; set by the
    /// application entry before the main object is made (tests set their own).
    static inline platform::display::DisplayStage* stage = nullptr;
    static inline platform::app::WindowControl* window = nullptr;

    /// The GUI controller; set by the boot step "Gui".
    std::shared_ptr<gui::GuiController> gui;
    /// Set by the end of the boot: switches update to the full game frame.
    bool bootReady = false;
    /// "-log" was given: trace lines also go to a log file under "logs/".
    bool logToFile = false;

private:
    struct DelayedCall {
        Callback fn;
        int frame;
    };

    static void readArguments();
    void installLogger();
    void uninstallLogger();
    void writeToLogFile(const std::string& line);
    void runQueuedCalls();
    void runDelayedCalls();
    /// Off the main thread: hands the call to the main thread and answers true.
    bool handedToMainThread(std::function<void(Main&)> call);
    void toggleFullscreen();
    std::vector<std::uint8_t> saveData() const;
    std::vector<std::uint32_t> screenshotPixels(int width, int height);

    static inline std::mutex queueLock_;
    static inline std::vector<Callback> promises_;
    static inline std::vector<DelayedCall> framePromises_;
    static inline std::map<std::string, std::shared_ptr<const Frames>> gifs_;

    mutable std::mutex logLock_;
    std::string log_;
    platform::core::TraceLog::Output consoleTrace_;
    std::FILE* logFile_ = nullptr;
    std::unique_ptr<platform::app::CrashReporter> crashReporter_;
    platform::core::Callback<platform::display::NamedEvent&> stageResize_;
    platform::core::Callback<platform::display::NamedEvent&> stageEnterFrame_;
    platform::display::DisplayStage* listeningStage_ = nullptr;   // the stage whose events reach us
};
