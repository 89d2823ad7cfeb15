#pragma once
// The engine entity of one drawn tile layer of a room, named "layer_" + the map layer's name (level
// scripts find it by that name). Its graphic is the layer's tile map, whose alpha is the layer's
// opacity. The map layer's properties switch on its effects (loadProperties):
//   "opacityCycle" (with "maxOpacity", "minOpacity")  opacity pulses on a sine cycle
//   "hidden"                                          starts invisible
//   "scroll"                                          scrolls sideways for ever, wrapping round
//   "fading" (with "persistent", "manual")            fades out while the hero stands on one of
//                                                     its tiles, back in when he leaves
// Keys of the presence kind act whatever their value; numbers are read as floats (NaN when the
// text holds none).
//
// Layer state record (room save): Int32 1/0 persistent fading, Int32 1/0 faded, Float32 alpha.

#include <memory>
#include <string>

#include "game/render/AtlasTilemap.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/formats/TiledMap.hpp"

namespace objects {

class MapLayer : public platform::engine::EngineEntity {
    PM_CLASS(MapLayer)
public:
    /// Seconds of the fades of show and hide.
    static constexpr double FADE_TIME = 0.5;

    /// At (0, 0), showing the tile map, named "layer_" + name. core::Error without a tile map.
    MapLayer(std::shared_ptr<render::AtlasTilemap> graphic, const std::string& name);

    /// Applies the layer's properties and makes, adds and starts the alpha tween. Called once.
    void loadProperties(const platform::formats::TiledProperties& properties);
    /// Fades in over FADE_TIME (show) or `duration` seconds (showTimed): a running fade-out is
    /// reversed; otherwise, unless the alpha is exactly 1, the fade runs from 0 to 1.
    void show();
    void showTimed(double duration);
    /// Sets `faded` and fades out over FADE_TIME: a running fade-in is reversed; otherwise, unless
    /// the alpha is exactly 0, the fade runs from 1 to 0.
    void hide();
    /// The layer state record.
    void save(platform::core::ByteBuffer& stream) const;
    void load(platform::core::ByteBuffer& stream);

    /// Scrolling, automatic fading, the opacity cycle, then the engine entity's update.
    void update() override;
    /// Draws the tile map; a scrolling layer draws it again one screen width against the scroll
    /// direction, so the wrapped layer fills the screen.
    void render() override;

    std::shared_ptr<render::AtlasTilemap> map;
    /// Pixels per second to the right; 0: no scrolling.
    double scroll = 0;
    /// Period of the opacity cycle in seconds; 0: no cycle.
    double opacityCycle = 0;
    double maxOpacity = 1;
    double minOpacity = 0;
    /// Clock of the opacity cycle, kept within one period.
    double _t = 0;
    /// Fades out while the hero stands on one of the layer's tiles.
    bool fading = false;
    /// Once faded out, the layer no longer fades by itself.
    bool fadingPersistent = false;
    /// No automatic fading: only show, showTimed and hide fade.
    bool noAutofade = false;
    /// hide has been called (only `load` clears it).
    bool faded = false;
    /// The layer's one alpha tween; null until loadProperties.
    std::shared_ptr<scenes::motions::AlphaTween> fadingTween;

private:
    /// core::Error when there is no alpha tween (loadProperties never ran).
    void requireTween() const;
    void fadeIn(double duration);
    /// The tile map shows a tile at the cell (false outside the tile map).
    bool hasTileAt(int column, int row) const;
    void autoFade();
};

}  // namespace objects
