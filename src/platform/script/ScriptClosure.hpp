#pragma once
// A script function: the function expression, the tree it belongs to and a copy of the locals
// visible where it was made (the cells themselves are shared). Called through a core::Function
// value like any native function.

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Value.hpp"
#include "platform/script/ScriptClosureRegistry.hpp"
#include "platform/script/ScriptLocal.hpp"
#include "platform/script/ScriptTree.hpp"

namespace platform::script {

class ScriptClosure : public std::enable_shared_from_this<ScriptClosure> {
public:
    ScriptClosure(std::shared_ptr<ScriptClosureRegistry> registry, std::shared_ptr<const ScriptTree> tree,
                  const ScriptNode& function, std::vector<ScriptLocal> captured);

    /// A new closure registered with its interpreter, wrapped in a function value.
    static core::Value make(std::shared_ptr<ScriptClosureRegistry> registry, std::shared_ptr<const ScriptTree> tree,
                            const ScriptNode& function, std::vector<ScriptLocal> captured,
                            std::shared_ptr<ScriptClosure>* made = nullptr);

    /// Adds a local to the captured ones (a named inner function sees itself).
    void capture(ScriptLocal local) { captured_.push_back(std::move(local)); }
    void releaseCaptured();

    /// Runs the function with the arguments: fewer than its required parameters raise
    /// "Invalid number of parameters. Got N, required M" (with " for function 'name'" when it
    /// is named); surplus arguments fill the optional parameters from the left, missing optional
    /// ones are null, arguments beyond all parameters are dropped.
    core::Value call(std::span<const core::Value> args);

private:
    std::shared_ptr<ScriptClosureRegistry> registry_;
    std::shared_ptr<const ScriptTree> tree_;
    const ScriptNode& function_;
    std::vector<ScriptLocal> captured_;
};

}  // namespace platform::script
