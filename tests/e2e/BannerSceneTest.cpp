// The text banner sliding in, drawn by the headless host on the sample world after the boot
// steps "Graphics" and "Fonts": at two frames of the slide the banner's background strip stands
// on the screen where the back-out slide from a canvas width left of the screen puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/UnicodeTools.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/TextSetup.hpp"
#include "game/utils/ImageUtil.hpp"
#include "SampleWorldTextScene.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"

namespace fs = std::filesystem;
using platform::display::AssetAccess;
using platform::engine::EngineGlobals;
using render::BlitText;

namespace {

constexpr int kZoom = 3;
constexpr int kWindowWidth = 256 * kZoom, kWindowHeight = 160 * kZoom;
constexpr std::uint32_t kBackground = 0xFF1C374Eu;

/// Back-out easing with the usual overshoot of 1.70158.
double backOut(double t) {
    const double s = 1.70158, u = t - 1;
    return 1 + u * u * ((s + 1) * u + s);
}

double snap(double v) { return std::floor(2 * v + 0.5) / 2; }

class BannerSceneTest : public SampleWorldTextScene {
protected:
    void SetUp() override { open(kWindowWidth, kWindowHeight); }

    /// The first and last column of the screenshot's row holding the background colour; -1, -1
    /// when the row has none.
    std::pair<int, int> backgroundSpan(int row) const {
        const auto& shot = host_->screenshot();
        int first = -1, last = -1;
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.getPixel32(x, row) != kBackground) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }

};

TEST_F(BannerSceneTest, BackgroundStripSlidesInFromTheLeft) {
    Boot::bootGraphics();
    Boot::bootFonts();
    ASSERT_NE(BlitText::white, nullptr);

    auto scene = std::make_shared<platform::engine::EngineScene>();
    auto banner = std::make_shared<objects::TextDisplay>();
    scene->add(banner);
    engine_->set_scene(scene);
    host_->run(1);   // the scene is current and the banner in it

    banner->display("Welcome home");
    ASSERT_EQ(banner->txt->textFormatted.size(), 1u);
    const auto& line = *banner->txt->textFormatted[0];
    ASSERT_GT(line.width, 0);
    ASSERT_GT(line.height, 0);
    const int canvasWidth = banner->txt->canvasWidth;
    const int centring = static_cast<int>(std::floor((canvasWidth - line.width) * 0.5));
    const int stripWidth = (line.width + 2) * kZoom;

    int framesRun = 0;
    int previousLeft = 0;
    for (int frames : {10, 30}) {
        host_->run(frames - framesRun);
        framesRun = frames;
        const double t = frames * harness::HeadlessHost::frameTime;
        const double slide = -1 - canvasWidth + canvasWidth * backOut(t);
        ASSERT_NEAR(banner->txt->x, slide, 1e-6) << "frame " << frames;

        // Entity at (0, 10), graphic offset `slide`; the text stands one logical pixel right of
        // and below that, its strip one logical pixel around the centred line.
        const int originX = static_cast<int>(std::floor((snap(slide) + 1) * kZoom + 0.5));
        const int originY = static_cast<int>(std::floor((snap(10) + 1) * kZoom + 0.5));
        const int left = originX + (centring - 1) * kZoom;
        const int top = originY + line.y * kZoom - kZoom;
        const int right = left + stripWidth - 1;
        ASSERT_LT(right, kWindowWidth);
        ASSERT_GT(right, 0);

        // The top padding row of the strip, the row above it, and a row in the middle.
        const auto [first, last] = backgroundSpan(top);
        EXPECT_EQ(first, std::max(left, 0)) << "frame " << frames;
        EXPECT_EQ(last, right) << "frame " << frames;
        EXPECT_EQ(backgroundSpan(top - 1), std::make_pair(-1, -1)) << "frame " << frames;
        const auto [midFirst, midLast] = backgroundSpan(top + (line.height + 2) * kZoom / 2);
        // Letters cover the middle row, but not the strip's left padding when that is on screen.
        if (left >= 0) {
            EXPECT_EQ(midFirst, left) << "frame " << frames;
        } else {
            EXPECT_GE(midFirst, 0) << "frame " << frames;
        }
        EXPECT_LE(midLast, right) << "frame " << frames;
        EXPECT_EQ(backgroundSpan(top + (line.height + 2) * kZoom), std::make_pair(-1, -1)) << "frame " << frames;

        if (frames == 30) {
            EXPECT_GT(left, previousLeft + 100 * kZoom) << "the strip moved right";
        }
        previousLeft = left;
    }
    EXPECT_LT(banner->_t, 0) << "still sliding in";
}

}  // namespace
