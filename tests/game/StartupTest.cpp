// The start-up: the application configuration, and the order of the first calls into the main
// object (constructor, resize, init, resize again), with "fullScreen" before "resize" when the
// window is in full screen.
#include <gtest/gtest.h>

#include "game/ApplicationMain.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/DocumentClass.hpp"
#include "game/MainTestSupport.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/FullScreenEvent.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace {

/// Marks every call of Main.resize in the trace: the layout refreshes the settings screen's
/// zoom button at its end.
class ResizeMarker : public scenes::OptionsMenu {
public:
    // The OptionsMenu constructor taking Unbuilt; only the updateZoom override below matters to
    // these tests.
    ResizeMarker() : OptionsMenu(Unbuilt{}) {}
    // Installed as OptionsMenu::i, each call writes the "<resize>" line that startupTrace turns
    // into a step mark.
    void updateZoom() override { PM_TRACE("<resize>"); }
};

class StartupTest : public main_test::MainFixture {
public:
    // The ordering test also calls this directly between its cases, so every step runs even when
    // no listener was added and start never ran.
    void TearDown() override {
        // Each listener is removed with the same callback object that was added, which is why
        // listeners keeps them.
        for (const auto& [type, listener] : listeners) stage.removeEventListener(type, listener);
        listeners.clear();
        ApplicationMain::release();
        platform::display::AssetAccess::setInstance(nullptr);
        MainFixture::TearDown();
    }

    /// The trace lines that mark the start-up's steps, in order.
    std::vector<std::string> startupTrace() {
        // Prefix checks use rfind(text, 0) == 0 and the others compare whole lines; a console line
        // that matches no check adds nothing, and "<event ...>" lines are kept as written.
        std::vector<std::string> marks;
        for (const std::string& line : consoleLines()) {
            if (line.rfind("Display framework started", 0) == 0) marks.push_back("constructor begins");
            if (line == "Starting the engine") marks.push_back("constructor ends");
            if (line == "<resize>") marks.push_back("resize");
            if (line == "Engine initialized") marks.push_back("init");
            if (line.rfind("<event ", 0) == 0) marks.push_back(line);
        }
        return marks;
    }

    void recordStageEvents() {
        for (const char* type : {"fullScreen", "resize"}) {
            // The callback is stored in listeners before it is registered, so TearDown can later
            // remove that same object.
            listeners.emplace_back(type, platform::core::Callback<platform::display::NamedEvent&>(
                                             [](platform::display::NamedEvent& e) { PM_TRACE("<event " + e.type + ">"); }));
            stage.addEventListener(type, listeners.back().second, 1);   // ahead of the main object's
        }
    }

    // Each stage listener with its event type, kept only so TearDown can remove it.
    std::vector<std::pair<std::string, platform::core::Callback<platform::display::NamedEvent&>>> listeners;
};

}  // namespace

TEST(ApplicationMainConfig, DescribesTheGameAndItsWindow) {
    // makeConfig is called without a fixture or a started application.
    const platform::app::AppConfig c = ApplicationMain::makeConfig();
    EXPECT_EQ(c.build, "71");
    EXPECT_EQ(c.company, "Brackwell");
    EXPECT_EQ(c.file, "Pellmoor");
    EXPECT_EQ(c.fps, 60);
    EXPECT_EQ(c.name, "Pellmoor");
    EXPECT_EQ(c.orientation, "landscape");
    EXPECT_EQ(c.packageName, "com.Brackwell.pellmoor");
    EXPECT_EQ(c.version, "1.0.5");
    ASSERT_EQ(c.windows.size(), 1u);
    const platform::app::WindowConfig& w = c.windows[0];
    EXPECT_EQ(w.title, "Pellmoor");
    EXPECT_EQ(w.width, 768);
    EXPECT_EQ(w.height, 480);
    EXPECT_TRUE(w.resizable);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_FALSE(w.borderless);
    EXPECT_TRUE(w.hardware);
    EXPECT_FALSE(w.vsync);
    EXPECT_EQ(w.antialiasing, 0);
    EXPECT_TRUE(w.stencilBuffer);
    EXPECT_FALSE(w.depthBuffer);
    EXPECT_EQ(w.display, 0);
    EXPECT_EQ(w.background, 0u);
    EXPECT_EQ(w.parameters, "{}");
    EXPECT_FALSE(w.x.has_value()) << "placed by the window layer";
    EXPECT_FALSE(w.y.has_value());
}

