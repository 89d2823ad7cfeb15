/*
 * Implements enum descriptions and the set of enums whose values print with a short-name prefix.
 * The constructor creates one shared value for each constructor that takes no arguments, and make
 * returns that value instead of allocating a new one. make by name resolves the index and
 * delegates to make by index. The qualified set is guarded by a mutex and keyed by EnumInfo
 * address.
 */
#include "platform/core/EnumInfo.hpp"

#include <mutex>
#include <unordered_set>

#include "platform/core/EnumText.hpp"
#include "platform/core/Error.hpp"

namespace platform::core {

EnumInfo::EnumInfo(std::string name, std::vector<EnumConstructor> constructors)
    : name_(std::move(name)), constructors_(std::move(constructors)) {
    // The cached values hold a pointer to this object, so an EnumInfo must stay at one address for
    // as long as its values are used.
    plain_.resize(constructors_.size());
    for (std::size_t i = 0; i < constructors_.size(); ++i) {
        if (constructors_[i].arity == 0)
            plain_[i] = Value(std::make_shared<EnumValue>(EnumValue{this, static_cast<int>(i), {}}));
    }
}

int EnumInfo::indexOf(std::string_view constructorName) const {
    for (std::size_t i = 0; i < constructors_.size(); ++i)
        if (constructors_[i].name == constructorName) return static_cast<int>(i);
    return -1;
}

Value EnumInfo::make(int index, std::vector<Value> args) const {
    if (index < 0 || static_cast<std::size_t>(index) >= constructors_.size())
        throw Error("Unknown enum index " + name_ + "@" + std::to_string(index));
    const auto& c = constructors_[static_cast<std::size_t>(index)];
    if (static_cast<int>(args.size()) != c.arity)
        throw Error("Enum " + name_ + "." + c.name + " takes " + std::to_string(c.arity) + " arguments, got " +
                    std::to_string(args.size()));
    // Every call for an argumentless constructor returns the same cached value rather than a new
    // allocation.
    if (c.arity == 0) return plain_[static_cast<std::size_t>(index)];
    return Value(std::make_shared<EnumValue>(EnumValue{this, index, std::move(args)}));
}

Value EnumInfo::make(std::string_view constructorName, std::vector<Value> args) const {
    int i = indexOf(constructorName);
    if (i < 0) throw Error("Unknown enum constructor " + name_ + "." + std::string(constructorName));
    return make(i, std::move(args));
}

namespace {

std::mutex qualifiedLock;

std::unordered_set<const EnumInfo*>& qualified() {
    static std::unordered_set<const EnumInfo*> set;
    return set;
}

}  // namespace

void qualifyEnumText(const EnumInfo& info) {
    std::lock_guard lock(qualifiedLock);
    qualified().insert(&info);
}

std::string enumTextPrefix(const EnumInfo& info) {
    {
        std::lock_guard lock(qualifiedLock);
        if (!qualified().count(&info)) return {};
    }
    const std::string& name = info.name();
    // rfind gives npos when the name has no dot, and npos + 1 wraps to 0, so "Direction" and
    // "game.Direction" both yield "Direction.".
    return name.substr(name.rfind('.') + 1) + ".";
}

}  // namespace platform::core
