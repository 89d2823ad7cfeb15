/*
 * Binds the room type to the scripting layer and implements its value accessors and state
 * handling. The registration exposes the fields, the ambient and map properties, and the save,
 * load, checkpoint, clean and restore methods. Saving fills the leave and global states, making
 * each once under the room's name. Loading applies the leave state (or the checkpoint), then the
 * global state, flushing the in-game scene's queued changes after each, and finally runs every
 * entity's postload. clean and restore reset the visit flags, the right and bottom links' flags
 * included.
 */
#include "game/scenes/MapNode.hpp"

#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/SaveManager.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/TiledMapView.hpp"

PM_REGISTER_CLASS(scenes::MapNode, "scenes.MapNode", platform::core::Object) {
    using T = scenes::MapNode;
    c.constructor([](const platform::core::Arguments& a) {
        std::optional<std::string> ambient;
        // Only argument 3 may be left out; without it the room has no ambient. The other ten
        // arguments are always read.
        if (a.given(3)) ambient = a.get<std::string>(3);
        return std::make_shared<T>(a.get<std::string>(0), a.get<int>(1), a.get<std::shared_ptr<render::ExtSprite>>(2),
                                   ambient, a.get<std::shared_ptr<render::ExtStamp>>(4),
                                   a.get<std::shared_ptr<render::ExtStamp>>(5), a.get<bool>(6), a.get<int>(7),
                                   a.get<int>(8), a.get<int>(9), a.get<int>(10));
    });
    c.requiredField("name", &T::name);
    c.property("tmx", &T::get_tmx, &T::set_tmx);
    c.field("index", &T::index);
    c.field("preview", &T::preview);
    c.field("node", &T::node);
    c.field("nodeVisited", &T::nodeVisited);
    c.property("ambient", &T::get_ambient, &T::set_ambient);
    c.field("artefact", &T::artefact);
    c.field("visited", &T::visited);
    c.field("px", &T::px);
    c.field("py", &T::py);
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("left", &T::left);
    c.field("right", &T::right);
    c.field("top", &T::top);
    c.field("bottom", &T::bottom);
    c.field("local", &T::local);
    c.field("global", &T::global);
    c.field("cleanState", &T::cleanState);
    using platform::core::Arguments;
    using platform::core::Value;
    using Entities = T::EntityList;
    using Layers = T::LayerList;
    c.method("save", [](T& self, const Arguments& a) -> Value {
        self.save(a.get<Entities>(0), a.get<Layers>(1));
        return {};
    });
    c.method("load", [](T& self, const Arguments& a) -> Value {
        return Value(self.load(a.get<Entities>(0), a.get<Layers>(1)));
    });
    c.method("checkpoint", [](T& self, const Arguments& a) -> Value {
        self.checkpoint(a.get<Entities>(0), a.get<Layers>(1));
        return {};
    });
    c.method("clean", &T::clean);
    c.method("restore", &T::restore);
}

namespace scenes {

MapNode::MapNode(std::string name, std::int32_t index, std::shared_ptr<render::ExtSprite> preview,
                 std::optional<std::string> ambient, std::shared_ptr<render::ExtStamp> node,
                 std::shared_ptr<render::ExtStamp> nodeVisited, bool artefact, std::int32_t px, std::int32_t py,
                 std::int32_t x, std::int32_t y)
    : name(std::move(name)),
      index(index),
      preview(std::move(preview)),
      node(std::move(node)),
      nodeVisited(std::move(nodeVisited)),
      ambient(std::move(ambient)),
      artefact(artefact),
      px(px),
      py(py),
      x(x),
      y(y) {}

platform::core::Value MapNode::get_ambient() const {
    return ambient ? platform::core::Value(*ambient) : platform::core::Value();
}

// Null clears the ambient; any other value is stored as its text. The value read back is returned.
platform::core::Value MapNode::set_ambient(const platform::core::Value& value) {
    if (value.isNull())
        ambient.reset();
    else
        ambient = value.toText();
    return get_ambient();
}

platform::core::Value MapNode::get_tmx() const {
    if (!tmx) return platform::core::Value();
    // Each read wraps the kept map in a new view; set_tmx takes the map back out of such a view.
    return platform::core::Value(std::make_shared<platform::formats::TiledMapView>(tmx));
}

platform::core::Value MapNode::set_tmx(const platform::core::Value& value) {
    if (value.isNull()) {
        tmx = nullptr;
    } else if (const auto view = value.as<platform::formats::TiledMapView>()) {
        tmx = view->map;
    } else {
        throw platform::core::Error("The map of room " + name + " takes a map or null, not " +
                                    platform::core::kindName(value.kind()) + " " + value.toText());
    }
    return get_tmx();
}

namespace {

// A state with only its name and scope set; nothing is saved into it here.
std::shared_ptr<utils::SaveState> namedState(const std::string& name, bool isGlobal) {
    auto state = std::make_shared<utils::SaveState>();
    state->stateName = name;
    state->isGlobal = isGlobal;
    return state;
}

// Applies the scene's queued additions and removals so that the next state load sees the current
// object lists. Without an in-game scene it does nothing.
void applyQueuedChanges() {
    if (GameScene::i) GameScene::i->updateLists(true);
}

}  // namespace

void MapNode::save(const EntityList& entities, const LayerList& layers) {
    // Each state is made on the first save and reused afterwards, so every later save writes into
    // the same named state.
    if (!local) local = namedState(name, false);
    local->save(entities, &layers);
    if (!global) global = namedState(name, true);
    global->save(entities, &layers);
}

bool MapNode::load(const EntityList& entities, const LayerList& layers) {
    // The leave state takes precedence over the checkpoint. With neither, the first step counts as
    // failed but loading goes on.
    const auto& first = local ? local : cleanState;
    bool ok = first ? first->load(entities, &layers) : false;
    applyQueuedChanges();
    // The call comes before `&& ok`, so the global state loads even after a failed first step.
    // Without a global state, the result is the first step's alone.
    if (global) ok = global->load(entities, &layers) && ok;
    applyQueuedChanges();
    for (const auto& entity : entities) entity->postload();
    return ok;
}

void MapNode::checkpoint(const EntityList& entities, const LayerList& layers) {
    // A new state each time, so the previous checkpoint is dropped rather than overwritten.
    cleanState = std::make_shared<utils::SaveState>();
    cleanState->save(entities, &layers);
}

void MapNode::clean() {
    local = nullptr;
    global = nullptr;
    cleanState = nullptr;
    visited = false;
    if (right) right->visited = false;
    if (bottom) bottom->visited = false;
}

void MapNode::restore() {
    visited = false;
    local = nullptr;
    global = nullptr;
    // Only the presence of the room's name in a table is checked. Either table alone marks the
    // room visited.
    if (SaveManager::localStates->has(name)) {
        visited = true;
        local = namedState(name, false);
    }
    if (SaveManager::globalStates->has(name)) {
        visited = true;
        global = namedState(name, true);
    }
    // The right and bottom links' visits are cleared only when neither table holds the room; a
    // visited room leaves its links as they were.
    if (!visited) {
        if (right) right->visited = false;
        if (bottom) bottom->visited = false;
    }
}

}  // namespace scenes
