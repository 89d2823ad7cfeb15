// The frame protocol as recorded traces: what the engine calls, in which order, per frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineGraphic.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTweener.hpp"
#include "platform/engine/KeyCodes.hpp"

using namespace platform::engine;
using platform::display::Point2D;

namespace {

// Shared by every recorder; both fixtures clear it in SetUp, and scenarios compare it whole.
std::vector<std::string> trace;

void rec(std::string line) { trace.push_back(std::move(line)); }

// %g drops trailing zeros, so 10 prints as "10" and 15 as "15", keeping expected traces short.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Logs "<tag>.gfx" on update and "draw <tag>" on render; withPoint adds the render point and
// camera so position handling can be checked.
class RecGraphic : public EngineGraphic {
public:
    explicit RecGraphic(std::string tag, bool withPoint = false) : tag(std::move(tag)), withPoint(withPoint) {}
    void update() override { rec(tag + ".gfx"); }
    // layer is ignored; only the order of draws and the points passed matter here.
    void renderAtlas(int layer, const Point2D& point, const Point2D& camera) override {
        if (withPoint)
            rec("draw " + tag + " at " + num(point.x) + "," + num(point.y) + " camera " + num(camera.x) + "," +
                num(camera.y));
        else
            rec("draw " + tag);
    }
    std::string tag;
    bool withPoint;
};

// Logs added, removed and update; onUpdate lets a scenario change the scene from inside an
// entity's update.
class RecEntity : public EngineEntity {
public:
    explicit RecEntity(std::string tag) : tag(std::move(tag)) {}
    void added() override { rec(tag + ".added"); }
    void removed() override { rec(tag + ".removed"); }
    void update() override {
        rec(tag + ".update");
        if (onUpdate) onUpdate(*this);
    }
    std::string tag;
    std::function<void(RecEntity&)> onUpdate;
};

class RecScene : public EngineScene {
public:
    explicit RecScene(std::string tag) : tag(std::move(tag)) {}
    void begin() override { rec(tag + ".begin"); }
    void end() override { rec(tag + ".end"); }
    // Logs before delegating, so "s.update" marks where the scene's own update begins relative to
    // tweens and entity updates.
    void update() override {
        rec(tag + ".update");
        EngineScene::update();
    }
    std::string tag;
};

/// A tween that records each of its steps.
std::shared_ptr<EngineAlarm> recTween(const std::string& tag) {
    // A duration of 100 keeps the alarm from finishing within the few frames a scenario runs, so
    // it logs one step per frame.
    auto t = std::make_shared<EngineAlarm>(100.0);
    t->addEventListener("update", [tag](EngineTween&) { rec(tag + ".tween"); });
    return t;
}

struct Ctx {
    EngineCore core;
    int frames = 0;

