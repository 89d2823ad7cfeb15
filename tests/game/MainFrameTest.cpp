// The frame of the main object: the order of its steps, the deferred-call queues and the
// full-screen hotkey, as traced scenarios.
#include <gtest/gtest.h>

#include <thread>

#include "game/MainTestSupport.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/gui/GuiController.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScene.hpp"

using platform::engine::EngineInput;

namespace {

constexpr int kEnter = 13, kCtrl = 17, kAlt = 18;

// Every event is prefixed with the frame number that run sets before each frame, so an expectation
// such as "2 S1.end" checks both the order of the steps and the frame they fell in.
struct Trace {
    int frame = 0;
    std::vector<std::string> events;
    void add(const std::string& what) { events.push_back(std::to_string(frame) + " " + what); }
};

// Takes the place of the main object's gui after the boot frame in SetUp, so each clear and update
// of the gui shows up in the trace.
class RecordingGui : public gui::GuiController {
public:
    explicit RecordingGui(Trace& t) : trace(t) {}
    void clear() override { trace.add("gui.clear"); }
    void update() override { trace.add("gui.update"); }
    Trace& trace;
};

// A scene that traces its begin, end and update; onUpdate lets a scenario queue calls from inside
// the scene's own update, and it is given the frame number from the trace.
class RecordingScene : public platform::engine::EngineScene {
public:
    RecordingScene(std::string name, Trace& t) : name(std::move(name)), trace(t) {}
    void begin() override { trace.add(name + ".begin"); }
    void end() override { trace.add(name + ".end"); }
    void update() override {
        trace.add(name + ".update");
        if (onUpdate) onUpdate(trace.frame);
    }
    std::string name;
    Trace& trace;
    std::function<void(int)> onUpdate;
};

class MainFrameTest : public main_test::MainFixture {
public:
    // The order matters: the boot frame runs before the trace is cleared and before the recording
    // gui is installed, so expectations start with frame 1 and never show frame 0's S1.begin.
    void SetUp() override {
        MainFixture::SetUp();
        make();
        s1 = std::make_shared<RecordingScene>("S1", trace);
        s2 = std::make_shared<RecordingScene>("S2", trace);
        main->set_scene(s1);
        main->frame(1.0 / 60);   // frame 0: the boot-time switch to S1, not traced
        trace.events.clear();
        main->gui = std::make_shared<RecordingGui>(trace);
        // Only the switch itself: how the window is resized around it is the full-screen helper's matter.
        window.onCall = [this](const std::string& call) {
            // rfind with position 0 is a prefix test, so only calls that start with "fullscreen"
            // reach the trace.
            if (call.rfind("fullscreen", 0) == 0) trace.add("window " + call);
        };
    }

    /// A callback that traces its name.
    Main::Callback named(const std::string& name, const std::string& kind = "next") {
        // The kind becomes the prefix of the traced text, e.g. named("B", "delay") adds "delay:B".
        return Main::Callback([this, name, kind] { trace.add(kind + ":" + name); });
    }

    /// Runs frames 1..n; `before` runs ahead of each (between frames).
    void run(int frames, const std::function<void(int)>& before) {
        // trace.frame is set before `before` runs, so events added between frames and events from
        // the frame itself carry the same number f.
        for (int f = 1; f <= frames; ++f) {
            trace.frame = f;
            if (before) before(f);
            main->frame(1.0 / 60);
        }
    }

