#pragma once
// A value raised by a script's throw. Its text is the value's text, so an uncaught throw reads
// like any other error; a script's own try gets the value back unchanged.

#include "platform/core/Error.hpp"
#include "platform/core/Value.hpp"

namespace platform::script {

class ScriptThrow : public core::Error {
public:
    /// source: the script's file, named first in the text when given; the value stays as thrown.
    explicit ScriptThrow(core::Value value, std::string source = "");
    const core::Value& value() const { return value_; }
    const std::string& source() const { return source_; }

private:
    core::Value value_;
    std::string source_;
};

}  // namespace platform::script
