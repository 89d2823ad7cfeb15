#pragma once
// A named persistent key/value store: one anonymous object `data` that its owner fills and
// then writes with flush. This base keeps `data` in memory only; a subclass decides where it
// is stored.

#include <string>

#include "platform/core/ClassMacro.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::display {

class LocalStore : public core::Object {
    PM_CLASS(LocalStore)

public:
    LocalStore(std::string name, std::string localPath);

    /// The stored object (an anonymous object, empty when made).
    core::Value data;

    const std::string& name() const { return name_; }
    const std::string& localPath() const { return localPath_; }

    /// Writes data; the argument is a minimum disk space that stores may ignore. Returns 0 when
    /// it finished, 1 when writing failed. The base has nowhere to write and answers 0.
    virtual int flush(int minDiskSpace = 0);

private:
    std::string name_;
    std::string localPath_;
};

}  // namespace platform::display