    Trace trace;
    std::shared_ptr<RecordingScene> s1, s2;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(MainFrameTest, TracedScenarios) {
    struct Scenario {
        const char* name;
        bool bootReady;
        int frames;
        std::function<void(MainFrameTest&, int frame)> before;
        Lines expected;
    };
    const std::vector<Scenario> scenarios = {
        {"during the boot only the engine update runs; the queues wait for the boot's end",
         false, 3,
         [](MainFrameTest& t, int f) {
             // The queued calls, the scene switch and a whole Ctrl+Enter press all happen while
             // the boot is running; the expectation shows that the switch takes effect at once in
             // frame 1, that the queues wait until frame 3, and that no full-screen call comes
             // from the press.
             if (f == 1) {
                 Main::next(t.named("A"));
                 Main::nextDelay(t.named("B", "delay"), 1);
                 t.main->set_scene(t.s2);
                 EngineInput::keyDown(kCtrl);
                 EngineInput::keyDown(kEnter);
             }
             if (f == 2) EngineInput::keyUp(kEnter);
             if (f == 3) t.main->bootReady = true;
         },
         {"1 S1.end", "1 S2.begin", "1 S2.update", "2 S2.update",
          "3 next:A", "3 delay:B", "3 S2.update", "3 gui.update"}},

        {"the steps of one frame in order", true, 2,
         [](MainFrameTest& t, int f) {
             if (f == 1) {
                 EngineInput::keyDown(kCtrl);
                 EngineInput::keyDown(kEnter);
             }
             // Taken with frame 2's expectation, this fixes the order inside one frame: gui.clear,
             // the next queue, the delayed queue, the full-screen toggle on Enter's release, the
             // scene switch, and then the scene and gui updates.
             if (f == 2) {
                 EngineInput::keyUp(kEnter);
                 t.main->set_scene(t.s2);
                 Main::next(t.named("A"));
                 Main::nextDelay(t.named("B", "delay"), 1);
             }
         },
         {"1 S1.update", "1 gui.update",
          "2 gui.clear", "2 next:A", "2 delay:B", "2 window fullscreen on", "2 S1.end", "2 S2.begin", "2 S2.update",
          "2 gui.update"}},

        {"a pending switch to the current scene clears nothing", true, 1,
         [](MainFrameTest& t, int) { t.main->set_scene(t.s1); },
         {"1 S1.update", "1 gui.update"}},

        {"next from a next-frame callback runs in the following frame", true, 2,
         [](MainFrameTest& t, int f) {
             // B is queued while the next queue is being run, yet it only runs in frame 2, so a
             // call that is added to the queue does not join the list that is running.
             if (f == 1) Main::next(Main::Callback([&t] {
                 t.trace.add("next:A");
                 Main::next(t.named("B"));
             }));
         },
         {"1 next:A", "1 S1.update", "1 gui.update", "2 next:B", "2 S1.update", "2 gui.update"}},

        {"next from the scene update runs in the next frame, before the scene", true, 2,
         [](MainFrameTest& t, int f) {
             // The hook is installed before frame 1's main->frame, so A is queued during S1.update
             // in frame 1. It then runs at the start of frame 2, ahead of that frame's S1.update.
             if (f == 1) t.s1->onUpdate = [&t](int frame) {
                 if (frame == 1) Main::next(t.named("A"));
             };
         },
         {"1 S1.update", "1 gui.update", "2 next:A", "2 S1.update", "2 gui.update"}},

        {"nextDelay 2 from the scene update runs two frames later, after that frame's next queue", true, 3,
         [](MainFrameTest& t, int f) {
             // D is queued with count 2 during frame 1's update. Frame 2 counts it down to 1, and
             // frame 3 counts it to 0 and runs it, after A, which frame 2's update queued.
             if (f == 1) t.s1->onUpdate = [&t](int frame) {
                 if (frame == 1) Main::nextDelay(t.named("D", "delay"), 2);
                 if (frame == 2) Main::next(t.named("A"));
             };
         },
         {"1 S1.update", "1 gui.update", "2 S1.update", "2 gui.update",
          "3 next:A", "3 delay:D", "3 S1.update", "3 gui.update"}},

        {"nextDelay 1 from a next-frame callback runs in the same frame", true, 1,
         [](MainFrameTest& t, int) {
             // The delayed walk comes after the next queue, so a count of 1 set from inside the
             // next queue reaches 0 and runs in that same frame.
             Main::next(Main::Callback([&t] {
                 t.trace.add("next:A");
                 Main::nextDelay(t.named("D", "delay"), 1);
             }));
         },
         {"1 next:A", "1 delay:D", "1 S1.update", "1 gui.update"}},

        {"records reaching 0 in one frame all run, in list order", true, 3,
         [](MainFrameTest& t, int f) {
             // The counts go down once per frame: B and C (count 1) run in frame 1 in the order
             // they were queued, and X (count 3) runs in frame 3.
             if (f != 1) return;
             Main::nextDelay(t.named("B", "delay"), 1);
             Main::nextDelay(t.named("X", "delay"), 3);
             Main::nextDelay(t.named("C", "delay"), 1);
         },
         {"1 delay:B", "1 delay:C", "1 S1.update", "1 gui.update", "2 S1.update", "2 gui.update",
          "3 delay:X", "3 S1.update", "3 gui.update"}},

        {"a delayed call queued by a delayed callback is visited in the same walk", true, 1,
         [](MainFrameTest& t, int) {
             // C is queued during the walk over the delayed list, and the walk still reaches it in
             // frame 1.
             Main::nextDelay(Main::Callback([&t] {
                                 t.trace.add("delay:B");
                                 Main::nextDelay(t.named("C", "delay"), 1);
                             }),
                             1);
         },
         {"1 delay:B", "1 delay:C", "1 S1.update", "1 gui.update"}},

        {"a count of 0 or less runs once, at the next count-down", true, 3,
         [](MainFrameTest& t, int f) {
             // Both records run in frame 1 and never again, which the empty frames 2 and 3 show.
             if (f != 1) return;
             Main::nextDelay(t.named("Zero", "delay"), 0);
             Main::nextDelay(t.named("Negative", "delay"), -3);
         },
         {"1 delay:Zero", "1 delay:Negative", "1 S1.update", "1 gui.update", "2 S1.update", "2 gui.update",
          "3 S1.update", "3 gui.update"}},

        {"Enter alone does nothing; Alt or Ctrl with Enter toggles on Enter's release", true, 6,
         [](MainFrameTest&, int f) {
             // Alt is pressed in frame 3 and never released, so Enter in frames 5 and 6 is still
             // Alt+Enter: the toggle turns full screen on when Enter is released in frame 4 and
             // off when it is released in frame 6.
             if (f == 1) EngineInput::keyDown(kEnter);
             if (f == 2) EngineInput::keyUp(kEnter);
             if (f == 3) {
                 EngineInput::keyDown(kAlt);
                 EngineInput::keyDown(kEnter);
             }
             if (f == 4) EngineInput::keyUp(kEnter);
             if (f == 5) EngineInput::keyDown(kEnter);
             if (f == 6) EngineInput::keyUp(kEnter);
         },
         {"1 S1.update", "1 gui.update", "2 S1.update", "2 gui.update", "3 S1.update", "3 gui.update",
          "4 window fullscreen on", "4 S1.update", "4 gui.update", "5 S1.update", "5 gui.update",
          "6 window fullscreen off", "6 S1.update", "6 gui.update"}},
    };

    // TearDown and SetUp run again for each scenario, so each one starts with a new main object,
    // scenes and trace; SCOPED_TRACE names the scenario that fails.
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        main->bootReady = s.bootReady;
        // Adapts the scenario's two-argument hook to run's per-frame callback.
        run(s.frames, [&](int f) { s.before(*this, f); });
        EXPECT_EQ(trace.events, s.expected);
    }
}

// Alt+Enter toggles full screen and nothing else: the save file is not written in the frames
// after it, and back in a window the window has its old size. Full screen is a setting, so the
// program's end writes it once when the window closes before another save.
TEST_F(MainFrameTest, AltEnterOnlyTogglesFullScreenAndTheProgramsEndWritesItOnce) {
    main->bootReady = true;
    const std::string folder = std::filesystem::current_path().string();
    // The save object lives in the working folder under the name "data"; the file it writes there
    // is the data.sav removed at the end of the test.
    SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder);
    // Writes the starting state, so the stored fullscreen value is false before the first toggle.
    SaveManager::save();
    // Calls getLocal again for each check, rather than reading SaveManager::so.
    const auto savedFullscreen = [&folder] {
        return utils::CustomSharedObject::getLocal("data", "/", false, folder)->data.get("settings").get("fullscreen");
    };
    // Enter's release in the second frame does the toggle; Alt is released afterwards and three
    // more frames run, so any save that followed the toggle would have had a chance to happen.
    const auto altEnter = [this] {
        EngineInput::keyDown(kAlt);
        EngineInput::keyDown(kEnter);
        main->frame(1.0 / 60);
        EngineInput::keyUp(kEnter);
        main->frame(1.0 / 60);
        EngineInput::keyUp(kAlt);
        for (int n = 0; n < 3; ++n) main->frame(1.0 / 60);
    };
    altEnter();
    ASSERT_TRUE(window.full);
    EXPECT_EQ(savedFullscreen(), platform::core::Value(false)) << "nothing written after the toggle";
    scenes::SettingsRecord::saveOnExit();   // the window closes
    EXPECT_EQ(savedFullscreen(), platform::core::Value(true));

