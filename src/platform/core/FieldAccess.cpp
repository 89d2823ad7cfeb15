/*
 * Resolves member names on three kinds of target: class instances through their ClassInfo members,
 * anonymous objects through their own fields, and classes through their static members. Reading a
 * method produces a Function value whose CallbackKey pairs the target with an identity of the
 * method, so two reads of the same method on the same object give equal keys. The Value overloads
 * switch on the target's kind and forward instances to the Object overloads.
 */
#include "platform/core/FieldAccess.hpp"

#include <memory>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

namespace {

// A method bound to its object. The callable holds the object weakly when it is shared-owned,
// so storing a bound method in the object itself does not keep the object alive.
Value bindMethod(Object& target, const MemberInfo& member) {
    CallbackKey key;
    key.object = &target;
    // A member without code is identified by its MemberInfo address instead, copied byte by byte
    // into key.code; the static_assert ensures that the pointer fits.
    if (member.hasCode) {
        key.code = member.code;
    } else {
        const MemberInfo* address = &member;
        static_assert(sizeof(address) <= sizeof(key.code));
        std::memcpy(key.code.data(), &address, sizeof(address));
    }
    std::weak_ptr<Object> weak = target.weak_from_this();
    // An object not owned by a shared_ptr has an expired weak pointer, so the raw pointer is
    // captured instead, and the object must outlive the returned function.
    Object* raw = weak.expired() ? &target : nullptr;
    const MemberInfo* m = &member;
    auto body = [weak, raw, m](std::span<const Value> args) -> Value {
        std::shared_ptr<Object> keep = weak.lock();
        Object* self = raw ? raw : keep.get();
        // A shared-owned object that has since been destroyed fails the lock, so the call raises
        // an error instead of going through a dangling pointer.
        if (!self) throw Error("Method " + m->name + " called on a released object");
        return m->call(*self, Arguments(args));
    };
    return Value(std::make_shared<Function>(std::move(body), key, member.name));
}

}  // namespace

Value FieldAccess::get(Object& target, std::string_view name) {
    const MemberInfo* m = target.classInfo().findMember(name);
    if (!m) return Value();
    // Fields and properties return their getter's value; only methods get a bound callable, and a
    // new one is created on each read.
    if (m->kind == MemberInfo::Kind::Method) return bindMethod(target, *m);
    return m->get(target);
}

void FieldAccess::set(Object& target, std::string_view name, const Value& value) {
    const MemberInfo* m = target.classInfo().findMember(name);
    if (!m || !m->set)
        throw Error("Cannot set field " + std::string(name) + " of " + target.classInfo().name());
    m->set(target, value);
}

Value FieldAccess::call(Object& target, std::string_view name, std::span<const Value> args) {
    const MemberInfo* m = target.classInfo().findMember(name);
    if (!m) throw Error("No method " + std::string(name) + " on " + target.classInfo().name());
    if (m->kind == MemberInfo::Kind::Method) return m->call(target, Arguments(args));
    // A field or property that holds a function is read and then called, so a stored callback can
    // be invoked like a method.
    Value f = m->get(target);
    if (!f.isFunction()) throw Error(std::string(name) + " of " + target.classInfo().name() + " is not a function");
    return f.asFunction()->call(args);
}

Value FieldAccess::get(const Value& target, std::string_view name) {
    switch (target.kind()) {
        case Value::Kind::Instance:
            return get(*target.asInstance(), name);
        case Value::Kind::Object:
            return target.asObject()->get(name);
        case Value::Kind::Class: {
            const StaticMemberInfo* s = target.asClass()->findStatic(name);
            if (!s) return Value();
            if (s->kind == StaticMemberInfo::Kind::Field) return s->get();
            // A static method is bound only to its StaticMemberInfo, which also serves as the
            // key's object, so repeated reads give equal keys.
            auto body = [s](std::span<const Value> args) { return s->call(Arguments(args)); };
            CallbackKey key;
            key.object = s;
            return Value(std::make_shared<Function>(std::move(body), key, s->name));
        }
        default:
            return Value();
    }
}

bool FieldAccess::has(const Value& target, std::string_view name) {
    switch (target.kind()) {
        case Value::Kind::Instance:
            return target.asInstance()->classInfo().findMember(name) != nullptr;
        case Value::Kind::Object:
            return target.asObject()->has(name);
        case Value::Kind::Class:
            return target.asClass()->findStatic(name) != nullptr;
        default:
            return false;
    }
}

void FieldAccess::set(const Value& target, std::string_view name, const Value& value) {
    switch (target.kind()) {
        case Value::Kind::Instance:
            set(*target.asInstance(), name, value);
            return;
        case Value::Kind::Object:
            target.asObject()->set(name, value);
            return;
        case Value::Kind::Class: {
            const StaticMemberInfo* s = target.asClass()->findStatic(name);
            if (!s || !s->set) throw Error("Cannot set static field " + std::string(name) + " of " + target.asClass()->name());
            s->set(value);
            return;
        }
        default:
            throw Error("Cannot set field " + std::string(name) + " on " + kindName(target.kind()));
    }
}

Value FieldAccess::call(const Value& target, std::string_view name, std::span<const Value> args) {
    switch (target.kind()) {
        case Value::Kind::Instance:
            return call(*target.asInstance(), name, args);
        case Value::Kind::Class: {
            const StaticMemberInfo* s = target.asClass()->findStatic(name);
            if (s && s->kind == StaticMemberInfo::Kind::Method) return s->call(Arguments(args));
            // A static field that holds a function is called as a fallback; any other value raises
            // an error.
            if (s && s->get) {
                Value f = s->get();
                if (f.isFunction()) return f.asFunction()->call(args);
            }
            throw Error("No static method " + std::string(name) + " on " + target.asClass()->name());
        }
        default: {
            // Objects and other kinds read the member and call it; a missing field reads as null,
            // so the error reports that there is no method.
            Value f = get(target, name);
            if (!f.isFunction()) throw Error("No method " + std::string(name) + " on " + kindName(target.kind()));
            return f.asFunction()->call(args);
        }
    }
}

std::vector<std::string> FieldAccess::fields(const Value& target) {
    // Other kinds have no field list and give an empty vector.
    if (target.isInstance()) return target.asInstance()->classInfo().fieldNames();
    if (target.isObject()) return target.asObject()->keys();
    return {};
}

}  // namespace platform::core
