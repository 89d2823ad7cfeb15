#pragma once
// The first scene of the engine. When it begins it starts the boot worker, a second thread that
// runs the boot list (Boot::bootList) step by step, each step followed by a full collection and
// a memory report (and one report before the first step). The worker talks to the main thread
// only through the main thread's message queue:
//   - a text: the name of a step as the step starts, or a text sent by setSubstate;
//   - a progress record: an anonymous object with the Int fields "total", "current" (steps
//     finished), "subCurr" and "subTotal" (progress inside the running step, 0 and 0 for none).
// The scene reads at most one message per frame. It shows its pictures when the step "Fonts" is
// announced (the atlas of "Graphics" is loaded by then) and its label when "Global config" is
// announced (the fonts are registered by then). The bar grows one pixel per frame towards the
// latest target taken; the label shows the queued texts one by one, each time the bar has
// caught up. In the frame in which the bar is exactly BAR_WIDTH pixels wide, start ends the boot.
//
// An error of a step (or of the loop) is caught on the worker and handed to the crash reporter
// (CrashReporter::uncaughtError, which passes it to the main thread); the loop stops there, no
// message follows, and the game never starts.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/BootInfo.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/SizedGraphic.hpp"
#include "platform/core/Value.hpp"
#include "platform/core/WorkerThread.hpp"
#include "platform/engine/EngineScene.hpp"

namespace render {
class ExtStamp;
}

class NativePreloader : public platform::engine::EngineScene {
    PM_CLASS(NativePreloader)
public:
    /// The bar's full width and its place on the logical screen.
    static constexpr int BAR_WIDTH = 223;
    static constexpr int BAR_X = 17;
    static constexpr int BAR_Y = 56;
    /// The stage colour behind the preloader's screen.
    static constexpr std::uint32_t STAGE_COLOR = 0x102130;

    /// Traces "Preloader: Waiting for controls".
    NativePreloader();

    /// Sets the stage colour, remembers the main thread and starts the boot worker.
    void begin() override;
    /// Reads one message and advances the screen (see the header comment).
    void update() override;

    /// The boot worker's loop: the boot list inside the error guard.
    void bootLoop();
    /// Main thread: traces "Resource loading: Done", then Boot::start.
    void start();

    /// The fraction of the boot done: current / total, plus (subCurr / subTotal) / total when
    /// subTotal is not 0.
    static double scale(int current, int total, int subCurr = 0, int subTotal = 0);
    /// Worker, from inside a step: sends the text, then a progress record with the steps finished
    /// so far and the given progress inside the step. Error when no boot loop is running.
    static void setSubstate(const std::string& text, int subCurr, int subTotal);
    /// The progress record message.
    static platform::core::Value progressRecord(int total, int current, int subCurr, int subTotal);

    /// The bar's current width in whole pixels (0 before the pictures are shown).
    int barWidth() const;

    /// The main thread, set by begin; the worker sends its messages there.
    std::shared_ptr<platform::core::WorkerThread> mainThread;
    /// The bar's fill, clipped to the bar's current width.
    std::shared_ptr<render::ExtStamp> progress;
    std::shared_ptr<render::BlitText> info;
    std::shared_ptr<render::BlitText> infoShadow;
    /// Texts received and not shown yet, oldest first.
    std::deque<std::string> texts;
    /// Bar targets in pixels received and not taken yet, oldest first.
    std::deque<double> values;
    /// The width the bar grows towards.
    double targetX = 1.0;
    /// Worker only: steps finished, and the number of steps.
    int bootLoopPercent = 0;
    int bootLoopTotal = 0;
    /// The boot worker started by begin (tests wait for it).
    std::shared_ptr<platform::core::WorkerThread> worker;

    /// The preloader whose boot loop is running: set when the loop starts, cleared when it has
    /// finished every step; an error leaves it set. Worker only.
    static inline std::shared_ptr<NativePreloader> instance;
    /// Main thread: waits until the boot worker started last has ended (nothing when none was
    /// started or it has been waited for). The main object calls it before it goes, since the
    /// worker traces into the main object's log.
    static void waitForBootWorker();

    /// Makes the list the boot loop runs; when null, Boot::bootList (tests put lists of their own).
    static inline std::function<std::vector<BootInfo>()> makeBootList;

private:
    /// The worker started last (main thread only).
    static inline std::shared_ptr<platform::core::WorkerThread> lastWorker_;

    void runBootList();
    void handleMessage(const platform::core::Value& message);
    void showPictures();
    void showLabels();
};