    // Writes a frame marker, then runs one core frame with a fixed 1/60 step so every scenario
    // sees the same elapsed time.
    void frame() {
        rec("-- frame " + std::to_string(++frames));
        core.frame(1.0 / 60);
    }
    std::shared_ptr<RecScene> scene(const std::string& tag) { return std::make_shared<RecScene>(tag); }
    /// An entity with a recording graphic of the same tag.
    std::shared_ptr<RecEntity> entity(const std::string& tag, int layer = 0) {
        auto e = std::make_shared<RecEntity>(tag);
        e->set_graphic(std::make_shared<RecGraphic>(tag));
        e->set_layer(layer);
        return e;
    }
};

// run drives the core; expected is the whole trace, markers included, that run must leave.
struct Scenario {
    const char* name;
    std::function<void(Ctx&)> run;
    std::vector<std::string> expected;
};

// Built once on first call; the suite is instantiated over its size, so adding a scenario adds a
// test.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> list = {
        {"scene switch is queued to the start of the next update",
         [](Ctx& c) {
             auto s1 = c.scene("s1");
             auto s2 = c.scene("s2");
             auto e1 = c.entity("e1");
             auto e2 = c.entity("e2");
             s1->add(e1);
             s2->add(e2);
             c.core.set_scene(s1);
             // set_scene only queues; no scene is current until the next frame applies it.
             EXPECT_EQ(c.core.get_scene(), nullptr);
             EXPECT_TRUE(c.core.hasPendingScene());
             // Frame 1: s1's pending additions are applied first ("e1.added"), then begin, then
             // the update and render.
             c.frame();
             EXPECT_EQ(c.core.get_scene(), s1);
             EXPECT_FALSE(c.core.hasPendingScene());
             // Queued on the old scene: applied by its own list update before the switch.
             s1->remove(e1);
             c.core.set_scene(s2);
             EXPECT_EQ(c.core.get_scene(), s1);  // reading gives the current scene, not the pending one
             EXPECT_EQ(c.core.pendingScene(), s2);
             c.frame();
             EXPECT_EQ(c.core.get_scene(), s2);
             // The global camera follows the scene that is current.
             EXPECT_EQ(&EngineGlobals::camera(), &s2->camera);
         },
         {"-- frame 1", "e1.added", "s1.begin", "s1.update", "e1.update", "draw e1",  //
          "-- frame 2", "e1.removed", "s1.end", "e2.added", "s2.begin", "s2.update", "e2.update", "draw e2"}},

        {"the last assignment wins and assigning the current scene cancels a pending switch",
         [](Ctx& c) {
             auto s1 = c.scene("s1");
             auto s2 = c.scene("s2");
             auto s3 = c.scene("s3");
             c.core.set_scene(s1);
             c.frame();
             c.core.set_scene(s2);
             // Only the last assignment counts: s2 never begins.
             c.core.set_scene(s3);
             c.frame();
             c.core.set_scene(s1);
             // Assigning the current scene drops the pending s1, so frame 3 shows no end or begin.
             c.core.set_scene(s3);  // the current scene again: nothing changes
             c.frame();
             EXPECT_EQ(c.core.get_scene(), s3);
         },
         {"-- frame 1", "s1.begin", "s1.update",  //
          "-- frame 2", "s1.end", "s3.begin", "s3.update",  //
          "-- frame 3", "s3.update"}},

        {"entities added and removed during an update",
         [](Ctx& c) {
             auto s = c.scene("s");
             auto a = c.entity("a");
             auto b = c.entity("b");
             auto late = c.entity("late");
             auto ghost = c.entity("ghost");
             // The scene is captured by plain pointer: it owns the entity that holds this callback.
             a->onUpdate = [&c, scene = s.get(), b, late, ghost](RecEntity&) {
                 // Acts only in the first frame; in frame 2 the callback does nothing.
                 if (c.frames != 1) return;
                 EngineScene* s = scene;
                 s->add(late);    // enters at the start of the next update
                 s->remove(b);    // still updated this frame, gone before the render
                 s->add(ghost);   // added and removed before the lists are applied: never enters
                 s->remove(ghost);
             };
             s->add(a);
             s->add(b);
             c.core.set_scene(s);
             // In frame 1, b is updated and then removed before any draw; late and ghost do not
             // appear, and late is added at the start of frame 2.
             c.frame();
             c.frame();
         },
         {"-- frame 1", "a.added", "b.added", "s.begin", "s.update", "a.update", "b.update", "b.removed", "draw a",
          "-- frame 2", "late.added", "s.update", "a.update", "late.update", "draw a", "draw late"}},

        {"an entity removed and added again in one frame goes to the end of the order",
         [](Ctx& c) {
             auto s = c.scene("s");
             auto a = c.entity("a");
             auto b = c.entity("b");
             s->add(a);
             s->add(b);
             c.core.set_scene(s);
             c.frame();
             s->remove(a);
             // Removal and re-addition both apply at the next list update, so a follows b in both
             // update and draw order from frame 2.
             s->add(a);
             c.frame();
         },
         {"-- frame 1", "a.added", "b.added", "s.begin", "s.update", "a.update", "b.update", "draw a", "draw b",
          "-- frame 2", "a.removed", "a.added", "s.update", "b.update", "a.update", "draw b", "draw a"}},

