/*
 * Drives an engine frame by frame without a window, through the process-wide EngineGlobals and
 * EngineInput state, which the constructor sets up and the destructor clears. run applies the
 * script's events for each frame before stepping the engine by the fixed frame time, and
 * screenshot reads the last image of the software back end. Two live hosts would share these
 * globals.
 */
#include "harness/HeadlessHost.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/formats/PngWriter.hpp"

namespace harness {

using namespace platform::engine;

HeadlessHost::HeadlessHost(std::shared_ptr<EngineCore> engine, int windowWidth, int windowHeight)
    : engine_(std::move(engine)) {
    // Input left over from an earlier host or test is cleared before the engine is attached.
    EngineInput::reset();
    EngineGlobals::engine = engine_.get();
    EngineGlobals::windowWidth = windowWidth;
    EngineGlobals::windowHeight = windowHeight;
    EngineScreen& screen = EngineGlobals::screen();
    // This is the largest whole zoom that fits both ways, and never less than 1. For a 320x200
    // logical screen in a 768x480 window it is min(2, 2) = 2, which gives 640x400 at offsets 64
    // and 40.
    const int zoom = std::max(1, std::min(windowWidth / EngineGlobals::width, windowHeight / EngineGlobals::height));
    screen.scale = zoom;
    const int width = EngineGlobals::width * zoom;
    const int height = EngineGlobals::height * zoom;
    EngineGlobals::resize(width, height);
    // The centring offset is rounded half up; a window smaller than the zoomed screen gives a
    // negative offset.
    engine_->x = std::floor((windowWidth - width) * 0.5 + 0.5);
    engine_->y = std::floor((windowHeight - height) * 0.5 + 0.5);
    engine_->setRenderBackend(&backend_);
    engine_->attach();
}

HeadlessHost::~HeadlessHost() {
    engine_->setRenderBackend(nullptr);
    // The global is cleared only if it still points at this engine, so the engine of a later host
    // stays set.
    if (EngineGlobals::engine == engine_.get()) EngineGlobals::engine = nullptr;
    EngineInput::reset();
}

void HeadlessHost::run(int frames) {
    for (int i = 0; i < frames; ++i) {
        // An event scripted for frame N is applied just before the engine runs its (N+1)th frame,
        // so frame 0 events reach the first frame.
        for (const InputEvent& e : script_.eventsAt(frame_)) apply(e);
        engine_->frame(frameTime);
        ++frame_;
    }
}

void HeadlessHost::setDrawing(bool on) { engine_->setRenderBackend(on ? &backend_ : nullptr); }

void HeadlessHost::apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::KeyDown: EngineInput::keyDown(e.a); break;
        case InputEvent::Kind::KeyUp: EngineInput::keyUp(e.a); break;
        case InputEvent::Kind::MouseMove: EngineInput::mouseMove(e.a, e.b); break;
        case InputEvent::Kind::MouseDown: EngineInput::mouseDown(e.a); break;
        case InputEvent::Kind::MouseUp: EngineInput::mouseUp(e.a); break;
        // Pad events go to joystick 0; a press or an axis move marks it connected, a release does
        // not.
        case InputEvent::Kind::PadDown:
            EngineInput::joystick(0).setConnected(true);
            EngineInput::joystick(0).buttonDown(e.a);
            break;
        case InputEvent::Kind::PadUp: EngineInput::joystick(0).buttonUp(e.a); break;
        case InputEvent::Kind::PadAxis:
            EngineInput::joystick(0).setConnected(true);
            EngineInput::joystick(0).setAxis(e.a, e.value);
            break;
    }
}

const platform::display::PixelImage& HeadlessHost::screenshot() const {
    // This throws until at least one frame has been drawn with drawing on.
    if (!backend_.image()) throw platform::core::Error("No frame has been drawn yet");
    return *backend_.image();
}

void HeadlessHost::saveScreenshot(const std::string& path) const {
    const auto& image = screenshot();
    const std::vector<std::uint32_t> pixels = image.getPixels();
    platform::formats::PngWriter::writeFile(path, image.width(), image.height(), pixels);
}

}  // namespace harness
