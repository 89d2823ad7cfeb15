#pragma once
// Runs parsed level scripts over a map of named globals.
//
// Each execute() has its own locals, so one interpreter may run any number of scripts, also
// re-entrantly (a native function called by a script may run another script); only the globals
// are shared. Script functions made by a run stay callable for as long as their interpreter
// lives: keep one interpreter for as long as its functions may be called. A script function
// called after its interpreter is gone raises an error; when the interpreter goes, the globals
// and what its functions captured are dropped. An interpreter must outlive its own runs.
//
// Field reads and writes of scripts go through get() and set(), which a host may override.
// Errors are raised as core::Error: syntax and positioned run-time errors as ScriptError, a
// value thrown by the script as ScriptThrow, and the texts the language states as they are
// ("Invalid break", "Invalid number of parameters. ..."). Calls and evaluation nest only so
// deep (a ScriptError "Stack overflow" beyond that).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/TextKeyMap.hpp"
#include "platform/core/Value.hpp"
#include "platform/script/ScriptTree.hpp"

namespace platform::script {

class ScriptClosureRegistry;

using ScriptVariables = std::unordered_map<std::string, core::Value, core::TextKeyHash, std::equal_to<>>;

class ScriptInterpreter {
public:
    /// Script function calls that may be running at once on a thread.
    static constexpr int maxCallDepth = 200;
    /// Expressions that may be under evaluation at once on a thread (calls included).
    static constexpr int maxEvaluationDepth = 2000;

    /// The globals start with "null", "true", "false" and "trace" (writes the text of its
    /// first argument to the trace log).
    ScriptInterpreter();
    virtual ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

    /// The global names. Scripts add to them: assignments to undeclared names and named
    /// functions declared at the top level of a script.
    ScriptVariables variables;

    /// Evaluates a parsed script with fresh locals; its value is the value of its last
    /// expression, or of a top-level return.
    core::Value execute(const std::shared_ptr<const ScriptTree>& tree);

    /// A field or property of the object (a method comes back bound to it); null for null.
    virtual core::Value get(const core::Value& object, std::string_view field);
    /// Writes a field or property (its setter runs) and gives the value read back as get()
    /// would; writing to null does nothing and gives null.
    virtual core::Value set(const core::Value& object, std::string_view field, const core::Value& value);

private:
    friend class ScriptEvaluation;  // registers the functions a run makes
    std::shared_ptr<ScriptClosureRegistry> closures_;
};

}  // namespace platform::script
