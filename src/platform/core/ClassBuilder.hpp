#pragma once
// Registration of classes and enums, written next to each class.
//
// In the header, first in the class body:
//     class GridModule : public Module {
//         PM_CLASS(GridModule)
//     public: ...
// In the .cpp file:
//     PM_REGISTER_CLASS(modules::base::GridModule, "modules.base.GridModule", modules::Module) {
//         c.constructor([](const Arguments& a) { return std::make_shared<GridModule>(a.get<int>(0, 0)); });
//         c.field("rawGridX", &GridModule::rawGridX);
//         c.property("gridX", &GridModule::get_gridX, &GridModule::set_gridX);
//         c.method("setGrid", &GridModule::setGrid);
//     }
// Enums: PM_ENUM(Type) after the enum in its header, and in a .cpp file
//     PM_REGISTER_ENUM(utils::structs::Direction, "utils.struct.Direction", "Left", "Right", "Up", "Down")
//
// All sources are linked as object files (see CMakeLists.txt), so no registration is dropped.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Arguments.hpp"
#include "platform/core/ClassInfo.hpp"
#include "platform/core/ClassMacro.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/EventBinding.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/ListBinding.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ValueCheck.hpp"
#include "platform/core/ValueConvert.hpp"

namespace platform::core {

namespace detail {

template <class F>
struct MethodTraits;

template <class... A>
struct FirstOf {
    using type = Value;
};
template <class A0, class... A>
struct FirstOf<A0, A...> {
    using type = std::decay_t<A0>;
};

template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Result = R;
    using FirstArgument = typename FirstOf<A...>::type;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class R, class F>
Value callAndConvert(F&& f) {
    if constexpr (std::is_void_v<R>) {
        f();
        return Value();
    } else {
        return ValueConvert<std::decay_t<R>>::to(f());
    }
}

template <class T, class R, class... A, std::size_t... I>
Value invokeMethod(T& self, R (T::*m)(A...), const Arguments& args, std::index_sequence<I...>) {
    return callAndConvert<R>([&]() -> decltype(auto) {
        return (self.*m)(ValueConvert<std::decay_t<A>>::from(args[I])...);
    });
}
template <class T, class R, class... A, std::size_t... I>
Value invokeMethod(T& self, R (T::*m)(A...) const, const Arguments& args, std::index_sequence<I...>) {
    return callAndConvert<R>([&]() -> decltype(auto) {
        return (self.*m)(ValueConvert<std::decay_t<A>>::from(args[I])...);
    });
}

template <class R, class... A, std::size_t... I>
Value invokeStatic(R (*f)(A...), const Arguments& args, std::index_sequence<I...>) {
    return callAndConvert<R>([&]() -> decltype(auto) { return f(ValueConvert<std::decay_t<A>>::from(args[I])...); });
}

}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// The constructor used by ClassRegistry::create.
    template <class F>
    ClassBuilder& constructor(F make) {
        info_.setFactory([make](const Arguments& a) -> std::shared_ptr<Object> { return make(a); });
        return *this;
    }

    /// From here on, writes by name of this class's fields, lists and property setters refuse a
    /// value of another type (ValueCheck) with an Error naming the class and the member, instead
    /// of converting it leniently.
    ClassBuilder& checkedWrites() {
        checked_ = true;
        return *this;
    }

