/*
 * Runs the boot behind a loading screen. begin starts a worker thread that walks the boot list,
 * while update on the main thread reads the worker's messages and moves a progress bar. For each
 * step the worker sends the step's name and then a progress record. Names queue up as label texts,
 * and records queue up as bar targets in pixels. While the bar is short of its target its clip is
 * widened by one pixel per frame; each time it catches up, the next text and target are taken.
 * When the bar reaches full width, start hands over to Boot::start.
 */
#include "game/NativePreloader.hpp"

#include "game/Boot.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/MemoryControl.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/DisplayStage.hpp"

using platform::core::Value;
using platform::core::WorkerThread;

PM_REGISTER_CLASS(NativePreloader, "NativePreloader", platform::engine::EngineScene) {
    using T = NativePreloader;
    // The field targetX, the method start and the static scale are exposed to scripts.
    c.field("targetX", &T::targetX);
    c.method("start", &T::start);
    c.staticMethod("scale", &T::scale);
}

namespace {

// The label's place and canvas; the shadow sits one pixel right and down.
constexpr int kLabelY = 133;
constexpr int kLabelHeight = 23;

}  // namespace

NativePreloader::NativePreloader() { PM_TRACE("Preloader: Waiting for controls"); }

void NativePreloader::begin() {
    EngineScene::begin();
    if (Main::stage) Main::stage->color = STAGE_COLOR;
    PM_TRACE("Preloader: Threaded booting");
    // The thread begin runs on becomes the receiver of the worker's messages.
    mainThread = WorkerThread::current();
    // The worker keeps the scene alive while it runs; nothing waits for it.
    auto self = std::static_pointer_cast<NativePreloader>(shared_from_this());
    worker = WorkerThread::create([self] { self->bootLoop(); });
    // The last worker is remembered so Main's destructor can join it through waitForBootWorker.
    lastWorker_ = worker;
}

void NativePreloader::waitForBootWorker() {
    // The handle is taken out first, so a second call finds nothing to join. A worker calling this
    // never joins itself.
    std::shared_ptr<WorkerThread> running = std::move(lastWorker_);
    lastWorker_ = nullptr;
    if (running && running != WorkerThread::current()) running->join();
}

// ---------------------------------------------------------------------------------------------
// The boot worker

void NativePreloader::bootLoop() {
    try {
        runBootList();
    } catch (...) {
        // Handed to the main thread, where the active crash reporter reports it (or, with none
        // active, it escapes the frame there like any other error). The loop ends here.
        platform::app::CrashReporter::uncaughtError(std::current_exception());
    }
}

void NativePreloader::runBootList() {
    PM_TRACE("Initializing boot list");
    // instance lets setSubstate reach this loop from inside a step.
    instance = std::static_pointer_cast<NativePreloader>(shared_from_this());
    // A makeBootList set on the object replaces the default Boot::bootList.
    const std::vector<BootInfo> list = makeBootList ? makeBootList() : Boot::bootList();
    bootLoopPercent = 0;
    bootLoopTotal = static_cast<int>(list.size());

    PM_TRACE("Running pre-boot GC.");
    platform::core::MemoryControl::collect(true);
    Util::allocTrace("Pre-boot init");

    PM_TRACE("Loading start");
    for (const BootInfo& step : list) {
        // The name goes first so update can show it; the record with the advanced count follows
        // once the step is done.
        mainThread->sendMessage(Value(step.name));
        PM_TRACE("Processing: " + step.name);
        step.fn();
        PM_TRACE("Done processing: " + step.name + "; Running GarbageCollection...");
        platform::core::MemoryControl::collect(true);
        Util::allocTrace(step.name);
        ++bootLoopPercent;
        // For example, with 4 steps, the record after the second step holds total 4 and current 2.
        // That makes the bar target half of BAR_WIDTH.
        mainThread->sendMessage(progressRecord(bootLoopTotal, bootLoopPercent, 0, 0));
    }
    instance = nullptr;
}

void NativePreloader::setSubstate(const std::string& text, int subCurr, int subTotal) {
    const std::shared_ptr<NativePreloader> loop = instance;
    // Throws when called while no boot loop is running.
    if (!loop || !loop->mainThread) throw platform::core::Error("NativePreloader.setSubstate: no boot loop is running");
    loop->mainThread->sendMessage(Value(text));
    loop->mainThread->sendMessage(progressRecord(loop->bootLoopTotal, loop->bootLoopPercent, subCurr, subTotal));
}