TEST_F(StartupTest, TheFirstCallsIntoTheMainObjectComeInOrder) {
    struct Case {
        bool fullscreen;
        std::vector<std::string> trace;
    };
    // Both orders have one resize before init and the last resize after the stage's resize event;
    // in full screen the fullScreen event is dispatched before that resize event.
    const std::vector<Case> cases = {
        {false, {"constructor begins", "constructor ends", "resize", "init", "<event resize>", "resize"}},
        {true,
         {"constructor begins", "constructor ends", "resize", "init", "<event fullScreen>", "<event resize>",
          "resize"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullscreen ? "window in full screen" : "windowed");
        // TearDown and SetUp reset the fixture by hand, because gtest runs them only once around
        // the whole test body.
        TearDown();
        SetUp();
        // Set before start, so start sees the window as full screen or windowed.
        window.full = c.fullscreen;
        // Installed before start, so every resize during start-up is traced.
        scenes::OptionsMenu::i = std::make_shared<ResizeMarker>();
        recordStageEvents();
        ApplicationMain::start();
        EXPECT_EQ(startupTrace(), c.trace);
        ASSERT_NE(ApplicationMain::document, nullptr);
        // The document start created is the object Main::instance points at, and its class info is
        // DocumentClass's own.
        EXPECT_EQ(Main::instance, ApplicationMain::document.get());
        EXPECT_EQ(&Main::instance->classInfo(), &DocumentClass::staticClass());
    }
}

TEST_F(StartupTest, TheAssetLibraryIsRegisteredBeforeTheMainObjectExists) {
    ApplicationMain::start();
    // dynamic_cast yields null unless start installed a DefaultAssetLibrary as the AssetAccess
    // instance.
    auto* library = dynamic_cast<DefaultAssetLibrary*>(&platform::display::AssetAccess::instance());
    ASSERT_NE(library, nullptr);
    const auto console = consoleLines();
    const auto warning = std::find(console.begin(), console.end(), "Warning: Could not load asset manifest (bytes was null)");
    const auto constructor = std::find_if(console.begin(), console.end(),
                                          [](const std::string& l) { return l.rfind("Display framework started", 0) == 0; });
    ASSERT_NE(warning, console.end());
    // The warning must appear earlier in the console than the first line the main object's
    // constructor writes.
    EXPECT_LT(warning, constructor);
    EXPECT_EQ(ApplicationMain::document->logText().find("Warning"), std::string::npos)
        << "traced before the main object's log existed";
}

// The asset layer is initialised once: a start-up that finds a library in place keeps it and
// makes no second one.
TEST_F(StartupTest, ASecondInitialisationOfTheAssetLayerDoesNothing) {
    // A library over a folder that does not exist, installed before start so that start finds it
    // already in place.
    const auto first = std::make_shared<platform::display::AssetAccess>("/nonexistent-asset-root");
    // initialise returns true when it installs what its factory returns.
    EXPECT_TRUE(platform::display::AssetAccess::initialise([&] { return first; }));
    ApplicationMain::start();
    EXPECT_EQ(&platform::display::AssetAccess::instance(), first.get());
    const auto console = consoleLines();
    EXPECT_EQ(std::count(console.begin(), console.end(), "Warning: Could not load asset manifest (bytes was null)"), 0)
        << "no second library read the manifest";
    int made = 0;
    // This second initialise returns false without calling its factory, so made stays 0.
    EXPECT_FALSE(platform::display::AssetAccess::initialise([&] {
        ++made;
        return std::shared_ptr<platform::display::AssetAccess>();
    }));
    EXPECT_EQ(made, 0);
}

TEST_F(StartupTest, TheMainObjectIsMadeByNameAndStartsThePreloader) {
    ApplicationMain::start();
    Main& m = *ApplicationMain::document;
    EXPECT_EQ(platform::core::ClassRegistry::findClass("Main"), &Main::staticClass());
    // Right after start the boot is not ready and the preloader is still only pending.
    EXPECT_FALSE(m.bootReady);
    EXPECT_EQ(stage.frameRate, 60);
    // start also sets the engine screen's colour and its zoom of 3.
    EXPECT_EQ(platform::engine::EngineGlobals::screen().color, Main::SCREEN_COLOR);
    EXPECT_EQ(platform::engine::EngineGlobals::screen().scaleX, 3);
    ASSERT_TRUE(m.hasPendingScene());
    EXPECT_EQ(m.pendingScene()->classInfo().name(), "NativePreloader");
    stage.enterFrame();   // the stage's frame reaches the engine: the preloader becomes current
    ASSERT_NE(m.get_scene(), nullptr);
    EXPECT_EQ(m.get_scene()->classInfo().name(), "NativePreloader");
}
