#pragma once
// The room-transition snapshot. Just before the old room's entities are dropped, `snap` records
// every drawn entity's graphic, position and layer (ShadowSprite); from then on this graphic draws
// all of them again through their masked drawing (renderMasked), shifted by its own x and y and
// clipped to a screen-sized frame that moves with it, so that the old room can slide off the
// screen while the new one runs. Graphics without masked drawing (text) are recorded but draw
// nothing. The parts go on animating while the snapshot shows and its alpha is not 0; the
// snapshot's own alpha and scroll factors are not applied to them.

#include <memory>
#include <vector>

#include "game/render/ShadowSprite.hpp"
#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineScene.hpp"

namespace render {

class TransitRender : public SizedGraphic {
    PM_CLASS(TransitRender)
public:
    /// An active graphic with an empty snapshot.
    TransitRender();

    /// Takes the snapshot of the scene's entities, from the highest layer to the lowest (the
    /// scene's order within a layer), and shows this graphic. Left out: hidden entities and
    /// graphics, graphics that are not game graphics, this graphic, the hero's entity `player`,
    /// the HUD's `notice` entity, GUI buttons and the text banner. The `border` entity's graphic,
    /// when recorded, is made to scroll with the camera. The hero's entity is visible afterwards.
    void snap(const platform::engine::EngineScene& scene, platform::engine::EngineEntity* player,
              const platform::engine::EngineEntity* notice, const platform::engine::EngineEntity* border);

    /// The snapshot's sort order: 1 when a's layer is lower than b's, 0 when equal, -1 when higher.
    static int renderOrder(const platform::engine::EngineEntity& a, const platform::engine::EngineEntity& b);

    void update() override;
    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;

    std::vector<std::shared_ptr<ShadowSprite>> shadows;   // drawing order
    platform::display::Rect clip;                          // logical pixels
    platform::display::Point2D _point2;                    // camera of the part being drawn
};

}  // namespace render
