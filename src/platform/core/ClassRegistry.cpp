/*
 * Keeps process-wide tables of class and enum descriptions keyed by dotted name, plus a map from
 * C++ type to class. registerClass and registerEnum fill them, and the find, create and listing
 * functions read them. The tables hold only pointers, so every registered ClassInfo and EnumInfo
 * must outlive any lookup. create and createEmpty resolve the name, then hand off to the
 * ClassInfo, which throws its own Error when the needed factory is absent.
 */
#include "platform/core/ClassRegistry.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/core/Error.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

namespace {

struct Tables {
    // std::less<> lets find take a string_view without building a std::string, and the ordered map
    // makes the listing functions return names sorted.
    std::map<std::string, const ClassInfo*, std::less<>> classes;
    std::map<std::string, const EnumInfo*, std::less<>> enums;
    std::unordered_map<std::type_index, const ClassInfo*> byType;
};

// Filled during static initialisation, read-only afterwards.
Tables& tables() {
    // A function-local static is built on first call, so registrations run from other translation
    // units during static initialisation find the table already constructed.
    static Tables t;
    return t;
}

}  // namespace

void ClassRegistry::registerClass(const ClassInfo& info) {
    auto& t = tables();
    // emplace leaves the map unchanged on a duplicate name, and the process then aborts instead of
    // throwing.
    if (!t.classes.emplace(info.name(), &info).second) {
        std::fprintf(stderr, "ClassRegistry: class %s registered twice\n", info.name().c_str());
        std::abort();
    }
    // Plain assignment means that if one C++ type is registered under two names, classOf returns
    // the later one.
    t.byType[info.type()] = &info;
}

void ClassRegistry::registerEnum(const EnumInfo& info) {
    if (!tables().enums.emplace(info.name(), &info).second) {
        std::fprintf(stderr, "ClassRegistry: enum %s registered twice\n", info.name().c_str());
        std::abort();
    }
}

const ClassInfo* ClassRegistry::findClass(std::string_view name) {
    auto& c = tables().classes;
    auto it = c.find(name);
    return it == c.end() ? nullptr : it->second;
}

const EnumInfo* ClassRegistry::findEnum(std::string_view name) {
    auto& e = tables().enums;
    auto it = e.find(name);
    return it == e.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::classOf(std::type_index type) {
    auto& b = tables().byType;
    auto it = b.find(type);
    return it == b.end() ? nullptr : it->second;
}

std::shared_ptr<Object> ClassRegistry::create(std::string_view name, std::span<const Value> args) {
    const ClassInfo* info = findClass(name);
    if (!info) throw Error("Class not found " + std::string(name));
    return info->create(Arguments(args));
}

std::shared_ptr<Object> ClassRegistry::createEmpty(std::string_view name) {
    const ClassInfo* info = findClass(name);
    if (!info) throw Error("Class not found " + std::string(name));
    return info->createEmpty();
}

std::vector<std::string> ClassRegistry::classNames() {
    std::vector<std::string> out;
    // Iterates the ordered map, so the names come out in sorted order.
    for (const auto& [name, info] : tables().classes) out.push_back(name);
    return out;
}

std::vector<std::string> ClassRegistry::enumNames() {
    std::vector<std::string> out;
    for (const auto& [name, info] : tables().enums) out.push_back(name);
    return out;
}

}  // namespace platform::core