    altEnter();
    EXPECT_FALSE(window.full);
    // 768x480 is the 256x160 logical screen at zoom 3.
    EXPECT_EQ(window.w, 768) << "back at the size it had, not sized for a zoom";
    EXPECT_EQ(window.h, 480);
    scenes::SettingsRecord::saveOnExit();
    EXPECT_EQ(savedFullscreen(), platform::core::Value(false));
    // With the file deleted, a second saveOnExit that wrote anything would create it again.
    std::filesystem::remove(std::filesystem::path(folder) / "data.sav");
    scenes::SettingsRecord::saveOnExit();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "data.sav")) << "written once, not again";
    // Drops the save object so that later tests do not write to this folder.
    SaveManager::so = nullptr;
}

namespace {

// Binding hit to a given Target gives a callback whose identity is that object and that method.
struct Target {
    int hits = 0;
    void hit() { ++hits; }
};
// Used with a plain function pointer; the case that uses it resets the counter first.
int plainHits = 0;
void plainFunction() { ++plainHits; }

}  // namespace

TEST_F(MainFrameTest, NextOnceKnowsCallbacksByTheirIdentity) {
    struct Case {
        const char* name;
        std::function<int(MainFrameTest&)> queueAndRun;   // queues, runs a frame, returns the calls
        int calls;
    };
    const std::vector<Case> cases = {
        {"the same method bound twice to one object counts as one", [](MainFrameTest& t) {
             Target target;
             Main::nextOnce(Main::Callback::bind(&target, &Target::hit));
             // A second bind of the same object and method is seen as a duplicate and is not
             // queued again.
             Main::nextOnce(Main::Callback::bind(&target, &Target::hit));
             t.main->frame(1.0 / 60);
             return target.hits;
         }, 1},
        {"the same method bound to two objects counts twice", [](MainFrameTest& t) {
             Target a, b;
             Main::nextOnce(Main::Callback::bind(&a, &Target::hit));
             Main::nextOnce(Main::Callback::bind(&b, &Target::hit));
             t.main->frame(1.0 / 60);
             return a.hits + b.hits;
         }, 2},
        {"two separately made anonymous functions both run", [](MainFrameTest& t) {
             int n = 0;
             // The two lambdas have the same body but are separate objects, so nextOnce keeps
             // both.
             Main::nextOnce(Main::Callback([&n] { ++n; }));
             Main::nextOnce(Main::Callback([&n] { ++n; }));
             t.main->frame(1.0 / 60);
             return n;
         }, 2},
        {"one function object queued twice runs once", [](MainFrameTest& t) {
             int n = 0;
             const Main::Callback f([&n] { ++n; });
             Main::nextOnce(f);
             Main::nextOnce(f);
             t.main->frame(1.0 / 60);
             return n;
         }, 1},
        {"a static function queued twice runs once", [](MainFrameTest& t) {
             plainHits = 0;
             Main::nextOnce(&plainFunction);
             Main::nextOnce(&plainFunction);
             t.main->frame(1.0 / 60);
             return plainHits;
         }, 1},
        {"next queues the same function object twice", [](MainFrameTest& t) {
             int n = 0;
             const Main::Callback f([&n] { ++n; });
             // next does not check for duplicates, unlike nextOnce, so both copies run.
             Main::next(f);
             Main::next(f);
             t.main->frame(1.0 / 60);
             return n;
         }, 2},
        {"a method read by name, queued by name twice, counts as one", [](MainFrameTest& t) {
             Trace other;
             auto gui = std::make_shared<RecordingGui>(other);
             // nextOnce is called by name on the class value through FieldAccess; each pass reads
             // gui's update anew, and the two method values still count as one.
             const platform::core::Value mainClass(&Main::staticClass());
             for (int i = 0; i < 2; ++i) {
                 const platform::core::Value method = platform::core::FieldAccess::get(platform::core::Value(gui), "update");
                 platform::core::FieldAccess::call(mainClass, "nextOnce", std::vector<platform::core::Value>{method});
             }
             t.main->frame(1.0 / 60);
             // other only traces this gui, so its size is the number of times update ran.
             return static_cast<int>(other.events.size());
         }, 1},
        {"nextOnce inside the running queue compares only with the next frame's list", [](MainFrameTest& t) {
             int n = 0;
             // The lambda holds the shared pointer to itself so that it can queue itself again, a
             // cycle that the reset further down breaks.
             auto self = std::make_shared<Main::Callback>();
             *self = Main::Callback([&n, self] {
                 // In frame 1 the callback is running, so it is no longer in the next frame's
                 // list, and nextOnce accepts it again; it runs once more in frame 2, giving n ==
                 // 2.
                 if (++n == 1) Main::nextOnce(*self);
             });
             Main::nextOnce(*self);
             t.main->frame(1.0 / 60);
             t.main->frame(1.0 / 60);
             *self = Main::Callback();   // breaks the cycle
             return n;
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        main->bootReady = true;
        EXPECT_EQ(c.queueAndRun(*this), c.calls);
    }
}

// A worker thread queues calls while the main thread runs boot frames; none may run before the
// boot ends.
TEST_F(MainFrameTest, CallsQueuedByTheBootWorkerRunInTheFirstFrameAfterTheBoot) {
    int ran = 0;
    std::thread worker([&ran] {
        // 200 passes with two calls each make 400 calls; each nextOnce gets a new lambda, so none
        // of them counts as a duplicate.
        for (int i = 0; i < 200; ++i) {
            Main::next(Main::Callback([&ran] { ++ran; }));
            Main::nextOnce(Main::Callback([&ran] { ++ran; }));
        }
    });
    // The main thread keeps running boot frames meanwhile.
    for (int i = 0; i < 20; ++i) main->frame(1.0 / 60);
    worker.join();
    // This frame still belongs to the boot, so the joined worker's calls are still waiting.
    main->frame(1.0 / 60);
    EXPECT_EQ(ran, 0);
    main->bootReady = true;
    main->frame(1.0 / 60);
    // All 400 run in the first frame after bootReady.
    EXPECT_EQ(ran, 400);
}

TEST_F(MainFrameTest, AFailingCallbackEndsTheFrameAndDropsTheRestOfItsList) {
    main->bootReady = true;
    int after = 0;
    // The second call is queued behind the one that throws, in the same list.
    Main::next(Main::Callback([] { throw platform::core::Error("callback failed"); }));
    Main::next(Main::Callback([&after] { ++after; }));
    // The error leaves main->frame to its caller.
    EXPECT_THROW(main->frame(1.0 / 60), platform::core::Error);
    EXPECT_TRUE(trace.events.empty()) << "no engine update after the failure";
    // The next frame does not run the call that was dropped with the failed list, so after stays
    // 0.
    main->frame(1.0 / 60);
    EXPECT_EQ(after, 0);
}
