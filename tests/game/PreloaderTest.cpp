// The preloader's screen driven by scripted worker messages (one message read per frame, the bar
// one pixel per frame, pictures on "Fonts", labels on "Global config", the start exactly at 223
// pixels), the boot loop's messages and trace lines, and its error guard.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//Boot.hpp"
#include "game/MainTestSupport.hpp"
#include "game/NativePreloader.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/WorkerThread.hpp"

using platform::core::Value;
using platform::core::WorkerThread;

namespace {

const std::vector<std::string> kSteps = {"Controls",   "Integration", "Graphics",   "Fonts",     "Global config",
                                         "Tile data",  "Object data", "Gui",        "Hints",     "Diary",
                                         "Artefacts",  "Map config",  "Music",      "UI themes", "Map data",
                                         "Global map", "Scenes"};

// Sheet regions of the preloader's pictures and the white picture.
const char* kAtlas = R"({"sources": ["sheet.png"], "images": [
  {"id": "assets/preloader/bg.png", "frames": [{"x": 0, "y": 0, "w": 16, "h": 16, "atlas": 0}]},
  {"id": "assets/preloader/dude.png", "frames": [{"x": 16, "y": 0, "w": 8, "h": 8, "atlas": 0}]},
  {"id": "assets/preloader/progress.png", "frames": [{"x": 0, "y": 16, "w": 223, "h": 7, "atlas": 0}]},
  {"id": "assets/preloader/progress_done.png", "frames": [{"x": 0, "y": 24, "w": 223, "h": 7, "atlas": 0}]},
  {"id": "assets/gui/white.png", "frames": [{"x": 30, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
  {"id": "assets/intro/bg.png", "frames": [{"x": 0, "y": 0, "w": 4, "h": 4, "atlas": 0}]},
  {"id": "assets/gui/dialog/back.png", "frames": [{"x": 0, "y": 0, "w": 4, "h": 4, "atlas": 0}]},
  {"id": "assets/gui/dialog/back_hover.png", "frames": [{"x": 0, "y": 0, "w": 4, "h": 4, "atlas": 0}]},
  {"id": "assets/gui/dialog/next.png", "frames": [{"x": 0, "y": 0, "w": 4, "h": 4, "atlas": 0}]},
  {"id": "assets/gui/dialog/next_hover.png", "frames": [{"x": 0, "y": 0, "w": 4, "h": 4, "atlas": 0}]}]})";

class PreloaderTest : public main_test::MainFixture {
public:
    void SetUp() override {
        MainFixture::SetUp();
        assets = std::make_shared<testsupport::MemoryAssets>();
        assets->put(utils::ImageUtil::ATLAS_PATH, kAtlas);
        assets->putSheet("mobile/sheet.png", *testsupport::patternSheet(256, 32));
        assets->put(Scenes::INTRO_SCRIPT, "#PAGE");  // a new game's intro: one text page
        platform::display::AssetAccess::setInstance(assets);
        utils::ImageUtil::init();
        make();   // Main::instance, the preloader pending as the engine's scene
        Scenes::global = std::make_shared<scenes::GlobalScene>();
        scenetest::makeGameScene();
        preloader = std::make_shared<NativePreloader>();
    }
    void TearDown() override {
        preloader.reset();
        MainFixture::TearDown();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
    }

    static void send(const Value& message) { WorkerThread::current()->sendMessage(message); }
    static Value record(int current, int total = 17, int subCurr = 0, int subTotal = 0) {
        return NativePreloader::progressRecord(total, current, subCurr, subTotal);
    }

    int lineCount(const std::string& text) {
        const auto lines = consoleLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<NativePreloader> preloader;
};

struct FrameState {
    bool pictures;
    bool labels;
    int bar;
    std::string label;
    double target;
    bool started;
};

}  // namespace

TEST(PreloaderScale, FractionOfTheBootDone) {
    struct Case {
        int current, total, subCurr, subTotal;
        double expected;
    } cases[] = {
        {0, 17, 0, 0, 0.0},
        {1, 17, 0, 0, 1.0 / 17},
        {17, 17, 0, 0, 1.0},
        {12, 17, 1, 2, 12.5 / 17},
        {12, 17, 5, 0, 12.0 / 17},   // no sub-total: the sub-progress is ignored
        {3, 4, 1, 3, (3 + 1.0 / 3) / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.total));
        EXPECT_DOUBLE_EQ(NativePreloader::scale(c.current, c.total, c.subCurr, c.subTotal), c.expected);
    }
}

