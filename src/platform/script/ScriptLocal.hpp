#pragma once
// A local variable of a running script: its name and the shared cell that holds its value.
// Functions capture cells, so an assignment through a captured variable is seen on both sides.

#include <memory>
#include <string>

#include "platform/core/Value.hpp"

namespace platform::script {

struct ScriptCell {
    core::Value value;
};

struct ScriptLocal {
    const std::string* name;  // the symbol of the name in the tree that declared the local
    std::shared_ptr<ScriptCell> cell;
};

}  // namespace platform::script
