// Every room of the sample world, booted in-process on the headless host, drawn by both render
// back ends: the picture the software back end gives (the one screenshots and headless tests see)
// and the one OpenGL draws in a window agree pixel by pixel, up to rounding of the colours.
// Needs an X display (the tests run under xvfb-run); without one the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

#include <memory>
#include <string>

#include <vector>

#include "BootedSampleWorld.hpp"
#include "BuildFolder.hpp"
#include "WorkFolder.hpp"
#include "game/Main.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/engine/DrawBatch.hpp"

namespace {

/// How far the two pictures of one room are apart.
struct Agreement {
    int far = 0;        // pixels whose colours differ by more than rounding
    int differing = 0;  // pixels that differ at all
    std::string firstFar;
};

/// Compares the software picture with OpenGL's rows (RGB, from the bottom) of the same window.
Agreement compare(const platform::display::PixelImage& software, const std::vector<std::uint8_t>& rgb) {
    Agreement a;
    const int w = software.width(), h = software.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(h - 1 - y) * w + x) * 3];
            const std::uint32_t want = software.getPixel32(x, y);
            const int diff = std::max({std::abs(p[0] - static_cast<int>((want >> 16) & 255)),
                                       std::abs(p[1] - static_cast<int>((want >> 8) & 255)),
                                       std::abs(p[2] - static_cast<int>(want & 255))});
            a.differing += diff > 0;
            if (diff > 2 && a.far++ == 0) {
                a.firstFar = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return a;
}

// The sample world boots once for the suite, as the other in-process tests do.
class RoomBackendsAgreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!e2e::sampleWorldBuilt() || std::getenv("DISPLAY") == nullptr) return;
        saves_ = std::make_unique<e2e::WorkFolder>("RoomBackendsAgree");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(),
                                                          e2e::BootedSampleWorld::Options{.noMainMenu = true});
        main_ = &world_->main();
        host_ = &world_->host();
        if (!world_->startNewGame()) return;
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        window_ = std::make_unique<platform::app::AppHost>();
        platform::app::AppConfig config;
        config.windows.front().title = "Pellmoor back ends";
        config.windows.front().width = 768;
        config.windows.front().height = 480;
        window_->create(config);
    }
    static void TearDownTestSuite() {
        window_.reset();
        main_ = nullptr;
        host_ = nullptr;
        world_.reset();
        saves_.reset();
    }
    void SetUp() override {
        if (!e2e::sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        ASSERT_TRUE(main_ && main_->bootReady) << "the boot did not end";
        ASSERT_EQ(main_->get_scene(), scenes::GameScene::i);
        ASSERT_EQ(window_->windows().size(), 1u);
    }

    static inline std::unique_ptr<e2e::WorkFolder> saves_;
    static inline std::unique_ptr<e2e::BootedSampleWorld> world_;
    static inline Main* main_ = nullptr;
    static inline harness::HeadlessHost* host_ = nullptr;
    static inline std::unique_ptr<platform::app::AppHost> window_;
};

}  // namespace

TEST_F(RoomBackendsAgreeTest, EveryRoomLooksTheSameWithOpenGl) {
    std::vector<std::string> rooms = scenes::MapMenu::index.keys();
    std::sort(rooms.begin(), rooms.end());
    ASSERT_FALSE(rooms.empty());
    platform::app::GlRenderBackend gl(*window_->windows().front());
    platform::app::SoftwareRenderBackend software;
    for (const std::string& room : rooms) {
        scenes::GameScene::i->loadMap(scenes::MapMenu::room(room));
        host_->run(90);   // the fade and the hero's arrival
        // The room's frame laid out once more, then drawn by each back end.
        platform::engine::RenderBackend* headless = main_->renderBackend();
        main_->setRenderBackend(nullptr);
        main_->render();
        main_->setRenderBackend(headless);
        const platform::engine::FrameInfo frame = main_->frameInfo();
        const platform::engine::DrawList& list = platform::engine::DrawList::current();
        ASSERT_GT(list.quadCount(), 0u) << room;
        software.beginFrame(frame);
        software.draw(list);
        software.endFrame();
        gl.beginFrame(frame);
        gl.draw(list);
        const std::vector<std::uint8_t> rgb = gl.readRgb(0, 0, frame.windowWidth, frame.windowHeight);
        gl.endFrame();
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(frame.windowWidth) * frame.windowHeight * 3) << room;
        const Agreement a = compare(*software.image(), rgb);
        EXPECT_EQ(a.far, 0) << "room " << room << ": " << a.far << " pixels differ by more than rounding, the first at "
                            << a.firstFar;
        RecordProperty("differingPixels_" + room, a.differing);
    }
}