    /// A data member read and written by name.
    template <class M>
    ClassBuilder& field(std::string name, M T::*member) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Field;
        m.get = [member](Object& o) { return ValueConvert<M>::to(static_cast<T&>(o).*member); };
        if (checked_) {
            m.set = [member, where = memberPath(m.name)](Object& o, const Value& v) {
                requireFit<M>(where, v, true);
                namedWrite(where, [&] { static_cast<T&>(o).*member = ValueConvert<M>::from(v); });
            };
        } else {
            m.set = [member](Object& o, const Value& v) { static_cast<T&>(o).*member = ValueConvert<M>::from(v); };
        }
        last_ = &info_.addMember(std::move(m));
        return *this;
    }

    /// A data member the object's code relies on (a sibling component, a picture or an entity
    /// it made, a name): read and written by name, a write always checked (as after
    /// checkedWrites) and never null.
    template <class M>
    ClassBuilder& requiredField(std::string name, M T::*member) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Field;
        m.get = [member](Object& o) { return ValueConvert<M>::to(static_cast<T&>(o).*member); };
        m.set = [member, where = memberPath(m.name)](Object& o, const Value& v) {
            requireFit<M>(where, v, false);
            namedWrite(where, [&] { static_cast<T&>(o).*member = ValueConvert<M>::from(v); });
        };
        info_.addMember(std::move(m));
        return *this;
    }

    /// A data member that scripts may read but not write.
    template <class M>
    ClassBuilder& readonlyField(std::string name, M T::*member) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Field;
        m.get = [member](Object& o) { return ValueConvert<M>::to(static_cast<T&>(o).*member); };
        info_.addMember(std::move(m));
        return *this;
    }

    /// A property through get_<name> (and set_<name> when given); the accessors are also
    /// registered as methods under those names. Callables (T&) -> Value and (T&, const Value&)
    /// instead of methods give a property without accessor methods.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& property(const std::string& name, G getter, S setter = nullptr) {
        MemberInfo m;
        m.name = name;
        m.kind = MemberInfo::Kind::Property;
        if constexpr (!std::is_member_function_pointer_v<G>) {
            m.get = [getter](Object& o) -> Value { return getter(static_cast<T&>(o)); };
            if constexpr (!std::is_same_v<S, std::nullptr_t>)
                m.set = [setter](Object& o, const Value& v) { setter(static_cast<T&>(o), v); };
        } else {
            m.get = [getter](Object& o) {
                return detail::invokeMethod(static_cast<T&>(o), getter, Arguments(), std::make_index_sequence<0>());
            };
            method("get_" + name, getter);
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                m.set = [setter, checked = checked_, where = memberPath(name)](Object& o, const Value& v) {
                    const Value args[] = {v};
                    const auto write = [&] {
                        detail::invokeMethod(static_cast<T&>(o), setter, Arguments(args), std::make_index_sequence<1>());
                    };
                    if (!checked) return write();
                    requireFit<typename detail::MethodTraits<S>::FirstArgument>(where, v, true);
                    namedWrite(where, write);
                };
                method("set_" + name, setter);
            }
        }
        last_ = &info_.addMember(std::move(m));
        return *this;
    }

    /// The member described last takes values of type M only (checked as by checkedWrites), for
    /// a property whose setter takes any value or a field kept as a dynamic value (a text or null
    /// held as a Value).
    template <class M>
    ClassBuilder& takes() {
        auto write = std::move(last_->set);
        last_->set = [write = std::move(write), where = memberPath(last_->name)](Object& o, const Value& v) {
            requireFit<M>(where, v, true);
            namedWrite(where, [&] { write(o, v); });
        };
        return *this;
    }

    /// The list member described last takes null as the empty list (a list that may be absent,
    /// such as a condition list, reads as empty then).
    ClassBuilder& nullAsEmpty() {
        auto write = std::move(last_->set);
        last_->set = [write = std::move(write)](Object& o, const Value& v) {
            write(o, v.isNull() ? Value::array() : v);
        };
        return *this;
    }

    /// A method by member function pointer (arguments and result converted by ValueConvert;
    /// missing arguments read as null) or by a callable (T&, const Arguments&) -> Value.
    template <class M>
    ClassBuilder& method(std::string name, M fn) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Method;
        if constexpr (std::is_member_function_pointer_v<M>) {
            constexpr std::size_t n = detail::MethodTraits<M>::arity;
            m.call = [fn](Object& o, const Arguments& a) {
                return detail::invokeMethod(static_cast<T&>(o), fn, a, std::make_index_sequence<n>());
            };
            const CallbackKey key = CallbackKey::member(nullptr, fn);
            m.hasCode = true;
            m.code = key.code;
        } else {
            m.call = [fn](Object& o, const Arguments& a) -> Value { return fn(static_cast<T&>(o), a); };
        }
        info_.addMember(std::move(m));
        return *this;
    }

    /// An event (`TypedEvent`) read by name, as an EventValue on which listeners are added and
    /// removed: `get` is the member pointer or a callable (T&) -> TypedEvent<...>&.
    template <class Get>
    ClassBuilder& event(const std::string& name, Get get) {
        using Event = std::remove_cvref_t<std::invoke_result_t<Get&, T&>>;
        using Binding = typename EventBindingFor<Event>::type;
        MemberInfo m;
        m.name = name;
        m.kind = MemberInfo::Kind::Property;
        m.get = [get, name](Object& o) -> Value {
            auto locate = [get](Object* owner) -> Event* { return &std::invoke(get, static_cast<T&>(*owner)); };
            return Value(std::make_shared<Binding>(name, OwnerRef(o), std::move(locate)));
        };
        info_.addMember(std::move(m));
        return *this;
    }

    /// A list member (std::vector) read by name as the list itself (a ListValue), written by name
    /// from an array or another list: `get` is the member pointer or a callable
    /// (T&) -> std::vector<...>&. With `setter` (a method taking the new items), a write by name
    /// goes through it instead.
    template <class Get, class S = std::nullptr_t>
    ClassBuilder& list(const std::string& name, Get get, S setter = nullptr) {
        using List = std::remove_cvref_t<std::invoke_result_t<Get&, T&>>;
        MemberInfo& m = readonlyList(name, get).lastMember();
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            m.set = [get, checked = checked_, where = memberPath(name)](Object& o, const Value& v) {
                if (!checked) return void(std::invoke(get, static_cast<T&>(o)) = ValueConvert<List>::from(v));
                requireFit<List>(where, v, true);
                namedWrite(where, [&] { std::invoke(get, static_cast<T&>(o)) = ValueConvert<List>::from(v); });
            };
        } else {
            m.set = [setter, checked = checked_, where = memberPath(name)](Object& o, const Value& v) {
                if (!checked) return void(std::invoke(setter, static_cast<T&>(o), ValueConvert<List>::from(v)));
                requireFit<List>(where, v, true);
                namedWrite(where, [&] { std::invoke(setter, static_cast<T&>(o), ValueConvert<List>::from(v)); });
            };
        }
        return *this;
    }

    /// A list member read by name as the list itself that cannot be replaced as a whole by name.
    template <class Get>
    ClassBuilder& readonlyList(const std::string& name, Get get) {
        using List = std::remove_cvref_t<std::invoke_result_t<Get&, T&>>;
        using Binding = ListBinding<typename List::value_type>;
        MemberInfo m;
        m.name = name;
        m.kind = MemberInfo::Kind::Field;
        m.get = [get, name](Object& o) -> Value {
            auto locate = [get](Object* owner) -> List* { return &std::invoke(get, static_cast<T&>(*owner)); };
            return Value(std::make_shared<Binding>(name, OwnerRef(o), std::move(locate)));
        };
        last_ = &info_.addMember(std::move(m));
        return *this;
    }

    /// A static event read by name: `get` is the event's address or a callable
    /// () -> TypedEvent<...>&.
    template <class Get>
    ClassBuilder& staticEvent(std::string name, Get get) {
        StaticMemberInfo m;
        m.name = name;
        m.kind = StaticMemberInfo::Kind::Field;
        m.get = [get, name]() -> Value {
            if constexpr (std::is_pointer_v<Get>) {
                using Binding = typename EventBindingFor<std::remove_cv_t<std::remove_pointer_t<Get>>>::type;
                return Value(std::make_shared<Binding>(name, *get));
            } else {
                using Binding = typename EventBindingFor<std::remove_cvref_t<std::invoke_result_t<Get&>>>::type;
                return Value(std::make_shared<Binding>(name, get()));
            }
        };
        info_.addStatic(std::move(m));
        return *this;
    }

    /// A static list read by name as the list itself: `get` is the list's address or a callable
    /// () -> std::vector<...>&.
    template <class Get>
    ClassBuilder& staticList(std::string name, Get get) {
        auto find = [get]() -> auto& {
            if constexpr (std::is_pointer_v<Get>) return *get;
            else return get();
        };
        using List = std::remove_cvref_t<decltype(find())>;
        StaticMemberInfo m;
        m.name = name;
        m.kind = StaticMemberInfo::Kind::Field;
        m.get = [find, name]() -> Value { return Value(std::make_shared<ListBinding<typename List::value_type>>(name, find())); };
        m.set = [find](const Value& v) { find() = ValueConvert<List>::from(v); };
        info_.addStatic(std::move(m));
        return *this;
    }

    /// A static field read (and written when a setter is given) by name.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& staticField(std::string name, G getter, S setter = nullptr) {
        StaticMemberInfo m;
        m.name = std::move(name);
        m.kind = StaticMemberInfo::Kind::Field;
        m.get = [getter]() -> Value { return getter(); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) m.set = setter;
        info_.addStatic(std::move(m));
        return *this;
    }

    /// A static of type M read by `getter` (() -> Value) and written by name through `setter` (a
    /// callable taking an M). A write refuses a value that does not fit M with the error of a
    /// checked field ("Cannot set <class>.<name> to ...: it takes ..."); null written to a list is
    /// the empty list.
    template <class M, class G, class S>
    ClassBuilder& staticVariable(std::string name, G getter, S setter) {
        StaticMemberInfo m;
        m.name = name;
        m.kind = StaticMemberInfo::Kind::Field;
        m.get = [getter]() -> Value { return getter(); };
        m.set = [setter, where = memberPath(name)](const Value& value) {
            const Value v = detail::IsVector<M>::value && value.isNull() ? Value::array() : value;
            requireFit<M>(where, v, true);
            namedWrite(where, [&] { setter(ValueConvert<M>::from(v)); });
        };
        info_.addStatic(std::move(m));
        return *this;
    }

    /// A static variable read and written by name, a write checked as above.
    template <class M>
    ClassBuilder& staticVariable(std::string name, M* variable) {
        return staticVariable<M>(
            std::move(name), [variable] { return ValueConvert<M>::to(*variable); },
            [variable](M value) { *variable = std::move(value); });
    }

    /// A static method by function pointer or by a callable (const Arguments&) -> Value.
    template <class F>
    ClassBuilder& staticMethod(std::string name, F fn) {
        StaticMemberInfo m;
        m.name = std::move(name);
        m.kind = StaticMemberInfo::Kind::Method;
        if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
            m.call = [fn](const Arguments& a) { return invokeStaticPtr(fn, a); };
        } else {
            m.call = [fn](const Arguments& a) -> Value { return fn(a); };
        }
        info_.addStatic(std::move(m));
        return *this;
    }

