/*
 * Implements the component-carrying entity: components sit in a priority-ordered list and in one
 * of two lookup maps (by class when named by class, by their own name otherwise), and add and
 * remove keep the list, the maps and each component's parent and scene in step. Frame and
 * lifecycle calls are passed down the list. save/load and globalSave/globalLoad share
 * writeModuleRecords and readPosition. Both loaders match records to components by name through
 * findByName, skip records by their absolute end offsets, and finish with applySceneMembership,
 * which puts the entity into or takes it out of the game scene.
 */
#include "game/objects/ModularEntity.hpp"

#include <algorithm>
#include <cmath>

#include "game/Util.hpp"
#include "game/objects/GameMap.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/Error.hpp"

using modules::Module;
using platform::core::ByteBuffer;
using platform::core::ClassInfo;
using platform::core::EOFError;
using platform::core::Value;

// Exposes the fields, events and methods to scripts; add takes optional replace and init flags,
// both false when left out.
PM_REGISTER_CLASS(objects::ModularEntity, "objects.ModularEntity", platform::engine::EngineEntity) {
    using T = objects::ModularEntity;
    c.field("guid", &T::guid);
    c.field("mapName", &T::mapName);
    c.field("typeName", &T::typeName);
    c.field("fullGlobal", &T::fullGlobal);
    c.readonlyList("modules", &T::modules);
    c.event("preRenderEv", &T::preRenderEv);
    c.event("postRenderEv", &T::postRenderEv);
    c.method("add", [](T& self, const platform::core::Arguments& a) -> Value {
        return self.add(a[0].as<Module>(), a.get<bool>(1, false), a.get<bool>(2, false));
    });
    c.method("remove", [](T& self, const platform::core::Arguments& a) -> Value { return self.remove(a[0].as<Module>()); });
    c.method("getFast", [](T& self, const platform::core::Arguments& a) -> Value {
        // A class argument looks only among class-registered components; a text argument goes
        // through findByName, so own names are found too.
        return a[0].isClass() ? self.getFast(*a[0].asClass()) : self.getFast(a.get<std::string>(0));
    });
    c.method("hasFast", [](T& self, const platform::core::Arguments& a) -> Value {
        return (a[0].isClass() ? self.getFast(*a[0].asClass()) : self.getFast(a.get<std::string>(0))) != nullptr;
    });
    c.method("request", [](T& self, const platform::core::Arguments& a) -> Value {
        const ClassInfo* cls =
            a[0].isClass() ? a[0].asClass() : platform::core::ClassRegistry::findClass(a.get<std::string>(0));
        // A text that the class registry does not know raises an error; the second argument
        // supplies constructor arguments only when it is an array, else none are passed.
        if (!cls) throw platform::core::Error("Class not found " + a[0].toText());
        std::vector<Value> args;
        if (a[1].isArray()) args = a[1].asArray()->items;
        return self.request(*cls, args);
    });
    c.method("postload", &T::postload);
    c.method("onReset", &T::onReset);
}

