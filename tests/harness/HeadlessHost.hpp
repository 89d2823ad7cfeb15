#pragma once
// Runs an engine without a window: fixed time steps of 1/60 s, input injected per frame from an
// InputScript, and every frame drawn by the software back end, so tests can look at the picture.

#include <memory>
#include <string>

#include "harness/InputScript.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/EngineCore.hpp"

namespace harness {

class HeadlessHost {
public:
    static constexpr double frameTime = 1.0 / 60.0;

    /// Lays the engine's screen out in a window of the given size (the largest whole-number zoom
    /// that fits, centred), attaches the engine and sets the software back end.
    explicit HeadlessHost(std::shared_ptr<platform::engine::EngineCore> engine, int windowWidth = 768,
                          int windowHeight = 480);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    void setScript(InputScript script) { script_ = std::move(script); }
    /// Runs frames: each applies the script's events of its frame number, then one engine frame.
    void run(int frames);
    /// The number of the next frame to run (0 before the first).
    int frame() const { return frame_; }
    /// Off: frames still update and lay their quads out, but the software back end does not
    /// rasterise them (long runs go faster); screenshot() keeps the last frame drawn. On by default.
    void setDrawing(bool on);

    /// The picture of the last frame, window pixels.
    const platform::display::PixelImage& screenshot() const;
    void saveScreenshot(const std::string& path) const;

    platform::engine::EngineCore& engine() { return *engine_; }

private:
    void apply(const InputEvent& event);

    std::shared_ptr<platform::engine::EngineCore> engine_;
    platform::app::SoftwareRenderBackend backend_;
    InputScript script_;
    int frame_ = 0;
};

}  // namespace harness