private:
    template <class R, class... A>
    static Value invokeStaticPtr(R (*f)(A...), const Arguments& a) {
        return detail::invokeStatic(f, a, std::index_sequence_for<A...>());
    }

    MemberInfo& lastMember() { return *last_; }

    /// "<class>.<member>", as write errors name a member.
    std::string memberPath(const std::string& member) const { return info_.name() + "." + member; }

    /// Error unless v fits M (and is not null, when nulls are refused).
    template <class M>
    static void requireFit(const std::string& where, const Value& v, bool nullAllowed) {
        if (ValueCheck<M>::accepts(v) && (nullAllowed || !v.isNull())) return;
        throw Error("Cannot set " + where + " to " + describeValueForError(v) + ": it takes " +
                    ValueCheck<M>::expected() + (nullAllowed ? "" : ", never null"));
    }

    /// Runs a checked write; an Error it raises (a conversion that refuses the value) names the
    /// member first.
    template <class F>
    static void namedWrite(const std::string& where, F&& write) {
        try {
            write();
        } catch (const Error& e) {
            const std::string text = e.what();
            if (text.starts_with("Cannot set " + where)) throw;
            throw Error("Cannot set " + where + ": " + text);
        }
    }

    ClassInfo& info_;
    MemberInfo* last_ = nullptr;
    bool checked_ = false;
};

