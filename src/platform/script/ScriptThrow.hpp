#pragma once
// A value raised by a script's throw. Its text is the value's text, so an uncaught throw reads
// like any other error; a script's own try gets the value back unchanged.

#include "platform/core/Error.hpp"
#include "platform/core/Value.hpp"

namespace platform::script {

class ScriptThrow : public core::Error {
public:
    /// The value stays as thrown.
    explicit ScriptThrow(core::Value value);
    const core::Value& value() const { return value_; }

private:
    core::Value value_;
};

}  // namespace platform::script