// The whole boot's messages sent at once, as a fast worker does; "Music" reports half its
// entries as sub-progress. The preloader takes one message per frame.
TEST_F(PreloaderTest, OneMessagePerFrameAndOnePixelPerFrame) {
    for (int i = 0; i < 17; ++i) {
        send(Value(kSteps[i]));
        if (kSteps[i] == "Music") {
            send(Value("Music 1:2"));
            send(record(12, 17, 1, 2));
        }
        send(record(i + 1));
    }
    const double step = 223.0 / 17;
    // Frame numbers from 1. Messages: frame 7 reads "Fonts", frame 9 "Global config" (whose label
    // takes "Controls" and then, the bar being at its initial target, "Integration" with the
    // first target). From then on the bar grows every frame: width = frame - 7.
    const std::map<int, FrameState> expected = {
        {1, {false, false, 0, "", 1.0, false}},
        {6, {false, false, 0, "", 1.0, false}},
        {7, {true, false, 1, "", 1.0, false}},
        {8, {true, false, 1, "", 1.0, false}},   // targets queued, but no labels yet: no growth
        {9, {true, true, 2, "Integration", step, false}},
        {21, {true, true, 14, "Integration", step, false}},
        {22, {true, true, 15, "Graphics", 2 * step, false}},   // 14 >= 13.1: next text and target
        {165, {true, true, 158, "Music", 12 * step, false}},
        {166, {true, true, 159, "Music 1:2", 12.5 * step, false}},
        {171, {true, true, 164, "Music 1:2", 12.5 * step, false}},
        {172, {true, true, 165, "UI themes", 13 * step, false}},
        {229, {true, true, 222, "Scenes", 223.0, false}},
        {230, {true, true, 223, "Scenes", 223.0, true}},
        {260, {true, true, 223, "Scenes", 223.0, true}},
    };
    int previousBar = 0;
    for (int frame = 1; frame <= 260; ++frame) {
        preloader->update();
        const int bar = preloader->barWidth();
        ASSERT_LE(bar - previousBar, 1) << "frame " << frame;
        ASSERT_GE(bar, previousBar) << "frame " << frame;
        previousBar = bar;
        ASSERT_EQ(Main::instance->bootReady, bar == 223) << "frame " << frame;
        auto it = expected.find(frame);
        if (it == expected.end()) continue;
        SCOPED_TRACE("frame " + std::to_string(frame));
        const FrameState& s = it->second;
        EXPECT_EQ(preloader->progress != nullptr, s.pictures);
        EXPECT_EQ(preloader->info != nullptr, s.labels);
        EXPECT_EQ(bar, s.bar);
        if (preloader->info) {
            EXPECT_EQ(preloader->info->textRaw, s.label);
            EXPECT_EQ(preloader->infoShadow->textRaw, s.label);
        }
        EXPECT_NEAR(preloader->targetX, s.target, 1e-9);
        EXPECT_EQ(Main::instance->bootReady, s.started);
    }
    EXPECT_EQ(lineCount("Resource loading: Done"), 1) << "start runs once";
    EXPECT_EQ(lineCount("No savegame present."), 1);
    // No saved game: the in-game scene was made current, then the intro, which returns to it.
    const auto intro = std::dynamic_pointer_cast<scenes::CutsceneMenu>(main->pendingScene());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->backScene, scenes::GameScene::i);
    EXPECT_TRUE(preloader->texts.empty());
    EXPECT_TRUE(preloader->values.empty());
}

