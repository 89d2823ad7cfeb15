// Opens the real SDL2/OpenGL window (under Xvfb in the test command) and checks the window
// layer, the event loop and that the OpenGL and software back ends draw the same picture.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "harness/PlacedQuad.hpp"
#include "platform/app/AppHost.hpp"
#include "platform/app/GlRenderBackend.hpp"
#include "platform/app/InputBridge.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/display/FullScreenEvent.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineInput.hpp"

using namespace platform;
using engine::AtlasTexture;
using engine::DrawList;
using engine::DrawQuad;

namespace {

// Several tests check that these values reach the window and stage: the title, the 768x480 size,
// resizable, fps 60 as stage().frameRate, and background 0x102130 as stage().color. front() relies
// on a default AppConfig already holding one window entry to edit.
app::AppConfig windowConfig() {
    app::AppConfig config;
    config.name = "Pellmoor";
    config.fps = 60;
    app::WindowConfig& w = config.windows.front();
    w.title = "Pellmoor window test";
    w.width = 768;
    w.height = 480;
    w.resizable = true;
    w.background = 0x102130;
    return config;
}

// Each test gets a fresh AppHost with exactly one window, created in SetUp and destroyed in
// TearDown.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // Without DISPLAY there is no X server to connect to, so the test is skipped rather than
        // failed. The forced x11 driver is what OpensFromTheConfiguration checks through
        // SDL_GetCurrentVideoDriver.
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        host = std::make_unique<app::AppHost>();
        host->create(windowConfig());
        // Asserting one window first makes the front() call below valid.
        ASSERT_EQ(host->windows().size(), 1u);
        // Non-owning pointer: the host's window list owns the window, which lives until
        // host.reset().
        window = host->windows().front().get();
    }
    // Resetting here closes this test's window before the next SetUp opens another.
    void TearDown() override { host.reset(); }

    std::unique_ptr<app::AppHost> host;
    app::AppWindow* window = nullptr;
};

// Builds a synthetic key event whose pressed or released state follows its type. A nonzero repeat
// marks an auto-repeat, which the event loop is expected to drop. windowID stays zero.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    return e;
}

/// A picture with hard edges and varied colours: a checkerboard of four colours with a
/// gradient in one channel, optionally with varying alpha.
std::shared_ptr<AtlasTexture> pattern(int w, int h, bool withAlpha, std::uint32_t seed) {
    // Each pixel is packed as 0xAARRGGBB for setPixel32. Red ramps across x as x*255/(w-1), so
    // with w=16 column 15 gets 255; max(1, w-1) avoids dividing by zero when w is 1. Green flips
    // between 40 and 200 on 2x2 blocks. Blue ramps down y, shifted by seed and wrapped by &255:
    // with seed 90 and h=8, row 7 gives 345&255 = 89. Alpha stays in 60..255 because (x+y)*37%196
    // is at most 195.
    auto image = std::make_shared<display::PixelImage>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t r = (x * 255 / std::max(1, w - 1)) & 255;
            const std::uint32_t g = ((x / 2 + y / 2) % 2) ? 200 : 40;
            const std::uint32_t b = (y * 255 / std::max(1, h - 1) + seed) & 255;
            const std::uint32_t a = withAlpha ? 60 + ((x + y) * 37) % 196 : 255;
            image->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    // The texture shares the image, so later changes to the image are visible through the texture.
    return std::make_shared<AtlasTexture>(image);
}

using harness::placedQuad;

// Takes the quad by value and returns the changed copy, so it can wrap a placedQuad call directly.
DrawQuad tinted(DrawQuad q, float r, float g, float b, float alpha) {
    q.red = r;
    q.green = g;
    q.blue = b;
    q.alpha = alpha;
    return q;
}

