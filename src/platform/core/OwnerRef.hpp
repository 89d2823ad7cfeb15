#pragma once
// The object that owns a member handed out by name (an event or a list). Held weakly when the
// object is shared-owned, so a value read by name never keeps its owner alive; an object that
// is not shared-owned (a test's local) is held by address and must outlive the value. An empty
// OwnerRef stands for a static member, which has no owner.

#include <memory>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

class OwnerRef {
public:
    /// No owner: the member is a static.
    OwnerRef() = default;
    explicit OwnerRef(Object& owner) : weak_(owner.weak_from_this()), held_(true) {
        if (weak_.expired()) raw_ = &owner;
    }

    /// The owner, kept alive by `keep` while it is used (null for a static); error once it is
    /// gone.
    Object* lock(std::shared_ptr<Object>& keep, const std::string& what) const {
        if (!held_ || raw_) return raw_;
        keep = weak_.lock();
        if (!keep) throw Error(what + " of a released object");
        return keep.get();
    }

private:
    std::weak_ptr<Object> weak_;
    Object* raw_ = nullptr;
    bool held_ = false;
};

}  // namespace platform::core
