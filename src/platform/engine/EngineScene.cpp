/*
 * Keeps a scene's entities in a flat list in the order they were added, and also in per-layer
 * lists found by layer number. Additions and removals are queued and only take effect in
 * updateLists. An entity's scene_ marks where it belongs: null while only queued, and this scene
 * once added. update and render therefore skip entities that left during the walk, and they walk
 * copies of the lists so callbacks may change the real ones. update runs each active entity's
 * tweens and update, then its graphic if active. render draws visible entities layer by layer in
 * key order, skipping hidden layers.
 */
#include "platform/engine/EngineScene.hpp"

#include <algorithm>

PM_REGISTER_CLASS(platform::engine::EngineScene, "platform.engine.EngineScene", platform::engine::EngineTweener) {
    using T = platform::engine::EngineScene;
    c.field("active", &T::active);
    c.field("visible", &T::visible);
    c.method("begin", &T::begin);
    c.method("end", &T::end);
    c.method("update", &T::update);
    c.method("render", &T::render);
    // When the script gives no argument, updateLists also applies additions.
    c.method("updateLists", [](T& scene, const platform::core::Arguments& a) -> platform::core::Value {
        scene.updateLists(a.get<bool>(0, true));
        return {};
    });
    c.method("add", [](T& scene, const platform::core::Arguments& a) -> platform::core::Value {
        return scene.add(a[0].as<platform::engine::EngineEntity>());
    });
    c.method("remove", [](T& scene, const platform::core::Arguments& a) -> platform::core::Value {
        return scene.remove(a[0].as<platform::engine::EngineEntity>());
    });
    c.method("getInstance", [](T& scene, const platform::core::Arguments& a) -> platform::core::Value {
        return scene.getInstance(a.get<std::string>(0));
    });
}

