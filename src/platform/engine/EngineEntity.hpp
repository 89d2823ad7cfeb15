#pragma once
// A thing in a scene: a position, a layer, a graphic, flags, and tweens of its own (an entity is
// a tweener). The scene owns its entities; an entity points back to its scene.
//
// With `followCamera` set, the reported position `x`, `y` is the stored position plus the
// camera position; assigning `x` or `y` stores the value unchanged.

#include <memory>
#include <string>

#include "platform/engine/EngineGraphic.hpp"
#include "platform/engine/EngineTweener.hpp"

namespace platform::engine {

class EngineScene;

class EngineEntity : public EngineTweener {
    PM_CLASS(EngineEntity)
public:
    explicit EngineEntity(double x = 0, double y = 0, std::shared_ptr<EngineGraphic> graphic = nullptr);
    ~EngineEntity() override;

    /// The entity has entered a scene (called by the scene's list update).
    virtual void added() {}
    /// The entity has left its scene (called by the scene's list update).
    virtual void removed() {}
    /// Once per frame while the entity is active, after its tweens.
    virtual void update() {}
    /// Draws the graphic when there is a visible one (the scene calls it for visible entities).
    virtual void render();

    double get_x() const;
    void set_x(double value) { x_ = value; }
    double get_y() const;
    void set_y(double value) { y_ = value; }
    /// Higher layers are drawn first. Changing the layer of an entity in a scene puts it last
    /// in its new layer.
    int get_layer() const { return layer_; }
    void set_layer(int value);
    const std::shared_ptr<EngineGraphic>& get_graphic() const { return graphic_; }
    /// Sets the graphic and tells it its entity (EngineGraphic::updateEntity).
    void set_graphic(std::shared_ptr<EngineGraphic> graphic);
    /// The scene the entity is in (not a scene it is only queued for); not owned.
    EngineScene* get_scene() const { return scene_; }

    int width = 0;
    int height = 0;
    std::string name;
    std::string type;
    bool visible = true;
    bool active = true;
    bool collidable = true;
    bool followCamera = false;

private:
    friend class EngineScene;

    double x_ = 0;
    double y_ = 0;
    int layer_ = 0;
    std::shared_ptr<EngineGraphic> graphic_;
    EngineScene* scene_ = nullptr;
};

}  // namespace platform::engine
