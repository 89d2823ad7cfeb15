// The window layout of the main object: whole-number zoom, centring rounded half up, the zoom
// level of the settings, and moving the window for a zoom level.
#include <gtest/gtest.h>

#include <thread>

#include "game/MainTestSupport.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "platform/engine/EngineScreen.hpp"

using platform::engine::EngineGlobals;

namespace {

// Counts refits and records the zoom that is in effect when the refit happens.
class RecordingBackdrop : public scenes::GlobalScene {
public:
    void updateBackgroundSize() override {
        ++fits;
        zoomSeen = EngineGlobals::screen().scaleX;
    }
    int fits = 0;
    double zoomSeen = 0;
};

// Counts updateZoom calls so that tests can see when the zoom row is refreshed.
class RecordingOptions : public scenes::OptionsMenu {
public:
    RecordingOptions() : OptionsMenu(Unbuilt{}) {}
    void updateZoom() override { ++refreshes; }
    int refreshes = 0;
};

class MainLayoutTest : public main_test::MainFixture {};

}  // namespace

TEST_F(MainLayoutTest, TheLogicalScreenIsZoomedByAWholeNumberAndCentred) {
    struct Case {
        int w, h, zoomLevel;
        int zoom, x, y;
    };
    // The zoom is the largest whole number at which 256x160 fits, at least 1, unless zoomLevel
    // fixes it; the offset is half the spare room, rounded half up. 800x600 gives zoom 3,
    // x=(800-768)/2=16 and y=(600-480)/2=60; 200x100 gives zoom 1 with x=-28 and y=-30; a fixed
    // level 4 at 768x480 gives x=(768-1024)/2=-128.
    const std::vector<Case> cases = {
        {768, 480, 0, 3, 0, 0},       {800, 600, 0, 3, 16, 60},   {300, 200, 0, 1, 22, 20},
        {200, 100, 0, 1, -28, -30},   {255, 159, 0, 1, 0, 0},     // -0.5 rounds up to 0
        {257, 161, 0, 1, 1, 1},       // 0.5 rounds up to 1
        {511, 319, 0, 1, 128, 80},    {512, 320, 0, 2, 0, 0},     {1920, 1080, 0, 6, 192, 60},
        {768, 480, 4, 4, -128, -80},  {768, 480, 1, 1, 256, 160}, {100, 100, 2, 2, -206, -110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " zoom level " + std::to_string(c.zoomLevel));
        scenes::OptionsMenu::zoomLevel = c.zoomLevel;
        // The main object is made on the first case and then reused; each case sets a new stage
        // size and lays out again.
        Main& m = main ? *main : make();
        stage.setSize(c.w, c.h);
        m.resize();
        const auto& screen = EngineGlobals::screen();
        EXPECT_EQ(screen.scaleX, c.zoom);
        EXPECT_EQ(screen.scaleY, c.zoom);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
        EXPECT_EQ(EngineGlobals::windowWidth, c.w);
        EXPECT_EQ(EngineGlobals::windowHeight, c.h);
        EXPECT_EQ(screen.width(), 256 * c.zoom);
        EXPECT_EQ(screen.height(), 160 * c.zoom);
    }
}

// Only the stage's size is set here: its resize event does the layout, with no call to resize.
TEST_F(MainLayoutTest, TheStagesResizeEventLaysThePictureOutAgain) {
    make();
    stage.setSize(800, 600);
    EXPECT_EQ(main->x, 16);
    EXPECT_EQ(main->y, 60);
    EXPECT_EQ(EngineGlobals::screen().scaleX, 3);
}

