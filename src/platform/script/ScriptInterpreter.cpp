/*
 * Sets up the interpreter's globals, tears them down, runs parsed trees and gives the default
 * field reads and writes. Each execute() builds its own ScriptEvaluation with empty locals and
 * outside any function, so runs share only the globals map and the closure registry.
 */
#include "platform/script/ScriptInterpreter.hpp"

#include <span>

#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/script/ScriptClosureRegistry.hpp"
#include "platform/script/ScriptEvaluation.hpp"

namespace platform::script {

using core::Value;

ScriptInterpreter::ScriptInterpreter() : closures_(std::make_shared<ScriptClosureRegistry>(*this)) {
    variables.emplace("null", Value());
    variables.emplace("true", Value(true));
    variables.emplace("false", Value(false));
    auto trace = [](std::span<const Value> args) {
        const Value text(args.empty() ? std::string("null") : args[0].toText());
        core::TraceLog::trace(text, core::TracePosition{"script", 0, {}, {}, {}});
        return Value();
    };
    variables.emplace("trace", Value(std::make_shared<core::Function>(trace, core::CallbackKey::unique(), "trace")));
}

ScriptInterpreter::~ScriptInterpreter() {
    closures_->release();
    // Globals may hold functions and objects that refer back to each other: empty the map before
    // its values go, so that nothing reaches a half-destroyed map.
    ScriptVariables dropped;
    dropped.swap(variables);
}

Value ScriptInterpreter::execute(const std::shared_ptr<const ScriptTree>& tree) {
    if (!tree) throw core::Error("No script to run");
    ScriptEvaluation evaluation(*this, tree, {}, false);
    return evaluation.run(tree->root());
}

Value ScriptInterpreter::get(const Value& object, std::string_view field) {
    if (object.isNull()) return Value();
    return core::FieldAccess::get(object, field);
}

Value ScriptInterpreter::set(const Value& object, std::string_view field, const Value& value) {
    if (object.isNull()) return Value();
    core::FieldAccess::set(object, field, value);
    // Gives what get() reads back rather than the value passed, so a setter that changes or
    // rejects the value shows its actual result.
    return get(object, field);
}

}  // namespace platform::script
