#pragma once
// Base of every component that a ModularEntity carries.
//
// The entity drives its components through the fifteen virtual operations below (set-up,
// per-frame update and render, scene membership, reset and the four save operations).
//
// Saved state: a component's room state (`save`/`load`) is a sequence of module field blocks,
// one per class level that declares saved fields, starting with this base's block of `priority`,
// `active` and `visible`. A class with saved fields of its own overrides the operations as
//
//     void save(ByteBuffer& s) override { Base::save(s); FieldBlockWriter block(s); ...fields... }
//     void load(ByteBuffer& s) override { Base::load(s); FieldBlockReader block(s); ...by key... }
//
// and likewise `globalSave`/`globalLoad` for the fields it keeps in the global record (this base
// writes an empty block there). Readers skip the fields they do not know by their end offsets,
// and fields missing from a record keep their current values. Field keys are
// platform::core::FieldKey::of(field name, type name as declared).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/FieldKey.hpp"

namespace platform::engine {
class EngineScene;
}
namespace objects {
class ModularEntity;
}

namespace modules {

/// The property table of a map object, handed to loadProperties.
using PropertyTable = std::map<std::string, std::string, std::less<>>;

class Module : public platform::core::Object {
    PM_CLASS(Module)
public:
    static constexpr std::int32_t priorityKey = platform::core::FieldKey::of("priority", "Float");
    static constexpr std::int32_t activeKey = platform::core::FieldKey::of("active", "Bool");
    static constexpr std::int32_t visibleKey = platform::core::FieldKey::of("visible", "Bool");

    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Virtual operations, in slot order.
    /// When the component is added with the init flag (always through `request`), before `added`.
    virtual void init() {}
    /// The map object's properties, from the room builder.
    virtual void loadProperties(const PropertyTable& properties) {}
    /// Once per frame while `active`.
    virtual void update() {}
    /// Right after the component joined its entity's list.
    virtual void added() {}
    /// Once per frame while `visible`, before the entity's own graphic.
    virtual void render() {}
    /// The entity entered a scene, or the component joined an entity that is in one.
    virtual void entityAdded() {}
    /// The entity left its scene, or the component left an entity that is in one.
    virtual void entityRemoved() {}
    /// After a saved state of the room has been loaded.
    virtual void postload() {}
    /// Version of the component's global layout, written into the entity global record.
    virtual std::int32_t getGlobalVersion() { return 0; }
    /// Reads a global state saved under another version; the stream stands at the start of the
    /// saved global state and is moved to the record's end afterwards.
    virtual void loadGlobalVersion(platform::core::ByteBuffer& stream, std::int32_t savedVersion) {}
    /// The room is reset.
    virtual void onReset() {}
    /// Writes the room state: this base writes its block of priority, active and visible.
    virtual void save(platform::core::ByteBuffer& stream);
    /// Reads the room state written by `save`.
    virtual void load(platform::core::ByteBuffer& stream);
    /// Writes the global state: this base writes an empty block.
    virtual void globalSave(platform::core::ByteBuffer& stream);
    /// Reads the global state: this base reads one block and skips every field of it.
    virtual void globalLoad(platform::core::ByteBuffer& stream);

    /// The sibling component of that class, created with the arguments when the entity has none
    /// (ModularEntity::request). Error when the component has no entity.
    std::shared_ptr<Module> request(const platform::core::ClassInfo& cls,
                                    const std::vector<platform::core::Value>& args = {});
    template <class T>
    std::shared_ptr<T> request(const std::vector<platform::core::Value>& args = {}) {
        return std::static_pointer_cast<T>(request(T::staticClass(), args));
    }

    /// Version of the component's room record: 0 for every component.
    std::int32_t getVersion() const { return 0; }

    /// The component's key inside its entity and in saved records: the full dotted class name,
    /// unless the class gives each instance a name of its own (then several of that class can
    /// sit on one entity).
    virtual const std::string& get_name() const { return classInfo().name(); }

    /// The parent's reported position (0 without a parent).
    double get_x() const;
    double get_y() const;
    /// Sets the parent's stored position (nothing without a parent).
    void set_x(double value);
    void set_y(double value);

    std::shared_ptr<objects::ModularEntity> get_parent() const;

    /// Order in the entity's list: higher first.
    double priority = 0;
    /// Receives `update` each frame.
    bool active = true;
    /// Receives `render` each frame.
    bool visible = false;
    /// Included in the entity state record and the entity global record.
    bool hasSavestate = true;
    /// The room state is also written into (and read from) the entity global record.
    bool forcedGlobal = false;
    /// The owning entity, set while the component belongs to it; not owned.
    objects::ModularEntity* parent = nullptr;
    /// The parent's scene while the parent is in one; not owned.
    platform::engine::EngineScene* scene = nullptr;
};

}  // namespace modules