namespace objects {

namespace {

// Overwrites a placeholder written earlier, then returns to the end so later writes append;
// writeModuleRecords uses it for the module count and each record's end offset.
void patchInt(ByteBuffer& stream, std::size_t at, std::int32_t value) {
    stream.setPosition(at);
    stream.writeInt(value);
    stream.setPosition(stream.length());
}

/// The end offset of a record whose header ends at `headerEnd`; a damaged offset raises EOFError.
std::size_t recordEnd(std::int32_t end, std::size_t headerEnd, const std::string& name) {
    // The stored end must be non-negative and not before the header's end: with a header ending at
    // 40, an end of 12 or -1 raises EOFError, while 40 means an empty record.
    if (end < 0 || static_cast<std::size_t>(end) < headerEnd)
        throw EOFError("Damaged entity record: the record of \"" + name + "\" ends at " + std::to_string(end) +
                       ", before its header ends at " + std::to_string(headerEnd));
    return static_cast<std::size_t>(end);
}

}  // namespace

// The builder's grid wins; without one the current in-game scene's grid is used, and with neither
// the map stays empty; game is taken from the scene even when it is null.
ModularEntity::ModularEntity(std::shared_ptr<GameMap> loaderMap) {
    const std::shared_ptr<scenes::GameScene>& scene = scenes::GameScene::i;
    game = scene;
    if (loaderMap)
        map = loaderMap;
    else if (scene)
        map = scene->map;
}

ModularEntity::~ModularEntity() {
    // Components that outlive the entity must not point back to it.
    for (const auto& module : modules) {
        if (module->parent == this) {
            module->parent = nullptr;
            module->scene = nullptr;
        }
    }
}

std::shared_ptr<ModularEntity> ModularEntity::self() {
    return std::static_pointer_cast<ModularEntity>(shared_from_this());
}

// Compares addresses, not text: true only when get_name hands back the class info's own name
// string, so a component whose own name merely equals its class name counts as own-named.
bool ModularEntity::namedByClass(const Module& module) { return &module.get_name() == &module.classInfo().name(); }

bool ModularEntity::add(const std::shared_ptr<Module>& module, bool replace, bool init) {
    if (!module) throw platform::core::Error("ModularEntity.add: no component");
    const bool byClass = namedByClass(*module);
    // The duplicate check for an own-named component uses findByName, which also falls back to the
    // class registry.
    if (auto registered = byClass ? getFast(module->classInfo()) : findByName(module->get_name())) {
        if (!replace) return false;
        remove(registered);
    }
    // Parent and map entry are set before init so init can already reach the entity and be found
    // by name; both are undone if init throws.
    module->parent = this;
    const std::string ownName = byClass ? std::string() : module->get_name();
    if (byClass)
        modulesByName_[&module->classInfo()] = module;
    else
        modulesByOwnName_[ownName] = module;
    if (init) {
        try {
            module->init();
        } catch (...) {
            // A component whose set-up failed does not stay half registered.
            if (byClass)
                modulesByName_.erase(&module->classInfo());
            else
                modulesByOwnName_.erase(ownName);
            module->parent = nullptr;
            throw;
        }
    }
    // The component joins the list only once init has succeeded; entityAdded runs here only when
    // the entity is already in a scene, otherwise ModularEntity::added delivers it later.
    modules.push_back(module);
    module->added();
    if (get_scene()) {
        module->scene = get_scene();
        module->entityAdded();
    }
    // Sorted after every add; the stable sort keeps equal priorities in insertion order.
    sortModules();
    return true;
}

std::shared_ptr<Module> ModularEntity::request(const ClassInfo& cls, const std::vector<Value>& args) {
    // A new instance is always built first; when a component of its name is already registered
    // that one is returned and the new one is discarded without init.
    auto created = std::dynamic_pointer_cast<Module>(cls.create(platform::core::Arguments(args)));
    if (!created) throw platform::core::Error("Class " + cls.name() + " is not a component");
    const bool byClass = namedByClass(*created);
    if (auto registered = byClass ? getFast(created->classInfo()) : findByName(created->get_name())) return registered;
    add(created, false, true);
    return created;
}

std::shared_ptr<Module> ModularEntity::getFast(const ClassInfo& cls) const {
    auto it = modulesByName_.find(&cls);
    return it == modulesByName_.end() ? nullptr : it->second;
}

std::shared_ptr<Module> ModularEntity::getFast(std::string_view className) const { return findByName(className); }

bool ModularEntity::hasFast(const ClassInfo& cls) const { return modulesByName_.count(&cls) != 0; }

std::shared_ptr<Module> ModularEntity::findByName(std::string_view name) const {
    // Own names are tried first, skipping the string copy when there are none; then the text is
    // resolved as a class name.
    if (!modulesByOwnName_.empty()) {
        auto own = modulesByOwnName_.find(std::string(name));
        if (own != modulesByOwnName_.end()) return own->second;
    }
    const ClassInfo* cls = platform::core::ClassRegistry::findClass(name);
    return cls ? getFast(*cls) : nullptr;
}

std::shared_ptr<Module> ModularEntity::remove(const std::shared_ptr<Module>& module) {
    // Null, or a component belonging to another entity or none, comes back unchanged.
    if (!module || module->parent != this) return module;
    const std::shared_ptr<Module> keep = module;  // the caller may hold it only through our lists
    // entityRemoved is sent only while in a scene, mirroring add and added.
    if (get_scene()) {
        keep->entityRemoved();
        keep->scene = nullptr;
    }
    keep->parent = nullptr;
    modules.erase(std::remove(modules.begin(), modules.end(), keep), modules.end());
    if (namedByClass(*keep)) {
        auto it = modulesByName_.find(&keep->classInfo());
        // The class entry is erased only when it still points at this very component, so another
        // instance of the same class registered since is left in place.
        if (it != modulesByName_.end() && it->second == keep) modulesByName_.erase(it);
    } else {
        // Found by identity: the name may have been changed by name since the component was added.
        std::erase_if(modulesByOwnName_, [&](const auto& entry) { return entry.second == keep; });
    }
    return module;
}

int ModularEntity::moduleSort(const Module& a, const Module& b) {
    // Example: a priority 5, b priority 3 gives -1; b 5, a 3 gives 1.
    if (b.priority > a.priority) return 1;
    if (b.priority == a.priority) return 0;
    return -1;
}

void ModularEntity::sortModules() {
    // A damaged record can load a NaN priority; it sorts last so the order stays well defined.
    auto key = [](const Module& m) { return std::isnan(m.priority) ? -INFINITY : m.priority; };
    std::stable_sort(modules.begin(), modules.end(),
                     [&](const std::shared_ptr<Module>& a, const std::shared_ptr<Module>& b) {
                         return key(*a) > key(*b);
                     });
}

void ModularEntity::loadProperties(const modules::PropertyTable& properties) {
    // Walks a copy, so components added during the calls are not visited and removed ones still
    // receive the call.
    const ModuleList visiting = modules;
    for (const auto& module : visiting) module->loadProperties(properties);
}

void ModularEntity::postload() {
    const ModuleList visiting = modules;
    for (const auto& module : visiting) module->postload();
}

void ModularEntity::onReset() {
    const ModuleList visiting = modules;
    for (const auto& module : visiting) module->onReset();
}

void ModularEntity::added() {
    // Components added meanwhile get entityAdded from `add`; removed ones are passed over.
    const ModuleList visiting = modules;
    for (const auto& module : visiting) {
        // Components removed by an earlier component's entityAdded are skipped.
        if (module->parent != this) continue;
        module->scene = get_scene();
        module->entityAdded();
    }
    EngineEntity::added();
}

void ModularEntity::removed() {
    const ModuleList visiting = modules;
    for (const auto& module : visiting) {
        if (module->parent != this) continue;
        module->entityRemoved();
        module->scene = nullptr;
    }
    EngineEntity::removed();
}

void ModularEntity::update() {
    // By index, reading the length at every step: a component may add or remove siblings.
    for (std::size_t i = 0; i < modules.size(); ++i) {
        // Held by copy, so the component stays alive through its own update even if it removes
        // itself.
        const std::shared_ptr<Module> module = modules[i];
        if (module->active) module->update();
    }
    EngineEntity::update();
}

void ModularEntity::render() {
    // preRenderEv fires before any component or the base render, postRenderEv after all of them.
    preRenderEv.dispatch();
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const std::shared_ptr<Module> module = modules[i];
        if (module->visible) module->render();
    }
    EngineEntity::render();
    postRenderEv.dispatch();
}

