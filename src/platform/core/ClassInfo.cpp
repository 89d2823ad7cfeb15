/*
 * Implements lookups on a class description and the calls that fill it in while the class is
 * described. Members and static members are each owned through unique_ptr in a vector that keeps
 * their registration order, while name maps point at those heap objects. The pointers stay valid
 * when a vector grows, because a unique_ptr's target does not move. Instance-member lookup and isA
 * walk the base_ chain upward from this class, while static lookup searches only this class.
 */
#include "platform/core/ClassInfo.hpp"

#include "platform/core/Error.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

ClassInfo::ClassInfo(std::string name, const ClassInfo* base, std::type_index type)
    : name_(std::move(name)), base_(base), type_(type) {}

bool ClassInfo::isA(const ClassInfo& other) const {
    // Compares addresses along the base_ chain until it reaches null, so two distinct ClassInfo
    // objects with the same name never match.
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == &other) return true;
    return false;
}

std::shared_ptr<Object> ClassInfo::create(const Arguments& args) const {
    // An empty factory_ means setFactory was never called, so this throws rather than invoke an
    // empty std::function.
    if (!factory_) throw Error("Class " + name_ + " cannot be created");
    return factory_(args);
}

std::shared_ptr<Object> ClassInfo::createEmpty() const {
    if (!emptyFactory_) throw Error("Class " + name_ + " cannot be created without its constructor");
    return emptyFactory_();
}

const MemberInfo* ClassInfo::findMember(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        // The map has no heterogeneous lookup, so each class in the chain builds a temporary
        // std::string key.
        auto it = c->memberIndex_.find(std::string(name));
        if (it != c->memberIndex_.end()) return it->second;
    }
    return nullptr;
}

const StaticMemberInfo* ClassInfo::findStatic(std::string_view name) const {
    auto it = staticIndex_.find(std::string(name));
    return it == staticIndex_.end() ? nullptr : it->second;
}

std::vector<const MemberInfo*> ClassInfo::ownMembers() const {
    std::vector<const MemberInfo*> out;
    out.reserve(members_.size());
    for (const auto& m : members_) out.push_back(m.get());
    return out;
}

std::vector<std::string> ClassInfo::fieldNames() const {
    // Recursion puts base fields first: a base with field x and a subclass with field y give {x,
    // y}, and a name declared in both appears twice.
    std::vector<std::string> names = base_ ? base_->fieldNames() : std::vector<std::string>{};
    for (const auto& m : members_)
        if (m->kind == MemberInfo::Kind::Field) names.push_back(m->name);
    return names;
}

std::vector<std::string> ClassInfo::staticFieldNames() const {
    std::vector<std::string> names;
    // Only this class's statics are listed, never its base's, which matches findStatic.
    for (const auto& m : statics_)
        if (m->kind == StaticMemberInfo::Kind::Field) names.push_back(m->name);
    return names;
}

MemberInfo& ClassInfo::addMember(MemberInfo m) {
    auto owned = std::make_unique<MemberInfo>(std::move(m));
    // The reference is taken before owned is moved into the vector, and it stays valid because the
    // heap object keeps its address.
    MemberInfo& ref = *owned;
    memberIndex_[ref.name] = &ref;  // a later registration of the same name wins
    // members_ keeps every registration, so ownMembers and fieldNames still list an earlier member
    // with the same name.
    members_.push_back(std::move(owned));
    return ref;
}

StaticMemberInfo& ClassInfo::addStatic(StaticMemberInfo m) {
    auto owned = std::make_unique<StaticMemberInfo>(std::move(m));
    StaticMemberInfo& ref = *owned;
    // As with members, a later static with the same name replaces the index entry, while statics_
    // keeps both.
    staticIndex_[ref.name] = &ref;
    statics_.push_back(std::move(owned));
    return ref;
}

}  // namespace platform::core