// The screen rectangle sits at (24,16) and is 720x448, leaving 24 px of stage on each side and 16
// px top and bottom (16+448=464 of 480). The stage colour is the configured background with full
// alpha. A different screen colour makes the screen's border show up when the two back ends are
// compared.
engine::FrameInfo sceneFrame() {
    engine::FrameInfo f;
    f.windowWidth = 768;
    f.windowHeight = 480;
    f.stageColor = 0xFF102130;
    f.screenX = 24;
    f.screenY = 16;
    f.screenWidth = 720;
    f.screenHeight = 448;
    f.screenColor = 0xFF0D415F;
    return f;
}

/// Several textures; overlapping, tinted and translucent quads; flips; quarter turns; an
/// arbitrary turn; quads cut by the screen's edges.
void buildScene(DrawList& list, AtlasTexture& tiles, AtlasTexture& glass, AtlasTexture& sheet) {
    // Going by the labels below, the middle four numbers act as a 2x2 matrix: 3,0,0,3 scales by
    // three, -4 in the first entry mirrors, and 0,3,-3,0 turns a quarter. The last two numbers
    // give the position.
    list.add(tiles, placedQuad(0, 0, 16, 16, 3, 0, 0, 3, 10, 10));
    list.add(tiles, placedQuad(4, 4, 8, 8, 5, 0, 0, 5, 60, 20));
    // Only glass has varying alpha, so this quad and the next test blending over the tiles drawn
    // before them, here with a tint and 0.7 alpha.
    list.add(glass, tinted(placedQuad(0, 0, 8, 8, 4, 0, 0, 4, 30, 30), 0.8f, 0.5f, 1.0f, 0.7f));
    list.add(glass, placedQuad(0, 0, 8, 8, 6, 0, 0, 6, 40, 45));
    list.add(sheet, placedQuad(0, 0, 16, 32, 2, 0, 0, 2, 200, 20));                 // left half of the sheet
    list.add(sheet, placedQuad(16, 0, 16, 32, 0, 3, -3, 0, 400, 40));               // quarter turn clockwise
    list.add(sheet, placedQuad(16, 0, 16, 32, 0, -2, 2, 0, 450, 200));              // quarter turn back
    list.add(tiles, placedQuad(0, 0, 16, 16, -4, 0, 0, 4, 600, 40));                // mirrored
    list.add(tiles, placedQuad(0, 0, 16, 16, 3, 0, 0, -3, 620, 200));               // upside down
    list.add(glass, tinted(placedQuad(0, 0, 8, 8, 10, 0, 0, 10, 590, 30), 1, 1, 0.2f, 0.5f));   // over both
    // At scale 6 the 16-pixel tile is 96 px wide, so from x = -40 most of it still shows.
    list.add(tiles, placedQuad(0, 0, 16, 16, 6, 0, 0, 6, -40, 300));                // cut by the left edge
    list.add(tiles, placedQuad(0, 0, 16, 16, 6, 0, 0, 6, 660, 400));                // cut right and bottom
    list.add(sheet, tinted(placedQuad(0, 0, 32, 32, 3, 0, 0, 3, 100, -50), 0.3f, 1, 1, 0.9f));   // cut at the top
    // Half-pixel positions put pixel centres exactly on quad and texel edges.
    list.add(tiles, placedQuad(0, 0, 16, 16, 1, 0, 0, 1, 100.5f, 120.5f));
    list.add(tiles, placedQuad(0, 0, 16, 16, -3, 0, 0, 3, 180.5f, 120));            // mirrored
    list.add(glass, tinted(placedQuad(0, 0, 8, 8, 3, 0, 0, -3, 200, 150.5f), 1, 1, 1, 0.8f));   // upside down
    list.add(sheet, placedQuad(0, 0, 16, 16, 0, 1.5f, -1.5f, 0, 260.5f, 120.5f));  // quarter turn
    // A turn of 0.5 radians scaled by 4, placed at fractional coordinates so that no edge lines up
    // with pixel centres.
    const float cs = std::cos(0.5f), sn = std::sin(0.5f);
    list.add(tiles, placedQuad(0, 0, 16, 16, 4 * cs, 4 * sn, -4 * sn, 4 * cs, 300.3f, 250.6f));   // arbitrary turn
}

}  // namespace

