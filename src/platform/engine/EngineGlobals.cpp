/*
 * Holds engine-wide singletons: the fallback camera point, the current-camera pointer, the screen
 * and the global tweener. Each is created on first use and never freed. tween and alarm build a
 * tween and add it to a tweener, and reset returns every global to its starting value.
 */
#include "platform/engine/EngineGlobals.hpp"

#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTweener.hpp"

namespace platform::engine {

namespace {

// Kept for the whole run and never freed, so that nothing depends on the order of static
// destruction at exit.
display::Point2D& ownCamera() {
    static auto* point = new display::Point2D();
    return *point;
}

display::Point2D*& currentCamera() {
    // Starts at the fallback point, so camera() always has a point to dereference.
    static display::Point2D* camera = &ownCamera();
    return camera;
}

}  // namespace

display::Point2D& EngineGlobals::camera() { return *currentCamera(); }

EngineScreen& EngineGlobals::screen() {
    static auto* screen = new EngineScreen();
    return *screen;
}

EngineTweener& EngineGlobals::tweener() {
    static auto* tweener = new EngineTweener();
    return *tweener;
}

// Null falls back to the own point, so the current pointer is never null.
void EngineGlobals::useCamera(display::Point2D* camera) { currentCamera() = camera ? camera : &ownCamera(); }

void EngineGlobals::resize(int screenWidth, int screenHeight) { screen().resize(screenWidth, screenHeight); }

std::shared_ptr<EngineVarTween> EngineGlobals::tween(const core::Value& object, const core::Value& values,
                                                     double duration, const TweenOptions& options) {
    auto tween = std::make_shared<EngineVarTween>(options.complete, options.type);
    // In its tweener before it starts, so that a tween that ends at once (OneShot) leaves it again.
    EngineTweener& owner = options.tweener ? *options.tweener : tweener();
    owner.addTween(tween);
    try {
        tween->tween(object, values, duration, options.ease, options.delay);
    } catch (...) {
        owner.removeTween(*tween);
        throw;
    }
    return tween;
}

std::shared_ptr<EngineAlarm> EngineGlobals::alarm(double delay, EngineTween::Listener callback, TweenMode mode,
                                                  EngineTweener* owner) {
    auto alarm = std::make_shared<EngineAlarm>(delay, std::move(callback), mode);
    (owner ? *owner : tweener()).addTween(alarm, true);
    return alarm;
}

double EngineGlobals::clamp(double value, double a, double b) {
    // Either order works: clamp(5, 10, 0) and clamp(5, 0, 10) both give 5, and clamp(12, 10, 0)
    // gives 10.
    const double low = a < b ? a : b;
    const double high = a < b ? b : a;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

void EngineGlobals::reset() {
    width = 256;
    height = 160;
    elapsed = 0;
    windowWidth = 0;
    windowHeight = 0;
    engine = nullptr;
    point = {};
    // The own point is zeroed before useCamera(nullptr) points the camera back at it.
    ownCamera() = {};
    useCamera(nullptr);
    screen() = EngineScreen();
    tweener().clearTweens();
    EngineInput::reset();
}

}  // namespace platform::engine