        {"an inactive entity's active graphic is updated; an inactive graphic is not",
         [](Ctx& c) {
             auto s = c.scene("s");
             auto still = c.entity("still");
             // still: its active graphic is updated ("still.gfx") but neither the entity nor its
             // tweens are; busy: tween and update run but its inactive graphic is not updated;
             // both are still drawn.
             still->active = false;
             still->get_graphic()->active = true;
             still->addTween(recTween("still"), true);  // an inactive entity's tweens do not advance
             auto busy = c.entity("busy");
             busy->get_graphic()->active = false;
             busy->addTween(recTween("busy"), true);
             s->add(still);
             s->add(busy);
             c.core.set_scene(s);
             c.frame();
         },
         {"-- frame 1", "still.added", "busy.added", "s.begin", "s.update", "still.gfx", "busy.tween", "busy.update",
          "draw still", "draw busy"}},

        {"an inactive scene keeps its lists and draws, but neither updates nor advances its tweens",
         [](Ctx& c) {
             auto s = c.scene("s");
             // The inactive scene still applies its lists, begins and draws, but logs no scene
             // tween, no scene update and no entity update.
             s->active = false;
             s->addTween(recTween("scene"), true);
             s->add(c.entity("a"));
             c.core.set_scene(s);
             c.frame();
         },
         {"-- frame 1", "a.added", "s.begin", "draw a"}},

        {"order inside the update: global tweens, scene tweens, scene update, entity tweens, entity, graphic",
         [](Ctx& c) {
             auto s = c.scene("s");
             // The global tweener's alarm runs first, before the scene's own tweens.
             EngineGlobals::tweener().addTween(recTween("global"), true);
             s->addTween(recTween("scene"), true);
             auto a = c.entity("a");
             a->get_graphic()->active = true;
             a->addTween(recTween("a"), true);
             s->add(a);
             c.core.set_scene(s);
             c.frame();
         },
         {"-- frame 1", "a.added", "s.begin", "global.tween", "scene.tween", "s.update", "a.tween", "a.update",
          "a.gfx", "draw a"}},

        {"layers draw from the highest number down, each in the order added; hidden layers are skipped",
         [](Ctx& c) {
             auto s = c.scene("s");
             s->add(c.entity("a", 1));
             s->add(c.entity("b", 5));
             // add returns the entity, so c can be moved to another layer later.
             auto moved = s->add(c.entity("c", 1));
             s->add(c.entity("d", 3));
             auto hiddenEntity = s->add(c.entity("e", 3));
             hiddenEntity->visible = false;
             auto hiddenGraphic = s->add(c.entity("f", 0));
             hiddenGraphic->get_graphic()->visible = false;
             s->add(c.entity("g", 7));
             // Frame 1 draws b (5), d (3), then a and c (1); g's layer is hidden, e is invisible
             // and f's graphic is invisible, though all are still updated.
             s->showLayer(7, false);
             c.core.set_scene(s);
             c.frame();
             // In frame 2 c goes after b on layer 5, and g draws first once layer 7 is shown.
             moved->set_layer(5);  // goes last on its new layer
             s->showLayer(7);
             c.frame();
             // layers lists every occupied layer from highest down, including ones whose entities
             // are hidden, and drops layer 1 only if empty (a remains there).
             EXPECT_EQ(s->layers(), (std::vector<int>{7, 5, 3, 1, 0}));
         },
         {"-- frame 1", "a.added", "b.added", "c.added", "d.added", "e.added", "f.added", "g.added", "s.begin",
          "s.update", "a.update", "b.update", "c.update", "d.update", "e.update", "f.update", "g.update",
          "draw b", "draw d", "draw a", "draw c",
          "-- frame 2", "s.update", "a.update", "b.update", "c.update", "d.update", "e.update", "f.update",
          "g.update", "draw g", "draw b", "draw c", "draw d", "draw a"}},
    };
    return list;
}

