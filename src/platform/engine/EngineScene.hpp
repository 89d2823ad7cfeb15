#pragma once
// A scene: the entities of one screen, in layers, with tweens of its own (a scene is a tweener)
// and a camera.
//
// `add` and `remove` are queued; `updateLists` applies the queue: removals first (the entity
// gets `removed`), then additions (`added`). Removing an entity that is only queued for adding
// cancels the adding. The engine applies the lists at the start of each update and the removals
// again after the scene's update. Entities are updated in the order they were added; layers are
// drawn from the highest number to the lowest, each in the order its entities were added.

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "platform/display/Point2D.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineTweener.hpp"

namespace platform::engine {

class EngineScene : public EngineTweener {
    PM_CLASS(EngineScene)
public:
    using EntityList = std::vector<std::shared_ptr<EngineEntity>>;

    EngineScene() = default;
    ~EngineScene() override;

    /// The scene becomes the engine's current scene.
    virtual void begin() {}
    /// The scene stops being the current scene.
    virtual void end() {}
    /// Updates the entities (see the header comment for the order).
    virtual void update();
    /// Draws the visible layers' visible entities.
    virtual void render();
    /// Applies the queued removals and, when shouldAdd is set, the queued additions.
    virtual void updateLists(bool shouldAdd = true);

    /// Queues the entity for adding; returns it.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> entity) {
        queueAdd(entity);
        return entity;
    }
    /// Queues the entity for removal; returns it.
    template <class T>
    std::shared_ptr<T> remove(std::shared_ptr<T> entity) {
        queueRemove(entity);
        return entity;
    }
    void removeAll();
    void addList(const EntityList& entities);
    void removeList(const EntityList& entities);
    /// Queues a new inactive entity at (x, y) on the layer that shows the graphic; returns it.
    std::shared_ptr<EngineEntity> addGraphic(std::shared_ptr<EngineGraphic> graphic, int layer = 0, double x = 0,
                                             double y = 0);

    /// The first entity of the scene (in the order added) with that name, or null.
    std::shared_ptr<EngineEntity> getInstance(std::string_view name) const;
    /// Every entity of the scene, in the order added.
    EntityList getAll() const { return entities_; }
    /// The entities of that type, in the order added.
    EntityList getType(std::string_view type) const;
    /// Number of entities in the scene.
    int count() const { return static_cast<int>(entities_.size()); }

    /// Layers holding entities, in drawing order (highest number first).
    std::vector<int> layers() const;
    /// The entities of a layer, in the order added (drawing order).
    EntityList entitiesOnLayer(int layer) const;
    /// Hides or shows a whole layer; a hidden layer is not drawn.
    void showLayer(int layer, bool show = true);
    bool isLayerVisible(int layer) const { return hiddenLayers_.count(layer) == 0; }

    display::Point2D camera;
    bool active = true;   // update runs only while set
    bool visible = true;  // render runs only while set

private:
    friend class EngineEntity;
    void queueAdd(std::shared_ptr<EngineEntity> entity);
    void queueRemove(std::shared_ptr<EngineEntity> entity);
    void moveLayer(EngineEntity& entity, int oldLayer);
    void detach(EngineEntity& entity);

    EntityList entities_;                                   // order added
    std::map<int, EntityList, std::greater<int>> layers_;   // drawing order
    std::set<int> hiddenLayers_;
    EntityList toAdd_;
    EntityList toRemove_;
};

}  // namespace platform::engine
