// The headless host plays a small scene: a block that moves right while the right arrow is held,
// drawn through the software back end into a window larger than the zoomed screen.
#include <gtest/gtest.h>

#include <cmath>

#include "harness/HeadlessHost.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineGraphic.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/KeyCodes.hpp"

using namespace platform;
using namespace platform::engine;

namespace {

// Opaque ARGB colours that the probes compare against: the block, the zoomed screen's background,
// and the stage that fills the window around the screen.
constexpr std::uint32_t kBlock = 0xFFE04040;
constexpr std::uint32_t kScreen = 0xFF0D415F;
constexpr std::uint32_t kStage = 0xFF102130;

// A solid 8 x 8 logical-pixel block drawn from a one-colour texture.
class BlockGraphic : public EngineGraphic {
public:
    BlockGraphic() {
        // The texture is a single 8 x 8 image in kBlock, so every pixel the block draws has
        // exactly that colour.
        texture = std::make_shared<AtlasTexture>(std::make_shared<display::PixelImage>(8, 8, true, kBlock));
    }
    // Uses the screen's horizontal full scale for both axes and places the quad at entity position
    // plus graphic offset minus camera, times that scale; at zoom 3 a block at logical x 20 with
    // no camera shift lands 60 pixels into the screen.
    void renderAtlas(int, const display::Point2D& point, const display::Point2D& camera) override {
        const double scale = EngineGlobals::screen().get_fullScaleX();
        DrawQuad q;
        q.srcWidth = 8;
        q.srcHeight = 8;
        q.a = q.d = static_cast<float>(scale);
        q.tx = static_cast<float>((point.x + x - camera.x) * scale);
        q.ty = static_cast<float>((point.y + y - camera.y) * scale);
        texture->drawQuad(q);
    }
    std::shared_ptr<AtlasTexture> texture;
};

// Moves one logical pixel per frame while the right arrow is held.
class Walker : public EngineEntity {
public:
    Walker() : EngineEntity(10, 20, std::make_shared<BlockGraphic>()) {}
    void update() override {
        // Reads the raw key code rather than a named input, so these tests need no
        // EngineInput::define.
        if (EngineInput::check(KeyCodes::Right)) set_x(get_x() + 1);
    }
};

// Builds a new scene holding one walker at (10, 20) and installs it on the host's engine; the
// returned pointer lets a test read the walker's position later.
std::shared_ptr<Walker> startScene(harness::HeadlessHost& host) {
    auto scene = std::make_shared<EngineScene>();
    auto walker = scene->add(std::make_shared<Walker>());
    host.engine().set_scene(scene);
    return walker;
}

}  // namespace

TEST(HeadlessHost, ScriptedInputMovesTheBlockAndTheScreenshotShowsIt) {
    auto engine = std::make_shared<EngineCore>();
    engine->stageColor = kStage;
    // The screen colour is given without its alpha byte, while screenshot pixels are compared with
    // the opaque kScreen.
    EngineGlobals::screen().color = kScreen & 0xFFFFFF;
    // 800 x 500 holds the 256 x 160 screen at zoom 3 (768 x 480), centred at (16, 10).
    harness::HeadlessHost host(engine, 800, 500);
    auto walker = startScene(host);
    // The release gives the key by its code rather than its name, and text after # is ignored by
    // the parser.
    host.setScript(harness::InputScript::parse("2 keydown RIGHT\n"
                                               "12 keyup 39   # the same key by its code\n"));
    host.run(20);

    // Frames 2..11 see the key held: ten steps of one logical pixel.
    EXPECT_EQ(walker->get_x(), 20);
    const auto& shot = host.screenshot();
    ASSERT_EQ(shot.width(), 800);
    ASSERT_EQ(shot.height(), 500);
    // Maps a logical pixel to its top-left window pixel: offset (16, 10) plus three times the
    // coordinate, so logical (20, 20) becomes window (76, 70).
    const auto window = [](double logicalX, double logicalY) {
        return std::pair<int, int>{16 + static_cast<int>(logicalX * 3), 10 + static_cast<int>(logicalY * 3)};
    };
    struct Probe {
        const char* where;
        int x, y;
        std::uint32_t color;
    };
    const auto [bx, by] = window(20, 20);
    // The block covers 24 window pixels a side (8 x 3), so +23 is its last pixel and +24 the first
    // pixel past it.
    const Probe probes[] = {
        {"stage outside the screen", 5, 5, kStage},
        {"screen background", 16, 10, kScreen},
        {"block top-left", bx, by, kBlock},
        {"block bottom-right", bx + 23, by + 23, kBlock},
        {"right of the block", bx + 24, by, kScreen},
        {"where the block started", window(10, 20).first, by, kScreen},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(shot.getPixel32(p.x, p.y), p.color);
    }
}

TEST(HeadlessHost, PadAndMouseEventsReachTheEngineInTheirFrame) {
    auto engine = std::make_shared<EngineCore>();
    harness::HeadlessHost host(engine);
    startScene(host);
    // All three events are scheduled for frame 1, so the first run (frame 0) must not see them yet
    // and the second run must.
    host.setScript(harness::InputScript::parse("1 paddown 0\n1 mousemove 300 150\n1 mousedown 0\n"));
    host.run(1);
    EXPECT_FALSE(EngineInput::joystick(0).check(0));
    host.run(1);
    EXPECT_TRUE(EngineInput::joystick(0).check(0));
    EXPECT_TRUE(EngineInput::mouseCheck(0));
    EXPECT_EQ(EngineInput::mouseX(), 100);  // window pixels / zoom 3, screen at (0, 0)
    EXPECT_EQ(EngineInput::mouseY(), 50);
}

TEST(InputScript, BadLinesNameTheirLine) {
    // Each line fails for a different reason: a frame that is not a number, an unknown command, an
    // unknown key name, and a mousemove without its y.
    const char* bad[] = {"x keydown 13", "1 jump", "2 keydown NOSUCHKEY", "3 mousemove 4"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            harness::InputScript::parse(std::string("# comment\n") + text);
            FAIL() << "accepted";
        } catch (const core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}
