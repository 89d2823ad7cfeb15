/*
 * Builds script function values and runs them. make creates the closure and records it in the
 * registry. It then wraps the closure in a core::Function whose lambda holds it, so the function
 * value keeps the closure alive. call checks that the interpreter still exists and that enough
 * arguments came, then binds the parameters in a fresh ScriptEvaluation over the captured locals
 * and runs the body.
 */
#include "platform/script/ScriptClosure.hpp"

#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/script/ScriptEvaluation.hpp"

namespace platform::script {

ScriptClosure::ScriptClosure(std::shared_ptr<ScriptClosureRegistry> registry, std::shared_ptr<const ScriptTree> tree,
                             const ScriptNode& function, std::vector<ScriptLocal> captured)
    : registry_(std::move(registry)), tree_(std::move(tree)), function_(function), captured_(std::move(captured)) {}

core::Value ScriptClosure::make(std::shared_ptr<ScriptClosureRegistry> registry, std::shared_ptr<const ScriptTree> tree,
                                const ScriptNode& function, std::vector<ScriptLocal> captured,
                                std::shared_ptr<ScriptClosure>* made) {
    auto closure = std::make_shared<ScriptClosure>(registry, std::move(tree), function, std::move(captured));
    // The registry only tracks the closure so that release can later empty its captures; ownership
    // stays with the function value.
    registry->add(closure);
    if (made) *made = closure;
    auto body = [closure](std::span<const core::Value> args) { return closure->call(args); };
    return core::Value(std::make_shared<core::Function>(std::move(body), core::CallbackKey::unique(), function.name));
}

void ScriptClosure::releaseCaptured() {
    // Swapping first empties captured_ before the old cells are destroyed, so anything their
    // destruction releases already finds this closure emptied.
    std::vector<ScriptLocal> dropped;
    dropped.swap(captured_);
}

core::Value ScriptClosure::call(std::span<const core::Value> args) {
    ScriptInterpreter* interpreter = registry_->interpreter();
    if (!interpreter) throw core::Error("Script function called after its interpreter was released");

    std::size_t required = 0;
    for (const auto& p : function_.params)
        if (!p.optional) ++required;
    if (args.size() < required) {
        std::string text = "Invalid number of parameters. Got " + std::to_string(args.size()) + ", required " +
                           std::to_string(required);
        if (!function_.name.empty()) text += " for function '" + function_.name + "'";
        throw core::Error(text);
    }

    // The closure stays alive while it runs, even when the call drops the last reference to it.
    const auto self = shared_from_this();
    ScriptEvaluation::CallGuard guard(function_, *tree_);
    // true marks the frame as inside a function, so named functions declared in the body become
    // locals of the body, not globals.
    ScriptEvaluation frame(*interpreter, tree_, captured_, true);
    // Arguments beyond the required count fill optional parameters from the left. With parameters
    // a, b? and c? and two arguments, required is 1 and extra is 1: a and b take the arguments and
    // c is null.
    std::size_t extra = args.size() - required;
    std::size_t next = 0;
    for (const auto& p : function_.params) {
        if (p.optional && extra == 0) {
            frame.declare(p.symbol, core::Value());
            continue;
        }
        if (p.optional) --extra;
        frame.declare(p.symbol, args[next++]);
    }
    // children[0] is the body; run turns a return into the result and raises on a break or
    // continue left pending.
    return frame.run(*function_.children[0]);
}

}  // namespace platform::script