Value NativePreloader::progressRecord(int total, int current, int subCurr, int subTotal) {
    return Value::object({{"total", Value(total)},
                          {"current", Value(current)},
                          {"subCurr", Value(subCurr)},
                          {"subTotal", Value(subTotal)}});
}

double NativePreloader::scale(int current, int total, int subCurr, int subTotal) {
    // Sub-progress adds its share of one step. For example, current 1, total 4, subCurr 1 and
    // subTotal 2 give 0.25 + 0.5 / 4 = 0.375.
    const double done = static_cast<double>(current) / total;
    // A subTotal of 0 means there is no sub-progress.
    if (subTotal == 0) return done;
    return done + (static_cast<double>(subCurr) / subTotal) / total;
}

// ---------------------------------------------------------------------------------------------
// The screen (main thread)

void NativePreloader::update() {
    EngineScene::update();
    // Only one message is read per frame, so texts and targets pile up in the queues when the
    // worker sends them faster.
    const Value message = WorkerThread::readMessage(false);
    if (!message.isNull()) handleMessage(message);

    // Each time the bar has caught up, the next queued text and target are taken.
    if (info && barWidth() >= targetX && !values.empty()) {
        if (!texts.empty()) {
            info->set_text(texts.front());
            texts.pop_front();
        }
        infoShadow->set_text(info->textRaw);
        targetX = values.front();
        values.pop_front();
    }

    // Guarded by progress, which exists only after the "Fonts" message has shown the pictures.
    if (progress && targetX > barWidth()) {
        progress->setClip(0, 0, barWidth() + 1, -1);
        // The width is read after widening, so start runs in the frame the bar reaches exactly
        // BAR_WIDTH.
        if (barWidth() == BAR_WIDTH) start();
    }
}

void NativePreloader::handleMessage(const Value& message) {
    if (message.isText()) {
        const std::string& text = message.asText();
        // Two step names also build parts of the screen: "Fonts" adds the pictures and "Global
        // config" adds the labels. Either way, the name is queued as a text.
        if (text == "Fonts") {
            showPictures();
        } else if (text == "Global config") {
            showLabels();
        }
        texts.push_back(text);
        return;
    }
    if (!message.isObject()) return;
    // Missing or non-numeric fields count as 0.
    const auto field = [&message](const char* name) {
        const Value v = message.get(name);
        return v.isNumber() ? v.asInt() : 0;
    };
    // Targets are stored in bar pixels, as the fraction times BAR_WIDTH.
    values.push_back(scale(field("current"), field("total"), field("subCurr"), field("subTotal")) * BAR_WIDTH);
}

void NativePreloader::showPictures() {
    addGraphic(utils::ImageUtil::stamp("assets/preloader/bg.png"), 3, 0, 0);
    addGraphic(utils::ImageUtil::stamp("assets/preloader/dude.png"), 0, 97, 58);
    addGraphic(utils::ImageUtil::stamp("assets/preloader/progress.png"), 2, BAR_X, BAR_Y);
    progress = utils::ImageUtil::stamp("assets/preloader/progress_done.png");
    // The finished bar starts clipped to one pixel wide.
    progress->setClip(0, 0, 1, progress->height);
    addGraphic(progress, 1, BAR_X, BAR_Y);
}

void NativePreloader::showLabels() {
    info = std::make_shared<render::BlitText>("information", Main::WIDTH, kLabelHeight, 0, kLabelY);
    infoShadow = std::make_shared<render::BlitText>("information_shadow", Main::WIDTH, kLabelHeight, 1, kLabelY + 1);
    info->align = render::Align::Center;
    infoShadow->align = render::Align::Center;
    addGraphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{infoShadow, info}), 0);
    // Texts queued before the labels existed are not lost: the oldest is shown at once.
    if (!texts.empty()) {
        info->set_text(texts.front());
        texts.pop_front();
    }
    infoShadow->set_text(info->textRaw);
}

// Gives 0 until the pictures exist.
int NativePreloader::barWidth() const { return progress ? progress->width : 0; }

void NativePreloader::start() {
    PM_TRACE("Resource loading: Done");
    Boot::start();
}
