/*
 * Registers Module's fields, properties and virtual operations for scripts, and implements the
 * base state record. The stream operations check that they were given a byte buffer before they
 * reach the member. save and load use one field block keyed by priorityKey, activeKey and
 * visibleKey, while the global pair writes an empty block and skips a stored one. Position and
 * parent accessors delegate to the owning entity and fall back to 0 or null without one.
 */
#include "game/modules/Module.hpp"

#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/objects/ModularEntity.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"

using platform::core::ByteBuffer;

PM_REGISTER_CLASS(modules::Module, "modules.Module", platform::core::Object) {
    using T = modules::Module;
    c.property("name", &T::get_name);
    c.field("priority", &T::priority);
    c.field("active", &T::active);
    c.field("visible", &T::visible);
    c.field("hasSavestate", &T::hasSavestate);
    c.field("forcedGlobal", &T::forcedGlobal);
    c.property("parent", &T::get_parent);
    c.property("x", &T::get_x, &T::set_x);
    c.property("y", &T::get_y, &T::set_y);
    // The virtual operations, by name; each call reaches the component's own override.
    c.method("init", &T::init);
    c.method("update", &T::update);
    c.method("added", &T::added);
    c.method("render", &T::render);
    c.method("entityAdded", &T::entityAdded);
    c.method("entityRemoved", &T::entityRemoved);
    c.method("postload", &T::postload);
    c.method("getGlobalVersion", &T::getGlobalVersion);
    c.method("onReset", &T::onReset);
    c.method("getVersion", &T::getVersion);
    c.method("loadProperties", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        modules::PropertyTable properties;
        // An argument that is not an object leaves the table empty; values that are not text are
        // stored through toText.
        if (a[0].isObject())
            for (const auto& name : platform::core::FieldAccess::fields(a[0]))
                properties[name] = a[0].get(name).isText() ? a[0].get(name).asText() : a[0].get(name).toText();
        self.loadProperties(properties);
        return {};
    });
    // Turns one of the four stream members into a script method that rejects anything but a byte
    // buffer, with an error naming the module.
    const auto streamOperation = [](void (T::*operation)(ByteBuffer&)) {
        return [operation](T& self, const platform::core::Arguments& a) -> platform::core::Value {
            if (!a[0].isBytes()) throw platform::core::Error(self.get_name() + ": a byte buffer is expected");
            (self.*operation)(*a[0].asBytes());
            return {};
        };
    };
    c.method("save", streamOperation(&T::save));
    c.method("load", streamOperation(&T::load));
    c.method("globalSave", streamOperation(&T::globalSave));
    c.method("globalLoad", streamOperation(&T::globalLoad));
    c.method("loadGlobalVersion", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        if (!a[0].isBytes()) throw platform::core::Error(self.get_name() + ": a byte buffer is expected");
        // The second argument is read as an int, with 0 as its default.
        self.loadGlobalVersion(*a[0].asBytes(), a.get<int>(1, 0));
        return {};
    });
    c.method("request", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        // The class may be given as a class value or by its registered name; either way an unknown
        // class throws before any request.
        const platform::core::ClassInfo* cls =
            a[0].isClass() ? a[0].asClass() : platform::core::ClassRegistry::findClass(a.get<std::string>(0));
        if (!cls) throw platform::core::Error("Class not found " + a[0].toText());
        std::vector<platform::core::Value> args;
        // A missing second argument, or one that is not an array, means an empty argument list.
        if (a[1].isArray()) args = a[1].asArray()->items;
        return self.request(*cls, args);
    });
}

namespace modules {

void Module::save(ByteBuffer& stream) {
    FieldBlockWriter block(stream);
    // Each field carries its key and end offset, so load can skip keys it does not know, and
    // fields that are absent keep their values.
    block.writeFloat(priorityKey, priority);
    block.writeBool(activeKey, active);
    block.writeBool(visibleKey, visible);
}

void Module::load(ByteBuffer& stream) {
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case priorityKey: priority = block.readFloat(); break;
            case activeKey: active = block.readBool(); break;
            case visibleKey: visible = block.readBool(); break;
            // Unknown keys must be skipped, or the next key would be read from inside this value.
            default: block.skip();
        }
    }
}

// Writes an empty block, a count of 0, so that globalLoad always finds a count to read.
void Module::globalSave(ByteBuffer& stream) { FieldBlockWriter block(stream); }

void Module::globalLoad(ByteBuffer& stream) {
    FieldBlockReader block(stream);
    // skipAll consumes whatever fields a stored block holds, so the stream is left just after the
    // block.
    block.skipAll();
}

std::shared_ptr<Module> Module::request(const platform::core::ClassInfo& cls,
                                        const std::vector<platform::core::Value>& args) {
    // A request needs the owning entity; a detached module throws with its name and the requested
    // class.
    if (!parent) throw platform::core::Error(get_name() + ": request of " + cls.name() + " without an entity");
    return parent->request(cls, args);
}

// Without an entity the position reads as 0, and set_x and set_y do nothing.
double Module::get_x() const { return parent ? parent->get_x() : 0; }

double Module::get_y() const { return parent ? parent->get_y() : 0; }

void Module::set_x(double value) {
    if (parent) parent->set_x(value);
}

void Module::set_y(double value) {
    if (parent) parent->set_y(value);
}

std::shared_ptr<objects::ModularEntity> Module::get_parent() const {
    // Null when the module has no entity.
    return parent ? parent->self() : nullptr;
}

}  // namespace modules