class FrameProtocol : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        EngineGlobals::reset();
        trace.clear();
    }
    void TearDown() override { EngineGlobals::reset(); }
};

TEST_P(FrameProtocol, Trace) {
    const Scenario& s = scenarios()[GetParam()];
    SCOPED_TRACE(s.name);
    {
        Ctx ctx;
        s.run(ctx);
    }
    EXPECT_EQ(trace, s.expected);
}

// One test per scenario index.
INSTANTIATE_TEST_SUITE_P(Scenarios, FrameProtocol, ::testing::Range<std::size_t>(0, scenarios().size()));

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineGlobals::reset();
        trace.clear();
    }
    void TearDown() override { EngineGlobals::reset(); }
};

TEST_F(FrameTest, ElapsedIsTheMeasuredTimeCapped) {
    EngineCore core;
    double now = 0;
    // The injected clock lets the test control the measured time between enter-frame calls.
    core.clock = [&] { return now; };
    core.attach();
    struct Case {
        double advance;
        double elapsed;
    };
    // A step of 1/64 passes through unchanged; a 0.5 gap is capped to 0.0333; an unchanged clock
    // gives 0.
    for (const Case& c : {Case{0.015625, 0.015625}, Case{0.5, 0.0333}, Case{0.03125, 0.03125}, Case{0.0, 0.0}}) {
        now += c.advance;
        core.onEnterFrame();
        EXPECT_DOUBLE_EQ(EngineGlobals::elapsed, c.elapsed) << "after " << c.advance;
    }
    // A negative step becomes an elapsed time of 0.
    core.frame(-1);  // a clock that went backwards
    EXPECT_EQ(EngineGlobals::elapsed, 0);
    // In fixed mode the step passed in is ignored and 1/60 is used.
    core.fixed = true;
    core.frame(0.001);
    EXPECT_DOUBLE_EQ(EngineGlobals::elapsed, 1.0 / 60);
}

TEST_F(FrameTest, AttachResizesThenInits) {
    struct Main : EngineCore {
        void init() override { rec("init"); }
        void resize() override { rec("resize"); }
    } main;
    // attach calls resize before init and registers the core as the global engine.
    main.attach();
    EXPECT_EQ(trace, (std::vector<std::string>{"resize", "init"}));
    EXPECT_EQ(EngineGlobals::engine, &main);
}

TEST_F(FrameTest, InputAdvancesAfterTheUpdateAndBeforeTheRender) {
    EngineCore core;
    auto scene = std::make_shared<EngineScene>();
    struct Probe : EngineEntity {
        // Reads the edge state: true only in the frame in which the key went down.
        static std::string space() { return EngineInput::pressed(KeyCodes::Space) ? "yes" : "no"; }
        void update() override { rec("update pressed " + space()); }
        void render() override { rec("render pressed " + space()); }
    };
    scene->add(std::make_shared<Probe>());
    core.set_scene(scene);
    EngineInput::keyDown(KeyCodes::Space);
    // The press is seen by the update but cleared before the render, and frame 2 no longer reports
    // it.
    core.frame(0.016);
    core.frame(0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"update pressed yes", "render pressed no", "update pressed no",
                                               "render pressed no"}));
    // check reports the key as still held, since no key-up was sent.
    EXPECT_TRUE(EngineInput::check(KeyCodes::Space));
}

