#pragma once
// Base of everything an entity shows. The engine calls `update` on an active graphic once per
// frame and `renderAtlas` on a visible graphic of a visible entity in the render pass; graphics
// draw by appending quads to the frame's DrawList (see DrawBatch.hpp).

#include "platform/core/ClassBuilder.hpp"
#include "platform/display/Point2D.hpp"

namespace platform::engine {

class EngineEntity;

class EngineGraphic : public core::Object {
    PM_CLASS(EngineGraphic)
public:
    EngineGraphic() = default;
    ~EngineGraphic() override;

    virtual void update() {}
    /// The engine's own drawing path; graphics of this program draw in renderAtlas instead.
    virtual void render(const display::Point2D& point, const display::Point2D& camera) {}
    /// Draws the graphic. `point` is the owner's position when the graphic is relative, else
    /// (0, 0); `camera` is the camera of the owner's scene. The layer plays no part in drawing.
    virtual void renderAtlas(int layer, const display::Point2D& point, const display::Point2D& camera) {}
    /// Records the entity that shows the graphic (called when it becomes an entity's graphic).
    virtual void updateEntity(EngineEntity* entity) { _entity = entity; }
    /// The entity last passed to updateEntity; not owned.
    EngineEntity* get_entity() const { return _entity; }

    bool active = false;   // update runs only while set
    bool visible = true;
    double x = 0;          // offset from the owner's point, logical pixels
    double y = 0;
    double scrollX = 1;    // how much the graphic moves with the camera: 1 fully, 0 fixed
    double scrollY = 1;
    bool relative = true;  // drawn at the owner's position (true) or at (0, 0)
    bool blit = true;      // drawn through the engine's own `render` path; game graphics clear it

protected:
    display::Point2D _point;  // work point for the computed drawing position
    EngineEntity* _entity = nullptr;

private:
    friend class EngineEntity;
};

}  // namespace platform::engine
