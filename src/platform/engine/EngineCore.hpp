#pragma once
// The engine object: owns the current scene and runs the frame.
//
// Frame (`frame`, called once per display frame by onEnterFrame, or directly by tests):
//  1. `elapsed` = the seconds since the previous frame, capped at 0.0333 (a fixed step uses
//     1 / frame rate instead);
//  2. `update`: the current scene applies its queued removals and additions; a pending scene
//     switch ends the old scene (which then applies its queued lists), makes the new scene
//     current with its camera, applies its queued lists, begins it and applies its lists once
//     more; the global tweens advance; if the scene is active its tweens advance and its
//     `update` visits the entities; the scene applies its queued removals; the shake advances;
//  3. the input state advances (EngineInput::advance);
//  4. `render`: the frame's DrawList is cleared, the visible current scene draws into it, and the
//     list goes to the render back end when there is one.
// Assigning the scene only fills the one pending slot; reading the scene gives the current one.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/RenderBackend.hpp"

namespace platform::engine {

class EngineScene;

class EngineCore : public core::Object {
    PM_CLASS(EngineCore)
public:
    static constexpr double maxElapsed = 0.0333;

    explicit EngineCore(int width = 256, int height = 160, double frameRate = 60, bool fixed = false);
    ~EngineCore() override;

    /// Once, when the engine is attached to the window (after the first resize).
    virtual void init() {}
    /// The update of one frame (see the header comment).
    virtual void update();
    /// The render pass of one frame.
    virtual void render();
    /// Lays the game's screen out in the window; the window layer calls it on every resize.
    virtual void resize() {}
    /// The window's frame handler: measures the time since the previous call and runs `frame`.
    virtual void onEnterFrame();

    /// One frame with the given time since the previous one.
    void frame(double elapsedSeconds);
    /// Attachment to the window: the first resize, then init; starts the frame clock.
    void attach();

    /// The current scene (not a pending one).
    const std::shared_ptr<EngineScene>& get_scene() const { return scene_; }
    /// Queues the switch to a scene at the start of the next update (one pending slot: a later
    /// assignment replaces an earlier one). Assigning the current scene cancels a pending switch.
    void set_scene(std::shared_ptr<EngineScene> scene);
    bool hasPendingScene() const { return pendingSet_; }
    const std::shared_ptr<EngineScene>& pendingScene() const { return pending_; }

    void setRenderBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* renderBackend() const { return backend_; }
    /// What the render back end is told about the frame around the quads.
    virtual FrameInfo frameInfo() const;

    /// Position of the game's screen in the window, window pixels.
    double x = 0;
    double y = 0;
    /// While set, the pointer shows a hand over the game's screen.
    bool handCursor = false;
    /// Fill of the window around the game's screen, 0xAARRGGBB.
    std::uint32_t stageColor = 0xFF000000;
    double frameRate = 60;
    bool fixed = false;
    /// Seconds on a monotonic clock; replaceable for tests.
    std::function<double()> clock;

private:
    void switchScene();

    std::shared_ptr<EngineScene> scene_;
    std::shared_ptr<EngineScene> pending_;
    bool pendingSet_ = false;
    RenderBackend* backend_ = nullptr;
    double lastTime_ = 0;
};

}  // namespace platform::engine