// Messages arriving slowly: the bar stops where the target is, a target that is not ahead of the
// bar leaves it still, and the start waits for the last target.
TEST_F(PreloaderTest, TheBarWaitsForTargetsAndStartsOnlyAtTheFullWidth) {
    struct Step {
        int frame;            // the frame before which the message arrives (0: none)
        Value message;
    };
    const std::vector<Step> script = {
        {1, Value("Fonts")},          {2, Value("Global config")}, {3, record(1, 2)},
        {150, record(1, 2)},          {151, Value("late")},        {200, record(2, 2)},
    };
    std::map<int, int> bars;
    std::map<int, std::string> labels;
    int startFrame = 0;
    for (int frame = 1; frame <= 450; ++frame) {
        for (const Step& s : script)
            if (s.frame == frame) send(s.message);
        preloader->update();
        bars[frame] = preloader->barWidth();
        labels[frame] = preloader->info ? preloader->info->textRaw : "<none>";
        if (Main::instance->bootReady && !startFrame) startFrame = frame;
    }
    // Frame 2: the label takes "Fonts"; the bar is at its initial target but no target is queued.
    EXPECT_EQ(bars[2], 1);
    EXPECT_EQ(labels[2], "Fonts");
    // Frame 3 reads the record (111.5): the label takes "Global config", the bar starts to grow.
    EXPECT_EQ(bars[3], 2);
    EXPECT_EQ(labels[3], "Global config");
    EXPECT_EQ(bars[112], 111);
    EXPECT_EQ(bars[113], 112);
    EXPECT_EQ(bars[199], 112) << "stopped at the first whole pixel past the target";
    // The repeated target came with no text queued: the label stays and the bar does not move.
    EXPECT_EQ(labels[150], "Global config");
    EXPECT_EQ(labels[199], "Global config");
    // The full target (read at frame 200) is taken at once together with "late".
    EXPECT_EQ(bars[200], 113);
    EXPECT_EQ(labels[200], "late");
    EXPECT_EQ(startFrame, 310);
    EXPECT_EQ(bars[309], 222);
    EXPECT_EQ(bars[450], 223);
    EXPECT_EQ(lineCount("Resource loading: Done"), 1);
}

TEST_F(PreloaderTest, PicturesAndLabelsArePlacedOnTheirLayers) {
    // The "Fonts" step registers the two label fonts before "Global config" makes the labels.
    const auto font = std::make_shared<platform::engine::BitmapFontDesc>();
    render::BlitText::fonts = {{"information", font}, {"information_shadow", font}};
    send(Value("Fonts"));
    send(Value("Global config"));
    preloader->update();
    preloader->update();
    preloader->updateLists();
    struct Placed {
        int layer;
        double x, y;
    };
    std::vector<Placed> found;
    for (const auto& e : preloader->getAll()) found.push_back({e->get_layer(), e->get_x(), e->get_y()});
    ASSERT_EQ(found.size(), 5u);
    const Placed want[] = {{3, 0, 0}, {0, 97, 58}, {2, 17, 56}, {1, 17, 56}, {0, 0, 0}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].layer, want[i].layer);
        EXPECT_EQ(found[i].x, want[i].x);
        EXPECT_EQ(found[i].y, want[i].y);
    }
    EXPECT_EQ(preloader->info->defaultFont, "information");
    EXPECT_EQ(preloader->info->x, 0);
    EXPECT_EQ(preloader->info->y, 133);
    EXPECT_EQ(preloader->infoShadow->defaultFont, "information_shadow");
    EXPECT_EQ(preloader->infoShadow->x, 1);
    EXPECT_EQ(preloader->infoShadow->y, 134);
    EXPECT_EQ(preloader->info->canvasWidth, 256);
    EXPECT_EQ(preloader->info->canvasHeight, 23);
    EXPECT_EQ(preloader->info->align, render::Align::Center);
    EXPECT_EQ(preloader->infoShadow->align, render::Align::Center);
    render::BlitText::fonts.clear();
    EXPECT_EQ(preloader->progress->height, 7) << "clipped to the picture's full height";
}

