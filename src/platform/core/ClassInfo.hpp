#pragma once
// Description of a registered class: its full dotted name, its base, how to create it, and the
// members that can be reached by name (fields, properties, methods, static members).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Arguments.hpp"
#include "platform/core/CallbackKey.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class Object;

struct MemberInfo {
    enum class Kind { Field, Property, Method };
    std::string name;
    Kind kind = Kind::Field;
    std::function<Value(Object&)> get;                        // fields and properties
    std::function<void(Object&, const Value&)> set;           // absent when read-only
    std::function<Value(Object&, const Arguments&)> call;     // methods
    bool hasCode = false;                                     // method identity for bound callables
    std::array<unsigned char, 16> code{};
};

struct StaticMemberInfo {
    enum class Kind { Field, Method };
    std::string name;
    Kind kind = Kind::Field;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
    std::function<Value(const Arguments&)> call;
};

class ClassInfo {
public:
    using Factory = std::function<std::shared_ptr<Object>(const Arguments&)>;
    using EmptyFactory = std::function<std::shared_ptr<Object>()>;

    ClassInfo(std::string name, const ClassInfo* base, std::type_index type);

    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    std::type_index type() const { return type_; }
    /// True for this class and every class derived from it.
    bool isA(const ClassInfo& other) const;

    bool canCreate() const { return static_cast<bool>(factory_); }
    std::shared_ptr<Object> create(const Arguments& args) const;
    /// An instance whose constructor did not run (members keep their default initialisers).
    std::shared_ptr<Object> createEmpty() const;

    /// The member of this class, else of its bases (a subclass answers its own names first).
    const MemberInfo* findMember(std::string_view name) const;
    const StaticMemberInfo* findStatic(std::string_view name) const;
    /// The members this class describes itself (not those of its bases), in the order described.
    std::vector<const MemberInfo*> ownMembers() const;
    /// Names of the instance fields (fields, not properties or methods), base class first.
    std::vector<std::string> fieldNames() const;
    /// Names of the static fields of this class.
    std::vector<std::string> staticFieldNames() const;

    // Used while the class is described.
    void setFactory(Factory f) { factory_ = std::move(f); }
    void setEmptyFactory(EmptyFactory f) { emptyFactory_ = std::move(f); }
    MemberInfo& addMember(MemberInfo m);
    StaticMemberInfo& addStatic(StaticMemberInfo m);

private:
    std::string name_;
    const ClassInfo* base_;
    std::type_index type_;
    Factory factory_;
    EmptyFactory emptyFactory_;
    std::vector<std::unique_ptr<MemberInfo>> members_;
    std::unordered_map<std::string, const MemberInfo*> memberIndex_;
    std::vector<std::unique_ptr<StaticMemberInfo>> statics_;
    std::unordered_map<std::string, const StaticMemberInfo*> staticIndex_;
};

}  // namespace platform::core