// Checks that the configuration reached both SDL and the stage.
TEST_F(Window, OpensFromTheConfiguration) {
    SDL_Window* sdl = window->sdlWindow();
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Pellmoor window test");
    EXPECT_EQ(window->title(), "Pellmoor window test");
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 480);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    // The window is created for OpenGL even though a software back end also exists.
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(window->fullscreen());
    // Confirms the driver forced in SetUp.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_EQ(window->stage().stageWidth(), 768);
    EXPECT_EQ(window->stage().stageHeight(), 480);
    EXPECT_EQ(window->stage().frameRate, 60);
    EXPECT_EQ(window->stage().color, 0x102130u);
    // The Xvfb screen of the test command.
    EXPECT_EQ(window->displayBounds(), (display::Rect{0, 0, 1280, 1024}));
    // No panels and no window manager (so no frame): a window may take the whole screen.
    EXPECT_EQ(window->usableBounds(), (display::Rect{0, 0, 1280, 1024}));
}

// The resize listener reads stageWidth when it runs, so "resize 640" shows that the stage is
// already updated before listeners are called.
TEST_F(Window, ResizeAndFullScreenReachTheStage) {
    std::vector<std::string> seen;
    window->stage().addEventListener("resize", [&](display::NamedEvent&) {
        seen.push_back("resize " + std::to_string(window->stage().stageWidth()));
    });
    window->stage().addEventListener("fullScreen", [&](display::NamedEvent& e) {
        seen.push_back(std::string("fullScreen ") + (dynamic_cast<display::FullScreenEvent&>(e).fullScreen ? "on" : "off"));
    });
    // Resizing first makes the resize the first recorded event, ahead of anything the full-screen
    // switches add.
    window->resize(640, 400);
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(window->height(), 400);
    window->setFullscreen(true);
    EXPECT_TRUE(window->fullscreen());
    window->setFullscreen(false);
    EXPECT_FALSE(window->fullscreen());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "resize 640");
    // Entering and leaving full screen may also resize the surface, when the X server allows.
    std::vector<std::string> modes;
    // rfind(prefix, 0) == 0 is a starts-with test; it keeps only the full-screen entries.
    for (const auto& s : seen) {
        if (s.rfind("fullScreen", 0) == 0) modes.push_back(s);
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"fullScreen on", "fullScreen off"}));
}

// The same draw list and frame are rendered by both back ends. The OpenGL result is read back and
// compared pixel by pixel against the software image.
TEST_F(Window, GlAndSoftwareBackEndsDrawTheSamePicture) {
    // Three sizes and seeds keep the textures distinct; only glass carries alpha.
    auto tiles = pattern(16, 16, false, 0);
    auto glass = pattern(8, 8, true, 90);
    auto sheet = pattern(32, 32, false, 170);
    DrawList list;
    buildScene(list, *tiles, *glass, *sheet);
    const engine::FrameInfo frame = sceneFrame();

    app::SoftwareRenderBackend software;
    software.beginFrame(frame);
    software.draw(list);
    software.endFrame();
    // The image is owned by `software`, which lives until the end of the test.
    const display::PixelImage& expected = *software.image();

    app::GlRenderBackend gl(*window);
    gl.beginFrame(frame);
    gl.draw(list);
    // Read before endFrame, while the frame just drawn is still in the buffer being drawn to.
    const std::vector<std::uint8_t> rgb = gl.readRgb(0, 0, 768, 480);
    gl.endFrame();
    // Three bytes per pixel with no row padding.
    ASSERT_EQ(rgb.size(), 768u * 480u * 3u);

    // Rows come from the bottom. Colours may differ by rounding; pixels whose centre lies
    // within a hair of an edge of the turned quad may fall either way.
    int far = 0, worst = 0, differing = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 768; ++x) {
            // OpenGL rows count from the bottom, so software row y is rgb row 479-y. For example,
            // y=0, x=0 starts at byte 479*768*3 = 1,103,616.
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(479 - y) * 768 + x) * 3];
            const std::uint32_t want = expected.getPixel32(x, y);
            // The software pixel is 0xAARRGGBB; these shifts take red, green and blue, and alpha
            // is ignored.
            const int dr = std::abs(p[0] - static_cast<int>((want >> 16) & 255));
            const int dg = std::abs(p[1] - static_cast<int>((want >> 8) & 255));
            const int db = std::abs(p[2] - static_cast<int>(want & 255));
            // The largest channel difference decides whether the pixel matches.
            const int diff = std::max({dr, dg, db});
            differing += diff > 0;
            // Up to 2 is accepted as rounding. far counts every pixel beyond that, but only the
            // first ten are printed to keep the output short.
            if (diff > 2) {
                if (++far <= 10) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): GL " << int(p[0]) << "," << int(p[1]) << ","
                                  << int(p[2]) << " software " << std::hex << want;
                }
            } else {
                // worst tracks only differences inside the tolerance.
                worst = std::max(worst, diff);
            }
        }
    }
    EXPECT_EQ(far, 0);
    // RecordProperty stores both counts in the XML report without affecting the result.
    RecordProperty("differingPixels", differing);
    RecordProperty("worstDifference", worst);
}