TEST_F(FrameTest, RenderPassesPositionCameraAndRelativeFlag) {
    Ctx c;
    auto s = std::make_shared<EngineScene>();
    // Render points: plain gets its position (10,20), follower gets position plus camera (15,27),
    // and the graphic with relative off gets 0,0; the camera itself is passed unchanged.
    s->camera = {5, 7};
    auto plain = std::make_shared<EngineEntity>(10, 20, std::make_shared<RecGraphic>("plain", true));
    auto follower = std::make_shared<EngineEntity>(10, 20, std::make_shared<RecGraphic>("follower", true));
    follower->followCamera = true;
    auto fixedGraphic = std::make_shared<RecGraphic>("fixed", true);
    fixedGraphic->relative = false;
    auto fixed = std::make_shared<EngineEntity>(10, 20, fixedGraphic);
    s->add(plain);
    s->add(follower);
    s->add(fixed);
    c.core.set_scene(s);
    c.core.frame(0.016);
    EXPECT_EQ(trace, (std::vector<std::string>{"draw plain at 10,20 camera 5,7", "draw follower at 15,27 camera 5,7",
                                               "draw fixed at 0,0 camera 5,7"}));
    // Assigning stores the raw position; reading adds the camera again.
    follower->set_x(1);
    // 1 is stored, and reading adds camera x 5, giving 6; y still reads 20 + 7.
    EXPECT_EQ(follower->get_x(), 6);
    EXPECT_EQ(follower->get_y(), 27);
}

TEST_F(FrameTest, SceneSwitchFromInsideAnUpdateWaitsForTheNextFrame) {
    Ctx c;
    auto s1 = c.scene("s1");
    auto s2 = c.scene("s2");
    auto e = c.entity("e");
    e->onUpdate = [&](RecEntity&) {
        // The switch is queued from inside frame 1's update, so s1 stays current to the end of
        // that frame; s2 has no entities, so frame 2 shows no draws.
        if (c.frames == 1) c.core.set_scene(s2);
    };
    s1->add(e);
    c.core.set_scene(s1);
    c.frame();
    EXPECT_EQ(c.core.get_scene(), s1);
    c.frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"-- frame 1", "e.added", "s1.begin", "s1.update", "e.update", "draw e",
                                               "-- frame 2", "s1.end", "s2.begin", "s2.update"}));
}

TEST_F(FrameTest, UpdateListsWithoutAddingAppliesOnlyRemovals) {
    EngineScene s;
    auto a = std::make_shared<RecEntity>("a");
    auto b = std::make_shared<RecEntity>("b");
    s.add(a);
    s.updateLists();
    s.remove(a);
    s.add(b);
    // Passing false applies the queued removal of a but holds back b's addition, leaving the scene
    // empty until updateLists(true).
    s.updateLists(false);
    EXPECT_EQ(a->get_scene(), nullptr);
    EXPECT_EQ(b->get_scene(), nullptr);
    EXPECT_EQ(s.count(), 0);
    s.updateLists(true);
    EXPECT_EQ(b->get_scene(), &s);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.added", "a.removed", "b.added"}));
}

TEST_F(FrameTest, AddingDuringAddedEntersInTheSameListUpdate) {
    EngineScene s;
    auto child = std::make_shared<RecEntity>("child");
    struct Parent : RecEntity {
        using RecEntity::RecEntity;
        std::shared_ptr<EngineEntity> child;
        void added() override {
            RecEntity::added();
            // An entity added from inside added() enters within the same updateLists call.
            get_scene()->add(child);
        }
    };
    auto parent = std::make_shared<Parent>("parent");
    parent->child = child;
    s.add(parent);
    s.updateLists();
    EXPECT_EQ(child->get_scene(), &s);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent.added", "child.added"}));
}