namespace platform::engine {

namespace {

// Only the first entry that matches the pointer is erased.
void eraseOne(EngineScene::EntityList& list, const EngineEntity* entity) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::shared_ptr<EngineEntity>& e) { return e.get() == entity; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

EngineScene::~EngineScene() {
    // Entities that outlive the scene are left with a null scene_ rather than one pointing to this
    // scene.
    for (auto& e : entities_)
        if (e->scene_ == this) e->scene_ = nullptr;
}

void EngineScene::queueAdd(std::shared_ptr<EngineEntity> entity) {
    // Null entities are never queued.
    if (entity) toAdd_.push_back(std::move(entity));
}

void EngineScene::queueRemove(std::shared_ptr<EngineEntity> entity) {
    if (entity) toRemove_.push_back(std::move(entity));
}

void EngineScene::removeAll() {
    // Every entity is queued here; none leaves until the next updateLists.
    for (const auto& e : entities_) toRemove_.push_back(e);
}

void EngineScene::addList(const EntityList& entities) {
    for (const auto& e : entities) queueAdd(e);
}

void EngineScene::removeList(const EntityList& entities) {
    for (const auto& e : entities) queueRemove(e);
}

std::shared_ptr<EngineEntity> EngineScene::addGraphic(std::shared_ptr<EngineGraphic> graphic, int layer, double x,
                                                      double y) {
    auto entity = std::make_shared<EngineEntity>(x, y, std::move(graphic));
    entity->layer_ = layer;
    // The entity starts inactive, so update skips its tweens and update, but an active graphic
    // still updates.
    entity->active = false;
    return add(entity);
}

void EngineScene::updateLists(bool shouldAdd) {
    // Removals queued by a `removed` are applied in the same call.
    while (!toRemove_.empty()) {
        EntityList removing;
        removing.swap(toRemove_);
        for (const auto& e : removing) {
            // An entity that is only queued has a null scene_.
            if (!e->scene_) {
                // Only queued for adding: the adding is cancelled.
                toAdd_.erase(std::remove(toAdd_.begin(), toAdd_.end(), e), toAdd_.end());
                continue;
            }
            // An entity that belongs to another scene is left alone.
            if (e->scene_ != this) continue;
            e->removed();
            // removed() may already have detached the entity, so the scene is checked again.
            if (e->scene_ == this) detach(*e);
        }
    }
    if (!shouldAdd) return;
    // Additions queued by an `added` are applied in the same call.
    while (!toAdd_.empty()) {
        EntityList adding;
        adding.swap(toAdd_);
        for (const auto& e : adding) {
            // An entity queued twice, or already in a scene, is added only once.
            if (e->scene_) continue;
            e->scene_ = this;
            entities_.push_back(e);
            // The layer's list is created on first use.
            layers_[e->layer_].push_back(e);
            e->added();
        }
    }
}

void EngineScene::detach(EngineEntity& entity) {
    // Keep the entity alive until it is out of every list.
    const std::shared_ptr<EngineEntity> keep = std::static_pointer_cast<EngineEntity>(entity.shared_from_this());
    auto layer = layers_.find(entity.layer_);
    if (layer != layers_.end()) {
        eraseOne(layer->second, &entity);
        // Empty layers are dropped, so layers() lists only layers that hold entities.
        if (layer->second.empty()) layers_.erase(layer);
    }
    eraseOne(entities_, &entity);
    entity.scene_ = nullptr;
}

void EngineScene::moveLayer(EngineEntity& entity, int oldLayer) {
    auto old = layers_.find(oldLayer);
    // When the old layer is unknown, nothing moves.
    if (old == layers_.end()) return;
    const std::shared_ptr<EngineEntity> keep = std::static_pointer_cast<EngineEntity>(entity.shared_from_this());
    eraseOne(old->second, &entity);
    if (old->second.empty()) layers_.erase(old);
    // The entity goes to the end of its new layer, so it is drawn after the entities already
    // there.
    layers_[entity.layer_].push_back(keep);
}

void EngineScene::update() {
    const EntityList visiting = entities_;  // lists may be applied during the visit
    for (const auto& e : visiting) {
        // An entity removed by an earlier entity's update in this walk is skipped.
        if (e->scene_ != this) continue;
        if (e->active) {
            e->updateTweens();
            e->update();
        }
        // The local copy keeps the graphic alive even if update swaps it out.
        const std::shared_ptr<EngineGraphic> graphic = e->graphic_;
        if (graphic && graphic->active) graphic->update();
    }
}

void EngineScene::render() {
    // Step through the layers by number, so that lists changed while drawing cannot break the walk.
    for (auto it = layers_.begin(); it != layers_.end();) {
        const int layer = it->first;
        if (!hiddenLayers_.count(layer)) {
            const EntityList drawing = it->second;
            for (const auto& e : drawing)
                if (e->visible && e->scene_ == this) e->render();
        }
        // The next layer is found by key, so the walk continues even if the current layer was
        // emptied and erased while drawing.
        it = layers_.upper_bound(layer);
    }
}

std::shared_ptr<EngineEntity> EngineScene::getInstance(std::string_view name) const {
    for (const auto& e : entities_)
        if (e->name == name) return e;
    return nullptr;
}

EngineScene::EntityList EngineScene::getType(std::string_view type) const {
    EntityList found;
    for (const auto& e : entities_)
        if (e->type == type) found.push_back(e);
    return found;
}

std::vector<int> EngineScene::layers() const {
    std::vector<int> order;
    order.reserve(layers_.size());
    for (const auto& [layer, list] : layers_) order.push_back(layer);
    return order;
}

EngineScene::EntityList EngineScene::entitiesOnLayer(int layer) const {
    auto it = layers_.find(layer);
    // The caller gets a copy, so changing it does not change the layer.
    return it == layers_.end() ? EntityList() : it->second;
}

void EngineScene::showLayer(int layer, bool show) {
    if (show)
        hiddenLayers_.erase(layer);
    else
        hiddenLayers_.insert(layer);
}

}  // namespace platform::engine
