#pragma once
// Engine-wide state and helpers, read by most of the program. Main thread only.

#include <memory>

#include "platform/core/Value.hpp"
#include "platform/display/Point2D.hpp"
#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineTween.hpp"
#include "platform/engine/EngineVarTween.hpp"

namespace platform::engine {

class EngineCore;
class EngineScreen;
class EngineTweener;

/// Options of EngineGlobals::tween.
struct TweenOptions {
    double delay = 0;                      // seconds before the fields start to move
    EaseFunction ease = nullptr;           // null: linear
    EngineTween::Listener complete;        // runs when the tween ends
    TweenMode type = TweenMode::OneShot;
    EngineTweener* tweener = nullptr;      // owner of the tween; null: the global tweener
};

class EngineGlobals {
public:
    /// The logical screen, in logical pixels.
    static inline int width = 256;
    static inline int height = 160;
    /// Seconds since the previous frame, capped (see EngineCore).
    static inline double elapsed = 0;
    /// The window's drawing surface, in window pixels.
    static inline int windowWidth = 0;
    static inline int windowHeight = 0;
    /// The engine object; not owned.
    static inline EngineCore* engine = nullptr;
    /// A shared work point, for callers that need a point for a moment.
    static inline display::Point2D point;

    /// The camera of the current scene (a point of its own while there is none).
    static display::Point2D& camera();
    static EngineScreen& screen();
    /// The global tweener: its tweens advance every frame, whatever scene is current.
    static EngineTweener& tweener();

    /// Records the size of the game's screen in window pixels.
    static void resize(int screenWidth, int screenHeight);

    /// Tweens numeric fields of an object (a class instance or an anonymous object) by name
    /// towards the values of `values` (an anonymous object); the tween is added to its tweener
    /// and started. Errors as EngineVarTween::tween.
    static std::shared_ptr<EngineVarTween> tween(const core::Value& object, const core::Value& values,
                                                 double duration, const TweenOptions& options = {});
    /// Calls back after a delay in seconds: a started alarm on the tweener (global when null).
    static std::shared_ptr<EngineAlarm> alarm(double delay, EngineTween::Listener callback,
                                              TweenMode mode = TweenMode::OneShot, EngineTweener* tweener = nullptr);
    /// value limited to the range between a and b (in either order).
    static double clamp(double value, double a, double b);

    /// Makes `camera` the scene camera that camera() returns; null returns to the own point.
    static void useCamera(display::Point2D* camera);
    /// Back to the state at program start (for tests and a restarted engine).
    static void reset();
};

}  // namespace platform::engine
