#pragma once
// Base of every object that can be created by name, reached by field name, or held in a Value.

#include <memory>
#include <string>

namespace platform::core {

class ClassInfo;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    /// The registered class of the object's dynamic type (see PM_CLASS).
    virtual const ClassInfo& classInfo() const { return staticClass(); }
    /// The root class: no members, no registered name.
    static const ClassInfo& staticClass();
    /// Text of the object in trace lines; the full class name unless a class says otherwise.
    virtual std::string toText() const;
};

/// Tag for the constructor that builds an object without running its real constructor
/// (used by ClassRegistry::createEmpty; members keep their default initialisers).
struct NoInit {};

}  // namespace platform::core