// uploadCount counts the texture uploads the OpenGL back end makes.
TEST_F(Window, TexturesUploadOnFirstDrawAndAfterAChange) {
    // A 2x2 opaque red image, 0xFFFF0000 in ARGB.
    auto image = std::make_shared<display::PixelImage>(2, 2, true, 0xFFFF0000);
    auto tex = std::make_shared<AtlasTexture>(image);
    DrawList list;
    // Scaled by 8, the quad covers 16x16 px at the screen's origin.
    list.add(*tex, placedQuad(0, 0, 2, 2, 8, 0, 0, 8, 0, 0));
    engine::FrameInfo frame = sceneFrame();
    app::GlRenderBackend gl(*window);
    auto centre = [&] {
        // Samples one pixel inside the quad, flipping y for OpenGL: row 480-16-8 = 456 from the
        // bottom is row 23 from the top, inside the quad's rows 16 to 31.
        const auto rgb = gl.readRgb(frame.screenX + 8, 480 - frame.screenY - 8, 1, 1);
        return (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    };
    // Constructing the back end uploads nothing.
    EXPECT_EQ(gl.uploadCount(), 0u);
    gl.beginFrame(frame);
    gl.draw(list);
    EXPECT_EQ(centre(), 0xFF0000u);
    gl.endFrame();
    EXPECT_EQ(gl.uploadCount(), 1u);

    gl.beginFrame(frame);
    gl.draw(list);
    gl.endFrame();
    // Drawing the same unchanged texture again must reuse the copy already in OpenGL.
    EXPECT_EQ(gl.uploadCount(), 1u) << "unchanged pixels are not sent again";

    // Filling the shared image changes the texture's pixels. The next draw must notice the change,
    // upload again and show green.
    image->fill(0xFF00FF00);
    gl.beginFrame(frame);
    gl.draw(list);
    EXPECT_EQ(centre(), 0x00FF00u);
    gl.endFrame();
    EXPECT_EQ(gl.uploadCount(), 2u);
}

// Once the pixels are uploaded, a texture that can reread them drops its own copy (holdsPixels
// false). It reads them again only when a back end needs them.
TEST_F(Window, TexturesThatCanBeReadAgainLetTheirPixelsGoOnceUploaded) {
    int reads = 0;
    auto tex = std::make_shared<AtlasTexture>(std::make_shared<display::PixelImage>(2, 2, true, 0xFFFF0000));
    // reads counts each time the texture asks for its pixels again.
    tex->setReread([&reads] {
        ++reads;
        return std::make_shared<display::PixelImage>(2, 2, true, 0xFFFF0000);
    });
    DrawList list;
    list.add(*tex, placedQuad(0, 0, 2, 2, 8, 0, 0, 8, 0, 0));
    const engine::FrameInfo frame = sceneFrame();
    auto drawGl = [&](app::GlRenderBackend& gl) {
        gl.beginFrame(frame);
        gl.draw(list);
        const auto rgb = gl.readRgb(frame.screenX + 8, 480 - frame.screenY - 8, 1, 1);
        gl.endFrame();
        return (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    };
    {
        // The inner scope destroys this back end, and its OpenGL copy with it, before the software
        // back end and a second OpenGL back end are tried.
        app::GlRenderBackend gl(*window);
        EXPECT_EQ(drawGl(gl), 0xFF0000u);
        EXPECT_FALSE(tex->holdsPixels()) << "OpenGL holds the pixels";
        EXPECT_EQ(drawGl(gl), 0xFF0000u);
        EXPECT_EQ(gl.uploadCount(), 1u);
        // The second draw used the uploaded copy, so nothing was read again.
        EXPECT_EQ(reads, 0);
    }
    // The software back end and a new OpenGL context need the pixels again.
    app::SoftwareRenderBackend software;
    software.beginFrame(frame);
    software.draw(list);
    EXPECT_EQ(software.image()->getPixel32(frame.screenX + 8, frame.screenY + 8), 0xFFFF0000u);
    // The software back end needs pixels in memory, so the texture reads them once.
    EXPECT_EQ(reads, 1);
    app::GlRenderBackend again(*window);
    EXPECT_EQ(drawGl(again), 0xFF0000u);
    // The new back end uploads from the pixels the software draw brought back, then the texture
    // drops them again.
    EXPECT_EQ(reads, 1) << "the pixels the software back end read were still there";
    EXPECT_FALSE(tex->holdsPixels());
}

// Pushes synthetic events into SDL's queue, then runs exec, which translates them into the host's
// signals while running frames.
TEST_F(Window, LoopTranslatesInputAndRunsFrames) {
    std::vector<std::string> seen;
    host->onKeyDown.add([&](int code) { seen.push_back("down " + std::to_string(code)); });
    host->onKeyUp.add([&](int code) { seen.push_back("up " + std::to_string(code)); });
    host->onMouseMove.add([&](int x, int y) { seen.push_back("move " + std::to_string(x) + "," + std::to_string(y)); });
    host->onMouseDown.add([&](int b, int x, int y) {
        seen.push_back("press " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    host->onMouseUp.add([&](int b, int, int) { seen.push_back("release " + std::to_string(b)); });

    // Elements 3 to 5 are zero-initialised by the aggregate initialiser and filled in below.
    SDL_Event events[6] = {
        keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN),
        keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, 1),   // a repeat: not reported
        keyEvent(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X),
    };
    events[3].type = SDL_MOUSEMOTION;
    // windowID ties each mouse event to this window.
    events[3].motion.windowID = window->id();
    events[3].motion.x = 100;
    events[3].motion.y = 60;
    events[4].type = SDL_MOUSEBUTTONDOWN;
    events[4].button.windowID = window->id();
    events[4].button.button = SDL_BUTTON_LEFT;
    events[4].button.x = 101;
    events[4].button.y = 61;
    // The release keeps x and y at zero; its listener ignores the position.
    events[5].type = SDL_MOUSEBUTTONUP;
    events[5].button.windowID = window->id();
    events[5].button.button = SDL_BUTTON_RIGHT;
    // Pumping and then flushing discards the events SDL has queued for the new window, so the
    // queue starts with the pushed ones.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL_PushEvent returns 1 once the event is queued.
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();

    int frames = 0, enterFrames = 0;
    window->stage().addEventListener("enterFrame", [&](display::NamedEvent&) { ++enterFrames; });
    host->onFrame.add([&] {
        // exit(7) from the third frame ends the loop, and exec returns 7.
        if (++frames == 3) host->exit(7);
    });
    const Uint64 start = SDL_GetTicks64();
    EXPECT_EQ(host->exec(), 7);
    const Uint64 elapsed = SDL_GetTicks64() - start;
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(enterFrames, 3);
    // Three frames at 60 per second are separated by two gaps of about 16.7 ms (about 33 ms); 25
    // ms leaves slack for timer imprecision.
    EXPECT_GE(elapsed, 25u) << "three frames at 60 per second";
    EXPECT_FALSE(host->running());

    std::vector<std::string> input;
    for (const auto& s : seen) {
        // Keeps every non-move entry plus the one pushed move.
        if (s.rfind("move", 0) != 0 || s == "move 100,60") input.push_back(s);   // the X server may add moves
    }
    // Return becomes 13 with its repeat dropped, and releasing x becomes 88 (uppercase X). The
    // left button is reported as 0 and the right button as 2.
    EXPECT_EQ(input, (std::vector<std::string>{"down 13", "up 88", "move 100,60", "press 0 101,61", "release 2"}));
}

// The move signal is dispatched directly rather than through SDL, to check how InputBridge feeds
// EngineInput.
TEST_F(Window, ThePointersDesktopPositionComesWithEachMotion) {
    // Each motion gives the pointer's desktop position at once: the window's position plus the
    // event's coordinates. A window that moves under a still pointer reports new coordinates
    // but the same desktop position.
    engine::EngineInput::reset();
    // EngineInput state is static, so it is reset before and after the test to keep it from
    // leaking between tests.
    app::InputBridge bridge(*host, window);
    window->move(40, 30);
    // Pumping lets SDL apply the move. The position is then read back rather than assumed to be
    // (40,30).
    SDL_PumpEvents();
    const int wx = window->x(), wy = window->y();
    host->onMouseMove.dispatch(100, 60);
    EXPECT_DOUBLE_EQ(engine::EngineInput::mouseDesktopX(), wx + 100);
    EXPECT_DOUBLE_EQ(engine::EngineInput::mouseDesktopY(), wy + 60);
    host->onMouseMove.dispatch(103, 60);
    EXPECT_DOUBLE_EQ(engine::EngineInput::mouseDesktopX(), wx + 103) << "the second motion counts alike";
    window->move(wx + 20, wy + 10);
    SDL_PumpEvents();
    // dx and dy are how far the window actually moved. Shrinking the event's coordinates by the
    // same amount keeps the desktop point fixed: after a move of 20,10 the event is (83,50), and
    // wx+20+83 = wx+103.
    const int dx = window->x() - wx, dy = window->y() - wy;
    host->onMouseMove.dispatch(103 - dx, 60 - dy);
    EXPECT_DOUBLE_EQ(engine::EngineInput::mouseDesktopX(), wx + 103);
    EXPECT_DOUBLE_EQ(engine::EngineInput::mouseDesktopY(), wy + 60);
    engine::EngineInput::reset();
}

// Covers three ways exec ends: an SDL quit event, an exit from inside a frame, and an exit
// requested before the loop starts.
TEST_F(Window, LoopEndsOnQuitAndThroughSystemServices) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(host->exec(), 0);

    int frames = 0;
    host->onFrame.add([&] {
        ++frames;
        // SystemServices::exit reaches the host, and the loop stops after the frame that asked, so
        // frames ends at 1.
        display::SystemServices::exit(5);
    });
    EXPECT_EQ(host->exec(), 5);
    EXPECT_EQ(frames, 1);

    // Asked for during start-up, before the loop runs: no frame at all.
    host->exit(4);
    // The onFrame listener from above is still attached, so if a frame had run, frames would be 2.
    EXPECT_EQ(host->exec(), 4);
    EXPECT_EQ(frames, 1);
}

// post queues the call from another thread; it runs during exec, on the thread running the loop.
TEST_F(Window, CallsPostedFromAnotherThreadRunOnTheMainThread) {
    std::atomic<bool> posted{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        app::MainThread::post([&] {
            ranOnMain = app::MainThread::isCurrent();
            window->setTitle("titled from the worker");
        });
        // The main thread is blocked in join while this runs, so post must return without waiting
        // for its call to run, or the test would hang.
        posted = true;
    });
    worker.join();
    ASSERT_TRUE(posted);
    int frames = 0;
    host->onFrame.add([&] {
        // A single frame is enough for the posted call to have run.
        if (++frames == 1) host->exit(0);
    });
    host->exec();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(window->title(), "titled from the worker");
}

TEST_F(Window, WindowCallsOffTheMainThreadAreCaught) {
#if !defined(PM_CHECK_THREADS)
    GTEST_SKIP() << "the main-thread check is compiled into the sanitizer build only";
#else
    // The threadsafe style re-runs the test binary in the child process, needed because this
    // process already has threads and a window. The message is matched against the child's stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread worker([&] { window->resize(100, 100); });
            worker.join();
        },
        "AppWindow::resize was called off the main thread");