TEST_F(MainLayoutTest, TheBackdropIsRefittedOnlyOnceTheBootIsDone) {
    scenetest::ensureWhitePixel();
    auto backdrop = std::make_shared<RecordingBackdrop>();
    auto options = std::make_shared<RecordingOptions>();
    Scenes::global = backdrop;
    make();
    // During the boot a resize leaves the backdrop alone.
    main->resize();
    EXPECT_EQ(backdrop->fits, 0);
    scenes::OptionsMenu::i = options;
    main->bootReady = true;
    stage.setSize(1024, 640);
    EXPECT_EQ(backdrop->fits, 1);
    // 1024x640 is exactly zoom 4, and the backdrop already sees that zoom when it is refit.
    EXPECT_EQ(backdrop->zoomSeen, 4) << "after the new zoom is set";
    EXPECT_EQ(options->refreshes, 1);
    // Clears the globals this test set, so other tests do not see them.
    Scenes::global = nullptr;
    utils::ImageUtil::whiteReg = nullptr;
}

TEST_F(MainLayoutTest, ZoomLevelMovesAndResizesTheWindowKeepingItsCentre) {
    struct Case {
        int level;
        bool fullscreen;
        std::vector<std::string> calls;
        int zoomAfter;
    };
    // The level-3 case shows the window starting at 768x480 at (100,50), centred on (484,290).
    // Zoom 2 gives 512x320 around it at (228,130); zoom 4 would give (-28,-30), which is clamped
    // to (0,0).
    const std::vector<Case> cases = {
        {2, false, {"move 228,130", "resize 512x320"}, 2},
        {4, false, {"move 0,0", "resize 1024x640"}, 4},     // (-28,-30) would leave the display
        {3, false, {"move 100,50", "resize 768x480"}, 3},
        {0, false, {}, 3},                                   // automatic: nothing at once
        {2, true, {}, 2},                                    // full screen: only the layout changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.fullscreen ? " in full screen" : ""));
        TearDown();
        SetUp();
        window.px = 100;
        window.py = 50;
        window.full = c.fullscreen;
        make();
        scenes::OptionsMenu::zoomLevel = c.level;   // the settings screen stores it first
        main->setZoomLevel(c.level);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(EngineGlobals::screen().scaleX, c.zoomAfter);
    }
}

// The zoom row's steps with a real layout: from the automatic zoom the step up grows the window
// by one zoom and the setting stays automatic, now showing the larger zoom; at the display's
// largest zoom it does nothing; the step down fixes the zoom one below.
TEST_F(MainLayoutTest, TheZoomRowStepsTheWindowAndTheAutomaticZoomFollowsIt) {
    // 1024x640 fits in 1100x700, but 1280x800 does not.
    window.bounds = {0, 0, 1100, 700};   // holds zoom 4
    window.px = 100;
    window.py = 50;
    make();
    window.calls.clear();
    auto options = std::make_shared<RecordingOptions>();
    scenes::OptionsMenu::i = options;
    ASSERT_EQ(EngineGlobals::screen().scaleX, 3);

    // The step goes from the automatic zoom 3 to 4: the window is resized while the setting stays
    // automatic.
    options->increaseZoom();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"move 0,0", "resize 1024x640"}));
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 0) << "still automatic";
    EXPECT_EQ(EngineGlobals::screen().scaleX, 4) << "the automatic zoom follows the window";
    EXPECT_EQ(scenes::OptionsMenu::zoomText(), "#ZOOM_AUTO");
    EXPECT_GE(options->refreshes, 1) << "the row reads its text again";

    window.calls.clear();
    // The next step would need 1280x800, more than the 1100x700 bounds.
    options->increaseZoom();
    EXPECT_TRUE(window.calls.empty()) << "the display holds no larger zoom";
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 0);

    // The step down from automatic zoom 4 stores level 3 and sizes the window to 768 wide.
    options->decreaseZoom();
    EXPECT_EQ(scenes::OptionsMenu::zoomLevel, 3);
    EXPECT_EQ(window.w, 768);
    EXPECT_EQ(EngineGlobals::screen().scaleX, 3);
    scenes::OptionsMenu::i = nullptr;
}