// The boot loop on its worker: its messages in order, one trace line per event, and the memory
// report before the first step and after each.
TEST_F(PreloaderTest, TheBootLoopReportsEachStepInOrder) {
    std::vector<std::string> ran;
    NativePreloader::makeBootList = [&ran] {
        return std::vector<BootInfo>{
            BootInfo("First", [&ran] { ran.push_back("First"); }),
            BootInfo("Second", [&ran] {
                ran.push_back("Second");
                NativePreloader::setSubstate("Second 1:2", 1, 2);
            }),
        };
    };
    preloader->begin();
    NativePreloader::waitForBootWorker();
    EXPECT_EQ(stage.color, NativePreloader::STAGE_COLOR);
    EXPECT_EQ(ran, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(NativePreloader::instance, nullptr) << "cleared when every step has run";

    std::vector<std::string> messages;
    for (Value m = WorkerThread::readMessage(false); !m.isNull(); m = WorkerThread::readMessage(false)) {
        if (m.isText()) {
            messages.push_back(m.asText());
        } else {
            messages.push_back(std::to_string(m.get("current").asInt()) + "/" + std::to_string(m.get("total").asInt()) +
                               " " + std::to_string(m.get("subCurr").asInt()) + "/" +
                               std::to_string(m.get("subTotal").asInt()));
        }
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"First", "1/2 0/0", "Second", "Second 1:2", "1/2 1/2", "2/2 0/0"}));

    std::vector<std::string> trace;
    bool inLoop = false;
    for (const std::string& line : consoleLines()) {
        if (line == "Preloader: Threaded booting") inLoop = true;
        if (inLoop) trace.push_back(line);
    }
    const std::vector<std::string> want = {"Preloader: Threaded booting", "Initializing boot list", "Running pre-boot GC.",
                                           "GC collection complete", "Reporting resulted memory cleanup results",
                                           "Loading start", "Processing: First",
                                           "Done processing: First; Running GarbageCollection...",
                                           "GC collection complete", "Reporting resulted memory cleanup results",
                                           "Processing: Second",
                                           "Done processing: Second; Running GarbageCollection...",
                                           "GC collection complete", "Reporting resulted memory cleanup results"};
    // Each report's third line (the label and the figures) varies with the memory in use.
    std::vector<std::string> withoutFigures;
    for (const std::string& line : trace)
        if (line.find(" | ") == std::string::npos) withoutFigures.push_back(line);
    EXPECT_EQ(withoutFigures, want);
    std::vector<std::string> labels;
    for (const std::string& line : trace)
        if (auto bar = line.find(" | "); bar != std::string::npos) labels.push_back(line.substr(0, bar));
    EXPECT_EQ(labels, (std::vector<std::string>{"Pre-boot init ", "First         ", "Second        "}));
}

TEST_F(PreloaderTest, SetSubstateWithoutABootLoopIsAnError) {
    EXPECT_THROW(NativePreloader::setSubstate("x", 1, 2), platform::core::Error);
}

// A step that fails: the error reaches the crash reporter, no later step runs, no further
// message is sent, the bar stops at the last target and the game never starts.
TEST_F(PreloaderTest, AFailingStepGoesToTheCrashReporterAndStopsTheBoot) {
    std::vector<std::string> ran;
    NativePreloader::makeBootList = [&ran] {
        return std::vector<BootInfo>{
            BootInfo("Fonts", [&ran] { ran.push_back("Fonts"); }),
            BootInfo("Global config",
                     [&ran] {
                         ran.push_back("Global config");
                         throw platform::core::Error("the configuration is damaged");
                     }),
            BootInfo("Tile data", [&ran] { ran.push_back("Tile data"); }),
        };
    };
    preloader->begin();
    NativePreloader::waitForBootWorker();
    EXPECT_EQ(ran, (std::vector<std::string>{"Fonts", "Global config"}));
    EXPECT_EQ(NativePreloader::instance, preloader) << "an error leaves the loop's preloader set";
    EXPECT_EQ(lineCount("Processing: Tile data"), 0);
    EXPECT_EQ(lineCount("Done processing: Global config; Running GarbageCollection..."), 0);

    for (int frame = 0; frame < 400; ++frame) preloader->update();
    EXPECT_EQ(preloader->barWidth(), 75) << "stopped at the only target, 1/3 of 223";
    EXPECT_EQ(preloader->info->textRaw, "Global config");
    EXPECT_TRUE(WorkerThread::readMessage(false).isNull()) << "nothing was sent after the error";
    EXPECT_FALSE(Main::instance->bootReady);
    EXPECT_EQ(lineCount("Resource loading: Done"), 0);

    // The error waits for the main thread, where the active reporter makes its report.
    platform::app::CrashReporter* reporter = main->crashReporter();
    ASSERT_EQ(platform::app::CrashReporter::active(), reporter);
    int exitCode = -1;
    reporter->exitProcess = [&exitCode](int code) { exitCode = code; };
    reporter->reportFolder = (scratch->path() / "crashes").string();
    reporter->setCustomDataHook([](platform::app::CrashReporter& r) { r.addFile("note.txt", "hook ran"); });
    platform::app::MainThread::drain();
    EXPECT_EQ(exitCode, platform::app::CrashReporter::EXIT_CODE);
    EXPECT_NE(reporter->errorMessage().find("the configuration is damaged"), std::string::npos)
        << reporter->errorMessage();
}
