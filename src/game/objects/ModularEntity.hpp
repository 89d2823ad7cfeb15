#pragma once
// The game's entity: an engine entity carrying an ordered list of components (Module), kept by
// descending priority (equal priorities in the order they were added; sorted only when one is
// added), and a registry of them by full class name. It drives its components through the
// engine's frame and the save operations, and writes its state into two binary records:
//
// Entity state record (`save`, `load`), written only when `fullGlobal` is clear:
//   Int32 in-scene, Float32 x, Float32 y (reported position), Int32 module count, then per
//   component with `hasSavestate`, in list order: aligned text name, Int32 version (0), Int32
//   absolute end offset, the component's `save` output; finally Int32 visible.
// Entity global record (`globalSave`, `globalLoad`):
//   Int32 full-global; when set: Int32 in-scene, Float32 x, Float32 y; Int32 module count, then per
//   component: name, Int32 global version, Int32 absolute end offset, the component's `globalSave`
//   output followed by its `save` output when the component is `forcedGlobal` or the entity
//   full-global; when full-global: Int32 visible.
// Integers big-endian, floats little-endian. Readers match records to components by name, skip
// records of components the entity does not have by their end offsets, and leave components
// without a record as they are. An end offset that points back into its record's header is read
// as a damaged record (EOFError), like a record cut short.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/modules/Module.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes {
class GameScene;
}

namespace objects {

class GameMap;

class ModularEntity : public platform::engine::EngineEntity {
    PM_CLASS(ModularEntity)
public:
    using ModuleList = std::vector<std::shared_ptr<modules::Module>>;

    /// `loaderMap`: the grid of the room builder that creates the entity; without one the entity
    /// lives on the in-game scene's current grid. `game` is the in-game scene at this moment.
    explicit ModularEntity(std::shared_ptr<GameMap> loaderMap = nullptr);
    ~ModularEntity() override;

    /// This entity as a shared pointer (the entity must be held by one).
    std::shared_ptr<ModularEntity> self();

    /// Registers a component under its name (`Module.get_name`: its class name, or a name of its
    /// own, which lets several of one class sit on the entity); false (and nothing changes) when
    /// one of that name is registered and
    /// `replace` is false. With `replace` the registered one is removed first. With `init` the
    /// component's `init` runs once it is registered, before it joins the list.
    bool add(const std::shared_ptr<modules::Module>& module, bool replace = false, bool init = false);
    /// The component of that class: a new instance is always created first (through the class
    /// registry, with the positional arguments); when one of its name is registered the registered
    /// one is returned and the new one dropped, else the new one is added with init (so a class
    /// whose instances have names of their own gives a new component at every request).
    std::shared_ptr<modules::Module> request(const platform::core::ClassInfo& cls,
                                             const std::vector<platform::core::Value>& args = {});
    template <class T>
    std::shared_ptr<T> request(const std::vector<platform::core::Value>& args = {}) {
        return std::static_pointer_cast<T>(request(T::staticClass(), args));
    }
    /// The component registered under the exact class name (a subclass does not match), or null;
    /// by text, a component's own name is found too.
    std::shared_ptr<modules::Module> getFast(const platform::core::ClassInfo& cls) const;
    std::shared_ptr<modules::Module> getFast(std::string_view className) const;
    template <class T>
    std::shared_ptr<T> getFast() const {
        return std::static_pointer_cast<T>(getFast(T::staticClass()));
    }
    bool hasFast(const platform::core::ClassInfo& cls) const;
    template <class T>
    bool hasFast() const {
        return hasFast(T::staticClass());
    }
    /// Takes a component off this entity; only a component of this entity is touched. Returns it.
    std::shared_ptr<modules::Module> remove(const std::shared_ptr<modules::Module>& module);

    /// The list order: 1 when b's priority is greater than a's, 0 when equal, -1 otherwise.
    static int moduleSort(const modules::Module& a, const modules::Module& b);

    /// Passed on to every component in list order.
    void loadProperties(const modules::PropertyTable& properties);
    void postload();
    void onReset();

    void added() override;
    void removed() override;
    void update() override;
    void render() override;

    /// Writes the entity state record (nothing when `fullGlobal` is set).
    virtual void save(platform::core::ByteBuffer& stream);
    /// Reads the entity state record (nothing when `fullGlobal` is set); a changed in-scene flag
    /// queues the entity's entry into or exit from `game`.
    virtual void load(platform::core::ByteBuffer& stream);
    void globalSave(platform::core::ByteBuffer& stream);
    void globalLoad(platform::core::ByteBuffer& stream);

    /// Id of the entity within its room (the map object's id).
    std::int32_t guid = 0;
    /// Name of the room the entity was built for.
    std::string mapName;
    /// The components, by descending priority.
    ModuleList modules;
    /// The room grid the entity lives on; not owned.
    std::weak_ptr<GameMap> map;
    /// The in-game scene at construction time; not owned.
    std::weak_ptr<scenes::GameScene> game;
    /// The map object's type name.
    std::string typeName;
    platform::core::TypedEvent<> preRenderEv;
    platform::core::TypedEvent<> postRenderEv;
    /// The whole state lives in the entity global record; the state record is empty.
    bool fullGlobal = false;
    /// The in-scene flag of the last record loaded.
    bool _onScene = false;

private:
    std::shared_ptr<modules::Module> findByName(std::string_view name) const;
    void sortModules();
    void writeModuleRecords(platform::core::ByteBuffer& stream, bool global);
    void readPosition(platform::core::ByteBuffer& stream);
    void applySceneMembership();

    /// Whether the component is registered under its class (else under a name of its own).
    static bool namedByClass(const modules::Module& module);
    /// Components registered under their class, and those with a name of their own.
    std::unordered_map<const platform::core::ClassInfo*, std::shared_ptr<modules::Module>> modulesByName_;
    std::unordered_map<std::string, std::shared_ptr<modules::Module>> modulesByOwnName_;
};

}  // namespace objects