void ModularEntity::writeModuleRecords(ByteBuffer& stream, bool global) {
    // Count placeholder; only components with hasSavestate are written, in both records, and the
    // patched count equals the records written.
    const std::size_t countAt = stream.position();
    stream.writeInt(0);
    std::int32_t count = 0;
    const ModuleList writing = modules;
    for (const auto& module : writing) {
        if (!module->hasSavestate) continue;
        Util::writeAlignedUTF(stream, module->get_name());
        stream.writeInt(global ? module->getGlobalVersion() : module->getVersion());
        // End-offset placeholder, patched with the stream length after the component's output, so
        // it is absolute: data ending at byte 120 stores 120.
        const std::size_t endAt = stream.position();
        stream.writeInt(0);
        if (global) {
            module->globalSave(stream);
            // globalSave output first, then save output for forcedGlobal components or a
            // full-global entity; globalLoad reads them back in the same order.
            if (module->forcedGlobal || fullGlobal) module->save(stream);
        } else {
            module->save(stream);
        }
        patchInt(stream, endAt, static_cast<std::int32_t>(stream.length()));
        ++count;
    }
    patchInt(stream, countAt, count);
}

void ModularEntity::readPosition(ByteBuffer& stream) {
    // Only exactly 1 counts as in-scene; the reported position is restored through set_x and
    // set_y.
    _onScene = stream.readInt() == 1;
    const double x = stream.readFloat();
    const double y = stream.readFloat();
    // Stored as they are: a camera offset in the saved position is not taken off.
    set_x(x);
    set_y(y);
}