TEST(MainWindowFit, TheLargestZoomThatFitsAnArea) {
    struct Case {
        double w, h;
        int zoom;
    };
    // 256z must fit the width and 160z the height: 1920x1040 allows 7 by width but 6 by height, so
    // 6; 1279 wide allows only 4; 0x0 still gives 1.
    for (const Case& c : {Case{1280, 800, 5}, Case{1280, 1024, 5}, Case{1024, 768, 4}, Case{1100, 700, 4},
                          Case{1920, 1040, 6}, Case{1279, 800, 4}, Case{768, 480, 3}, Case{255, 159, 1}, Case{0, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(Main::fittingZoom(c.w, c.h), c.zoom);
    }
}

// A zoom change sizes the window for the zoom around its old centre and keeps it on the usable
// part of its display, whatever size and place the window had before.
TEST_F(MainLayoutTest, AZoomChangeKeepsTheWindowOnTheDisplay) {
    using platform::display::Rect;
    struct Case {
        const char* what;
        Rect usable;
        int x, y, w, h;   // the window before
        int level;
        std::vector<std::string> calls;
    };
    // The new size is centred on the old window and then pushed inside the usable area. When
    // resized by hand, the centre (832,520) puts 1024x640 at (320,200), which is clamped to
    // (256,160). With a panel along the top, -80 becomes 40. Level 6 on 1280x720 is cut down to
    // zoom 4. The second display pulls (1744,-60) to (1920,0).
    const std::vector<Case> cases = {
        {"centred, room enough", {0, 0, 1920, 1080}, 100, 50, 768, 480, 2, {"move 228,130", "resize 512x320"}},
        {"resized by hand and moved towards the corner", {0, 0, 1280, 800}, 384, 240, 896, 560, 4,
         {"move 256,160", "resize 1024x640"}},
        {"would leave at the top left", {0, 0, 1280, 800}, 20, 10, 768, 480, 5, {"move 0,0", "resize 1280x800"}},
        {"a panel along the top", {0, 40, 1920, 1000}, 100, 0, 768, 480, 4, {"move 0,40", "resize 1024x640"}},
        {"more than the display holds", {0, 0, 1280, 720}, 0, 0, 768, 480, 6, {"move 0,0", "resize 1024x640"}},
        {"a second display to the right", {1920, 0, 1280, 800}, 2000, 100, 768, 480, 5,
         {"move 1920,0", "resize 1280x800"}},
        {"a window larger than the display", {0, 0, 1280, 800}, -50, -50, 2000, 1500, 1, {"move 822,620", "resize 256x160"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        window.usable = c.usable;
        window.px = c.x;
        window.py = c.y;
        window.w = c.w;
        window.h = c.h;
        // The stage gets the window's size too, so the first layout starts from it.
        stage.setSize(c.w, c.h);
        make();
        window.calls.clear();
        scenes::OptionsMenu::zoomLevel = c.level;
        main->setZoomLevel(c.level);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_GE(window.px, c.usable.x);
        EXPECT_GE(window.py, c.usable.y);
        EXPECT_LE(window.px + window.w, c.usable.x + c.usable.width);
        EXPECT_LE(window.py + window.h, c.usable.y + c.usable.height);
    }
}

// Calls made on a worker thread are handed over to the main thread: nothing changes until
// MainThread::drain runs them on the test's thread.
TEST_F(MainLayoutTest, WindowCallsFromAnotherThreadWaitForTheMainThread) {
    make();
    window.px = 100;
    window.py = 50;
    scenes::OptionsMenu::zoomLevel = 2;
    std::thread worker([this] {
        main->setZoomLevel(2);
        main->zoomLevelChanged();
    });
    worker.join();
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(EngineGlobals::screen().scaleX, 3);
    platform::app::MainThread::drain();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"move 228,130", "resize 512x320"}));
    EXPECT_EQ(EngineGlobals::screen().scaleX, 2);
}

TEST_F(MainLayoutTest, ACallHandedOverIsDroppedWhenTheMainObjectIsGone) {
    make();
    std::thread worker([this] { main->setZoomLevel(2); });
    worker.join();
    // The main object is destroyed before the handed-over call is drained, and the call then makes
    // no window change.
    main.reset();
    platform::app::MainThread::drain();
    EXPECT_TRUE(window.calls.empty());
}
