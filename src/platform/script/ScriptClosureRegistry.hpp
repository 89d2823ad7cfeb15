#pragma once
// The script functions made by one interpreter. Functions reach their interpreter through the
// registry, which forgets it when the interpreter goes: calling such a function then raises an
// error instead of touching a released interpreter. Releasing also drops the variables every
// live function captured, which breaks the reference cycles that closures form (a function
// stored in a variable it captured, a function that calls itself), so nothing leaks.

#include <cstddef>
#include <memory>
#include <vector>

namespace platform::script {

class ScriptClosure;
class ScriptInterpreter;

class ScriptClosureRegistry {
public:
    explicit ScriptClosureRegistry(ScriptInterpreter& interpreter) : interpreter_(&interpreter) {}

    /// The interpreter, or null once it has been released.
    ScriptInterpreter* interpreter() const { return interpreter_; }
    void add(const std::shared_ptr<ScriptClosure>& closure);
    /// Forgets the interpreter and empties the captured variables of every live function.
    void release();

private:
    ScriptInterpreter* interpreter_;
    std::vector<std::weak_ptr<ScriptClosure>> closures_;
    std::size_t pruneAt_ = 64;
};

}  // namespace platform::script