#endif
}

// Drives a virtual SDL joystick through connection, button, axis, hat and disconnection, and
// records what the host's signals report.
TEST_F(Window, PadsReportConnectionButtonsAxesAndTheHat) {
    std::vector<std::string> seen;
    host->onGamepadConnect.add([&](int pad) { seen.push_back("connect " + std::to_string(pad)); });
    host->onGamepadDisconnect.add([&](int pad) { seen.push_back("disconnect " + std::to_string(pad)); });
    host->onGamepadButtonDown.add([&](int pad, int b) { seen.push_back("down " + std::to_string(pad) + " " + std::to_string(b)); });
    host->onGamepadButtonUp.add([&](int pad, int b) { seen.push_back("up " + std::to_string(pad) + " " + std::to_string(b)); });
    host->onGamepadAxis.add([&](int pad, int axis, double v) {
        seen.push_back("axis " + std::to_string(pad) + " " + std::to_string(axis) + " " + std::to_string(std::lround(v * 100)));
    });
    host->onGamepadHat.add([&](int pad, int x, int y) {
        seen.push_back("hat " + std::to_string(pad) + " " + std::to_string(x) + "," + std::to_string(y));
    });

    // Other test windows on the same X server may hold the focus, and SDL drops pad input
    // of an unfocused program unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A virtual pad laid out as a game controller: buttons in SDL's controller order.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    // SDL_JoystickAttachVirtual returns the new device index, or -1 on failure.
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // Runs the loop for two frames so SDL delivers the pad changes made since the last run.
    // removeAll first drops the previous listener, which still refers to the previous call's
    // frames.
    auto frame = [&] {
        int frames = 0;
        host->onFrame.removeAll();
        host->onFrame.add([&] {
            if (++frames == 2) host->exit(0);
        });
        host->exec();
    };
    // The first run delivers the connection.
    frame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    // Full negative LEFTY is reported as -1.00, which lround(v*100) turns into -100.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384);
    frame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED);
    // Releasing A and d-pad left produces "up 0 0" and the centred hat 0,0.
    frame();
    SDL_JoystickClose(joystick);
    // After detaching, the pad reports disconnect, Start is released, and the held axes drop back
    // to 0.
    SDL_JoystickDetachVirtual(device);
    frame();

    // SDL orders axes and buttons of one update its own way; each kind keeps its order.
    auto kind = [&](const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : seen) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    };
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "connect 0");
    EXPECT_EQ(seen.back(), "disconnect 0");
    // A and Start come through as 0 and 7. D-pad left never appears as a button, only as hat -1,0.
    EXPECT_EQ(kind("down"), (std::vector<std::string>{"down 0 0", "down 0 7"}));
    // Start is let go when the pad goes away.
    EXPECT_EQ(kind("up"), (std::vector<std::string>{"up 0 0", "up 0 7"}));
    EXPECT_EQ(kind("hat"), (std::vector<std::string>{"hat 0 -1,0", "hat 0 0,0"}));
    // A trigger runs from 0 (released) to 1; the raw value 16384 is three quarters of the way.
    EXPECT_EQ(kind("axis"), (std::vector<std::string>{"axis 0 1 -100", "axis 0 5 75", "axis 0 1 0", "axis 0 5 0"}));
}
