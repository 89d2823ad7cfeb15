#pragma once
// The ListValue of one std::vector<T> member: finds the vector through its owner at every use,
// so a list kept by a script after its owner went away raises an error instead of touching freed
// memory. Items are converted with ValueConvert; a list of events hands out each event by name
// and cannot be changed through the list.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventBinding.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/OwnerRef.hpp"
#include "platform/core/ValueConvert.hpp"

namespace platform::core {

namespace detail {

template <class T>
struct IsTypedEvent : std::false_type {};
template <class... A>
struct IsTypedEvent<TypedEvent<A...>> : std::true_type {};

}  // namespace detail

template <class T>
class ListBinding final : public ListValue {
public:
    using List = std::vector<T>;
    /// Finds the list on the owner (null when the list no longer exists); the owner is null for
    /// a static.
    using Locate = std::function<List*(Object* owner)>;

    ListBinding(std::string name, OwnerRef owner, Locate locate)
        : ListValue(std::move(name)), owner_(owner), locate_(std::move(locate)) {}
    /// A list that lives for the whole run (a static).
    ListBinding(std::string name, List& list)
        : ListValue(std::move(name)), locate_([&list](Object*) { return &list; }) {}

    int length() const override {
        std::shared_ptr<Object> keep;
        return static_cast<int>(locate(keep).size());
    }

    Value get(int i) const override {
        std::shared_ptr<Object> keep;
        List& list = locate(keep);
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return Value();
        if constexpr (detail::IsTypedEvent<T>::value) {
            return itemEvent(i);
        } else {
            return ValueConvert<T>::to(list[static_cast<std::size_t>(i)]);
        }
    }

    void set(int i, const Value& v) override {
        std::shared_ptr<Object> keep;
        List& list = writable(keep);
        if (i < 0) throw Error("Index " + std::to_string(i) + " out of range in " + name());
        if constexpr (!detail::IsTypedEvent<T>::value) {
            if (static_cast<std::size_t>(i) >= list.size()) list.resize(static_cast<std::size_t>(i) + 1);
            list[static_cast<std::size_t>(i)] = ValueConvert<T>::from(v);
        }
    }

    void insert(int i, const Value& v) override {
        std::shared_ptr<Object> keep;
        List& list = writable(keep);
        if constexpr (!detail::IsTypedEvent<T>::value) {
            const auto at = static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(list.size())));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), ValueConvert<T>::from(v));
        }
    }

    bool removeAt(int i) override {
        std::shared_ptr<Object> keep;
        List& list = writable(keep);
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return false;
        list.erase(list.begin() + i);
        return true;
    }

private:
    List& locate(std::shared_ptr<Object>& keep) const {
        List* list = locate_(owner_.lock(keep, "List " + name()));
        if (!list) throw Error("List " + name() + " no longer exists");
        return *list;
    }

    List& writable(std::shared_ptr<Object>& keep) const {
        if constexpr (detail::IsTypedEvent<T>::value) throw Error("The list of events " + name() + " cannot be changed");
        return locate(keep);
    }

    // Event i of a list of events, found again through the list at each use.
    Value itemEvent(int i) const {
        using Binding = typename EventBindingFor<T>::type;
        auto find = [locate = locate_, i](Object* owner) -> T* {
            List* list = locate(owner);
            if (!list || static_cast<std::size_t>(i) >= list->size()) return nullptr;
            return &(*list)[static_cast<std::size_t>(i)];
        };
        return Value(std::make_shared<Binding>(name() + "[" + std::to_string(i) + "]", owner_, find));
    }

    OwnerRef owner_;
    Locate locate_;
};

}  // namespace platform::core
