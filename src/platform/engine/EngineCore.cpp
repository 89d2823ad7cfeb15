/*
 * Runs the engine's frame loop and scene switching. The constructor publishes the logical size and
 * the engine itself through EngineGlobals, and attach resizes, initialises and restarts the clock.
 * onEnterFrame measures the time since its last call and passes it to frame. frame caps that time,
 * then updates, advances input and renders. Assigning a scene only fills a pending slot, and the
 * swap happens at the start of update.
 */
#include "platform/engine/EngineCore.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTweener.hpp"

PM_REGISTER_CLASS(platform::engine::EngineCore, "platform.engine.EngineCore", ::platform::core::Object) {
    using T = platform::engine::EngineCore;
    c.property("scene", &T::get_scene, &T::set_scene);
    c.field("handCursor", &T::handCursor);
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.method("update", &T::update);
    c.method("render", &T::render);
    c.method("resize", &T::resize);
}

namespace platform::engine {

namespace {

// Seconds from the steady clock, which does not go backwards; this is the default clock.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineCore::EngineCore(int width, int height, double frameRate, bool fixed)
    : frameRate(frameRate), fixed(fixed), clock(&steadySeconds) {
    EngineGlobals::width = width;
    EngineGlobals::height = height;
    EngineGlobals::engine = this;
    lastTime_ = clock();
}

EngineCore::~EngineCore() {
    if (EngineGlobals::engine == this) EngineGlobals::engine = nullptr;
    // Points the global camera back at its own point when it still points into this engine's
    // scene, so it cannot dangle once the scene is freed.
    if (scene_ && &EngineGlobals::camera() == &scene_->camera) EngineGlobals::useCamera(nullptr);
}

void EngineCore::set_scene(std::shared_ptr<EngineScene> scene) {
    pending_ = std::move(scene);
    pendingSet_ = true;
}

void EngineCore::attach() {
    resize();
    init();
    // Resets the reference time, so time spent in resize and init is not counted as elapsed time
    // in the first frame.
    lastTime_ = clock ? clock() : 0;
}

void EngineCore::onEnterFrame() {
    // Without a clock the elapsed time is 0.
    const double now = clock ? clock() : lastTime_;
    const double elapsed = now - lastTime_;
    lastTime_ = now;
    frame(elapsed);
}

void EngineCore::frame(double elapsedSeconds) {
    // A fixed step ignores the measured time, so at 60 frames per second every frame gets 1/60 s.
    // Otherwise a measured 0.1 s is capped to 0.0333 below.
    double elapsed = fixed && frameRate > 0 ? 1.0 / frameRate : elapsedSeconds;
    if (!(elapsed > 0)) elapsed = 0;  // a clock going backwards, or NaN
    EngineGlobals::elapsed = std::min(elapsed, maxElapsed);
    update();
    EngineInput::advance();
    render();
}

void EngineCore::switchScene() {
    std::shared_ptr<EngineScene> next = std::move(pending_);
    pending_ = nullptr;
    pendingSet_ = false;
    // A null pending scene, or one that is already current, only clears the slot; this is how
    // assigning the current scene cancels a switch.
    if (!next || next == scene_) return;
    if (scene_) {
        scene_->end();
        scene_->updateLists();
    }
    scene_ = std::move(next);
    // The camera is switched before begin, so code in begin that reads EngineGlobals::camera()
    // already sees the new scene's camera.
    EngineGlobals::useCamera(&scene_->camera);
    scene_->updateLists();
    scene_->begin();
    scene_->updateLists();
}

void EngineCore::update() {
    if (scene_) scene_->updateLists();
    if (pendingSet_) switchScene();
    EngineTweener& global = EngineGlobals::tweener();
    if (global.hasTween()) global.updateTweens();
    // Held while the scene runs: a scene switch queued meanwhile must not free it.
    const std::shared_ptr<EngineScene> scene = scene_;
    if (scene) {
        if (scene->active) {
            scene->updateTweens();
            scene->update();
        }
        // Runs whether or not the scene is active, so the scene's queued removals are applied
        // before render.
        scene->updateLists(false);
    }
    EngineGlobals::screen().update(EngineGlobals::elapsed);
}

void EngineCore::render() {
    DrawList& list = DrawList::current();
    // Cleared first, so the list holds only this frame's quads even when no scene is visible or
    // there is no back end.
    list.clear();
    const std::shared_ptr<EngineScene> scene = scene_;
    if (scene && scene->visible) scene->render();
    if (backend_) {
        backend_->beginFrame(frameInfo());
        backend_->draw(list);
        backend_->endFrame();
    }
}

FrameInfo EngineCore::frameInfo() const {
    const EngineScreen& screen = EngineGlobals::screen();
    FrameInfo info;
    info.windowWidth = EngineGlobals::windowWidth;
    info.windowHeight = EngineGlobals::windowHeight;
    info.stageColor = stageColor;
    info.screenX = static_cast<int>(std::floor(x + screen.offsetX() * screen.get_fullScaleX()));
    info.screenY = static_cast<int>(std::floor(y + screen.offsetY() * screen.get_fullScaleY()));
    // Before the first resize the screen is the logical screen at the current scale.
    info.screenWidth = screen.width() > 0 ? screen.width()
                                          : static_cast<int>(EngineGlobals::width * screen.get_fullScaleX());
    info.screenHeight = screen.height() > 0 ? screen.height()
                                            : static_cast<int>(EngineGlobals::height * screen.get_fullScaleY());
    // Forces full alpha and keeps the low 24 bits of the screen colour: 0x12FF8800 becomes
    // 0xFFFF8800.
    info.screenColor = 0xFF000000u | (screen.color & 0xFFFFFFu);
    return info;
}

}  // namespace platform::engine