void ModularEntity::applySceneMembership() {
    const std::shared_ptr<scenes::GameScene> scene = game.lock();
    if (!scene) return;
    // Acts only when the loaded flag differs from current membership, and not at all without a
    // live game scene.
    if (_onScene && !get_scene())
        scene->add(self());
    else if (!_onScene && get_scene())
        scene->remove(self());
}

void ModularEntity::save(ByteBuffer& stream) {
    // A full-global entity writes nothing here; its position and visibility go into the global
    // record instead.
    if (fullGlobal) return;
    stream.writeInt(get_scene() ? 1 : 0);
    stream.writeFloat(get_x());
    stream.writeFloat(get_y());
    writeModuleRecords(stream, false);
    stream.writeInt(visible ? 1 : 0);
}

void ModularEntity::load(ByteBuffer& stream) {
    if (fullGlobal) return;
    readPosition(stream);
    const std::int32_t count = stream.readInt();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = Util::readAlignedUTF(stream);
        const std::int32_t version = stream.readInt();
        // The end is read after the version, so the current position is the header's end checked
        // by recordEnd.
        const std::size_t end = recordEnd(stream.readInt(), stream.position(), name);
        const std::shared_ptr<Module> module = findByName(name);
        // A missing component or a version mismatch leaves the component untouched; the seek below
        // skips the record either way.
        if (module && module->getVersion() == version) module->load(stream);
        // Always seeks to the stored end, whatever the component actually read.
        stream.setPosition(end);
    }
    visible = stream.readInt() == 1;
    applySceneMembership();
}

void ModularEntity::globalSave(ByteBuffer& stream) {
    stream.writeInt(fullGlobal ? 1 : 0);
    if (fullGlobal) {
        stream.writeInt(get_scene() ? 1 : 0);
        stream.writeFloat(get_x());
        stream.writeFloat(get_y());
    }
    writeModuleRecords(stream, true);
    if (fullGlobal) stream.writeInt(visible ? 1 : 0);
}

void ModularEntity::globalLoad(ByteBuffer& stream) {
    // The stored flag overwrites the entity's own and decides the rest of the layout.
    fullGlobal = stream.readInt() == 1;
    if (fullGlobal) readPosition(stream);
    const std::int32_t count = stream.readInt();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = Util::readAlignedUTF(stream);
        const std::int32_t savedVersion = stream.readInt();
        const std::size_t end = recordEnd(stream.readInt(), stream.position(), name);
        if (const std::shared_ptr<Module> module = findByName(name)) {
            // On a global version mismatch only loadGlobalVersion runs with the saved version; any
            // save part that follows is skipped by the seek.
            if (module->getGlobalVersion() != savedVersion) {
                module->loadGlobalVersion(stream, savedVersion);
            } else {
                module->globalLoad(stream);
                if (module->forcedGlobal || fullGlobal) module->load(stream);
            }
        }
        stream.setPosition(end);
    }
    // The visible flag exists in the record only when full-global.
    if (fullGlobal) {
        visible = stream.readInt() == 1;
        applySceneMembership();
    }
}

}  // namespace objects