TEST_F(FrameTest, LookupsByNameTypeAndOrder) {
    EngineScene s;
    // Arguments are graphic, layer, x and y; the entity made for the graphic starts inactive.
    auto a = s.addGraphic(std::make_shared<EngineGraphic>(), 3, 4, 5);
    EXPECT_FALSE(a->active);  // a graphic-only entity needs no update
    EXPECT_EQ(a->get_layer(), 3);
    EXPECT_EQ(a->get_x(), 4);
    auto b = std::make_shared<EngineEntity>();
    b->name = "layer_front";
    b->type = "tile";
    auto c = std::make_shared<EngineEntity>();
    c->type = "tile";
    s.addList({b, c});
    // addList only queues, like add.
    EXPECT_EQ(s.getInstance("layer_front"), nullptr);  // not in the scene before the lists are applied
    s.updateLists();
    EXPECT_EQ(s.getInstance("layer_front"), b);
    EXPECT_EQ(s.getInstance("nothing"), nullptr);
    EXPECT_EQ(s.getType("tile"), (EngineScene::EntityList{b, c}));
    EXPECT_EQ(s.getAll(), (EngineScene::EntityList{a, b, c}));
    // b and c keep the default layer 0; a is on layer 3.
    EXPECT_EQ(s.entitiesOnLayer(0), (EngineScene::EntityList{b, c}));
    // removeList also only queues; a and c leave at the next updateLists.
    s.removeList({a, c});
    s.updateLists();
    EXPECT_EQ(s.getAll(), (EngineScene::EntityList{b}));
    EXPECT_EQ(a->get_scene(), nullptr);
}

TEST_F(FrameTest, GraphicKnowsItsEntityAndForgetsItWhenTheEntityGoes) {
    auto g = std::make_shared<EngineGraphic>();
    {
        // Giving the entity a graphic sets the graphic's back-pointer; g outlives e here, and e's
        // destruction clears the pointer.
        auto e = std::make_shared<EngineEntity>(0, 0, g);
        EXPECT_EQ(g->get_entity(), e.get());
    }
    EXPECT_EQ(g->get_entity(), nullptr);
}

TEST_F(FrameTest, RenderHandsTheFrameToTheBackEnd) {
    // Records the call order and keeps the frame info and draw list it was handed.
    struct Backend : RenderBackend {
        std::vector<std::string> calls;
        FrameInfo info;
        const DrawList* list = nullptr;
        void beginFrame(const FrameInfo& f) override {
            calls.push_back("begin");
            info = f;
        }
        void draw(const DrawList& l) override {
            calls.push_back("draw");
            list = &l;
        }
        void endFrame() override { calls.push_back("end"); }
    } backend;
    EngineCore core;
    core.setRenderBackend(&backend);
    core.x = 16;
    core.y = 60;
    core.stageColor = 0xFF112233;
    EngineGlobals::windowWidth = 800;
    EngineGlobals::windowHeight = 600;
    EngineScreen& screen = EngineGlobals::screen();
    // The screen colour has no top byte set; it arrives in the frame info with 0xFF as its top
    // byte, while the stage colour is passed as given.
    screen.color = 0x0D415F;
    screen.scaleX = screen.scaleY = 3;
    // The screen size in the frame info comes from resize, separate from the 800x600 window size.
    EngineGlobals::resize(768, 480);
    core.frame(0.016);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"begin", "draw", "end"}));
    EXPECT_EQ(backend.list, &DrawList::current());
    EXPECT_EQ(backend.info.windowWidth, 800);
    EXPECT_EQ(backend.info.screenX, 16);
    EXPECT_EQ(backend.info.screenY, 60);
    EXPECT_EQ(backend.info.screenWidth, 768);
    EXPECT_EQ(backend.info.screenHeight, 480);
    EXPECT_EQ(backend.info.screenColor, 0xFF0D415Fu);
    EXPECT_EQ(backend.info.stageColor, 0xFF112233u);

    // A shake moves the picture by whole logical pixels, scaled to the window.
    screen.random = [] { return 0.99; };  // the largest step: +magnitude
    // A shake of 2 logical pixels at scale 3 moves the picture by 6 window pixels on each axis,
    // added to the core's 16 and 60.
    screen.shake(2, 0.02);
    core.frame(0.016);
    EXPECT_EQ(backend.info.screenX, 16 + 2 * 3);
    EXPECT_EQ(backend.info.screenY, 60 + 2 * 3);
    core.frame(0.016);  // the last shaken frame
    // Once the shake's 0.02 seconds have passed, the offset is gone and the picture is back at x
    // 16.
    core.frame(0.016);
    EXPECT_EQ(backend.info.screenX, 16);
}

}  // namespace
