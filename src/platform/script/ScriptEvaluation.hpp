#pragma once
// One run of a script or of a script function: its locals, whether it is inside a function,
// and the break/continue/return in progress. Evaluates the expression tree for its interpreter.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"
#include "platform/script/ScriptError.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptLocal.hpp"
#include "platform/script/ScriptTree.hpp"

namespace platform::script {

class ScriptEvaluation {
public:
    ScriptEvaluation(ScriptInterpreter& interpreter, std::shared_ptr<const ScriptTree> tree,
                     std::vector<ScriptLocal> locals, bool insideFunction);

    /// Evaluates a script's or function's body: the value of its return, else its own value.
    /// A break or continue that reaches it raises "Invalid break" or "Invalid continue".
    core::Value run(const ScriptNode& body);
    /// Binds a new local; symbol is the name's symbol in this run's tree (ScriptNode::symbol).
    void declare(const std::string* symbol, core::Value value);

    /// Counts one running script function on this thread while it lives; raises the stack
    /// overflow error past ScriptInterpreter::maxCallDepth.
    class CallGuard {
    public:
        CallGuard(const ScriptNode& function, const ScriptTree& tree);
        ~CallGuard();
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;
    };

private:
    enum class Flow { Normal, Break, Continue, Return };

    bool unwinding() const { return flow_ != Flow::Normal; }
    [[noreturn]] void fail(ScriptError::Kind kind, std::string detail, const ScriptNode& at) const;
    [[noreturn]] void invalidOperands(const ScriptNode& at, const core::Value& a, const std::string& op,
                                      const core::Value& b) const;

    core::Value eval(const ScriptNode& e);
    core::Value evalNode(const ScriptNode& e);
    ScriptCell* findLocal(const std::string* symbol);
    core::Value identifier(const ScriptNode& e);
    void writeVariable(const ScriptNode& identifier, core::Value value);
    core::Value block(const ScriptNode& e);
    core::Value binary(const ScriptNode& e);
    core::Value assign(const ScriptNode& e);
    core::Value compoundAssign(const ScriptNode& e);
    core::Value unary(const ScriptNode& e);
    core::Value increment(const ScriptNode& e);
    core::Value call(const ScriptNode& e);
    core::Value invoke(const core::Value& callee, const std::vector<core::Value>& args, const ScriptNode& at,
                       const std::string& name);
    core::Value whileLoop(const ScriptNode& e);
    core::Value forLoop(const ScriptNode& e);
    // One round of a loop body; false when the loop must stop.
    bool loopRound(const ScriptNode& body, std::size_t mark);
    core::Value function(const ScriptNode& e);
    core::Value arrayLiteral(const ScriptNode& e);
    core::Value comprehension(const ScriptNode& e);
    core::Value index(const ScriptNode& e);
    core::Value readIndex(const core::Value& array, const core::Value& index, const ScriptNode& at);
    void writeIndex(const core::Value& array, const core::Value& index, core::Value value, const ScriptNode& at);
    core::Value create(const ScriptNode& e);
    core::Value tryCatch(const ScriptNode& e);
    core::Value objectLiteral(const ScriptNode& e);
    core::Value switchCase(const ScriptNode& e);

    ScriptInterpreter& interpreter_;
    std::shared_ptr<const ScriptTree> tree_;
    std::vector<ScriptLocal> locals_;
    bool insideFunction_;
    Flow flow_ = Flow::Normal;
    core::Value returnValue_;
    core::ValueArray* comprehension_ = nullptr;  // the array the running comprehension fills
};

}  // namespace platform::script