namespace detail {

template <class T, class Base>
ClassInfo* makeClass(const char* name, void (*describe)(ClassBuilder<T>&)) {
    static_assert(std::is_base_of_v<Object, T>, "registered classes derive from Object");
    const ClassInfo* base = std::is_same_v<Base, Object> ? nullptr : &Base::staticClass();
    auto* info = new ClassInfo(name, base, std::type_index(typeid(T)));  // lives for the whole run
    if constexpr (!std::is_abstract_v<T>) {
        if constexpr (std::is_constructible_v<T, NoInit>) {
            info->setEmptyFactory([] { return std::static_pointer_cast<Object>(std::make_shared<T>(NoInit{})); });
        } else if constexpr (std::is_default_constructible_v<T>) {
            info->setEmptyFactory([] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
        }
        if constexpr (std::is_default_constructible_v<T>) {
            info->setFactory([](const Arguments&) { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
        }
    }
    ClassBuilder<T> builder(*info);
    describe(builder);
    if (info->name().size() > 0) ClassRegistry::registerClass(*info);
    return info;
}

}  // namespace detail
}  // namespace platform::core

#define PM_CONCAT_INNER(a, b) a##b
#define PM_CONCAT(a, b) PM_CONCAT_INNER(a, b)

/// Defines the class description of Type under its full dotted name, with Base its registered
/// base (::platform::core::Object for a root class). The block that follows describes the
/// members through the builder `c`.
#define PM_REGISTER_CLASS(Type, FullName, Base) PM_REGISTER_CLASS_AT(__COUNTER__, Type, FullName, Base)

// The helper names carry a number unique in the translation unit (several sources may be
// compiled as one).
#define PM_REGISTER_CLASS_AT(Id, Type, FullName, Base)                                                  \
    static void PM_CONCAT(pm_describe_, Id)(::platform::core::ClassBuilder<Type> & c);                  \
    const ::platform::core::ClassInfo& Type::staticClass() {                                            \
        static const ::platform::core::ClassInfo* info =                                                \
            ::platform::core::detail::makeClass<Type, Base>(FullName, &PM_CONCAT(pm_describe_, Id));    \
        return *info;                                                                                   \
    }                                                                                                   \
    namespace {                                                                                         \
    [[maybe_unused, gnu::used]] const bool PM_CONCAT(pm_registered_, Id) = (Type::staticClass(), true); \
    }                                                                                                   \
    static void PM_CONCAT(pm_describe_, Id)([[maybe_unused]] ::platform::core::ClassBuilder<Type> & c)

/// Defines a C++ enum declared with PM_ENUM under its full dotted name, with its value names.
#define PM_REGISTER_ENUM(EnumType, FullName, ...) PM_REGISTER_ENUM_AT(__COUNTER__, EnumType, FullName, __VA_ARGS__)
#define PM_REGISTER_ENUM_AT(Id, EnumType, FullName, ...)                                               \
    const ::platform::core::EnumInfo& platform::core::EnumTraits<EnumType>::info() {                  \
        static const ::platform::core::EnumInfo* info = [] {                                          \
            std::vector<::platform::core::EnumConstructor> list;                                      \
            for (const char* n : {__VA_ARGS__}) list.push_back({n, 0});                               \
            auto* e = new ::platform::core::EnumInfo(FullName, std::move(list));                      \
            ::platform::core::ClassRegistry::registerEnum(*e);                                        \
            return e;                                                                                 \
        }();                                                                                          \
        return *info;                                                                                 \
    }                                                                                                 \
    namespace {                                                                                       \
    [[maybe_unused, gnu::used]] const bool PM_CONCAT(pm_enum_registered_, Id) =                 \
        (::platform::core::EnumTraits<EnumType>::info(), true);                                       \
    }
