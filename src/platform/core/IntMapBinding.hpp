#pragma once
// The IntMapValue of one std::map<std::int32_t, T> member: finds the map through its owner at
// every use, so a map kept by a script after its owner went away raises an error instead of
// touching freed memory. Values are converted with ValueConvert.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/IntMapValue.hpp"
#include "platform/core/OwnerRef.hpp"
#include "platform/core/ValueConvert.hpp"

namespace platform::core {

template <class T>
class IntMapBinding final : public IntMapValue {
public:
    using Map = std::map<std::int32_t, T>;
    /// Finds the map on the owner (null when the map no longer exists).
    using Locate = std::function<Map*(Object* owner)>;

    IntMapBinding(std::string name, OwnerRef owner, Locate locate)
        : IntMapValue(std::move(name)), owner_(owner), locate_(std::move(locate)) {}

    /// The map member `member` of `owner`, read by name.
    template <class Owner>
    static Value of(Owner& owner, Map Owner::*member, std::string name) {
        auto locate = [member](Object* o) -> Map* { return &(static_cast<Owner*>(o)->*member); };
        return Value(std::make_shared<IntMapBinding>(std::move(name), OwnerRef(owner), std::move(locate)));
    }

    /// Writes a map member by name: the entries of another such map or of an IntKeyMap replace
    /// its own; null empties it.
    static void assign(Map& map, const Value& v, const std::string& name) {
        Map replacement;
        if (const auto live = v.as<IntMapValue>()) {
            for (const std::int32_t key : live->keys()) replacement[key] = ValueConvert<T>::from(live->get(key));
        } else if (const auto table = v.as<IntKeyMap>()) {
            for (const auto& [key, value] : table->entries()) replacement[key] = ValueConvert<T>::from(value);
        } else if (!v.isNull()) {
            throw Error("The map " + name + " cannot be set from " + v.toText());
        }
        map = std::move(replacement);
    }

    int length() const override {
        std::shared_ptr<Object> keep;
        return static_cast<int>(locate(keep).size());
    }

    std::vector<std::int32_t> keys() const override {
        std::shared_ptr<Object> keep;
        std::vector<std::int32_t> out;
        for (const auto& entry : locate(keep)) out.push_back(entry.first);
        return out;
    }

    Value get(std::int32_t key) const override {
        std::shared_ptr<Object> keep;
        const Map& map = locate(keep);
        const auto found = map.find(key);
        return found == map.end() ? Value() : ValueConvert<T>::to(found->second);
    }

    bool exists(std::int32_t key) const override {
        std::shared_ptr<Object> keep;
        return locate(keep).contains(key);
    }

    void set(std::int32_t key, const Value& v) override {
        std::shared_ptr<Object> keep;
        locate(keep)[key] = ValueConvert<T>::from(v);
    }

    bool remove(std::int32_t key) override {
        std::shared_ptr<Object> keep;
        return locate(keep).erase(key) > 0;
    }

private:
    Map& locate(std::shared_ptr<Object>& keep) const {
        Map* map = locate_(owner_.lock(keep, "Map " + name()));
        if (!map) throw Error("Map " + name() + " no longer exists");
        return *map;
    }

    OwnerRef owner_;
    Locate locate_;
};

}  // namespace platform::core
