/*
 * Walks a parsed script tree and computes its values. eval counts the nesting and hands each node
 * to evalNode, which dispatches on the node kind to the helpers below. Locals live in locals_, a
 * stack of symbol-to-cell pairs that blocks and loops cut back to a saved mark. Names not found
 * there are globals in interpreter_.variables. break, continue and return set flow_ instead of
 * throwing, and the helpers return at once while unwinding() reports such a pending jump, until a
 * loop or run settles it. Script throws and errors travel as C++ exceptions. A frame is built,
 * given its parameters through declare, then driven by run.
 */
#include "platform/script/ScriptEvaluation.hpp"

#include <exception>
#include <span>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/IntMapValue.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/script/IntRange.hpp"
#include "platform/script/ScriptClosure.hpp"
#include "platform/script/ScriptOperators.hpp"
#include "platform/script/ScriptThrow.hpp"

namespace platform::script {

using core::Value;
using Kind = ScriptNode::Kind;

namespace {

// Nesting on this thread, across every interpreter: runs may start runs.
thread_local int evaluationDepth = 0;
// Counts calls of script functions, apart from expression nesting, so deep recursion and deep
// expressions each meet their own limit.
thread_local int callDepth = 0;

// 1048575; an index write beyond it fails as invalid operands, which caps how far one write can
// grow an array.
constexpr std::int32_t maxArrayIndex = (1 << 20) - 1;  // a write past the end grows the array

// Decrements in its destructor, so a depth counter is restored even when an error unwinds through
// eval.
struct DepthCount {
    explicit DepthCount(int& depth) : depth_(depth) { ++depth_; }
    ~DepthCount() { --depth_; }
    DepthCount(const DepthCount&) = delete;
    DepthCount& operator=(const DepthCount&) = delete;
    int& depth_;
};

// Sets a pointer for a scope and restores it on the way out, exceptions included.
template <class T>
struct Restore {
    // Keeps the old value and puts it back on scope exit, which lets comprehensions nest and
    // survive exceptions.
    Restore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~Restore() { slot_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    T& slot_;
    T saved_;
};

// Only numbers index; a Float goes through toInt, and any other value gives no index, which the
// callers turn into an error or a null.
std::optional<std::int32_t> integerIndex(const Value& index) {
    if (index.isInt()) return index.asInt();
    if (index.isFloat()) return index.toInt();
    return std::nullopt;
}

}  // namespace

// The check comes before the increment, so a refused call leaves the count unchanged; the
// destructor only runs for a guard that was fully built.
ScriptEvaluation::CallGuard::CallGuard(const ScriptNode& function, const ScriptTree& tree) {
    if (callDepth >= ScriptInterpreter::maxCallDepth)
        throw ScriptError(ScriptError::Kind::StackOverflow,
                          "(more than " + std::to_string(ScriptInterpreter::maxCallDepth) + " nested calls)",
                          function.pmin, function.pmax, tree.lineOf(function.pmin));
    ++callDepth;
}

ScriptEvaluation::CallGuard::~CallGuard() { --callDepth; }

// locals starts as the captured cells, so the body sees and writes the same cells as the code that
// made the closure.
ScriptEvaluation::ScriptEvaluation(ScriptInterpreter& interpreter, std::shared_ptr<const ScriptTree> tree,
                                   std::vector<ScriptLocal> locals, bool insideFunction)
    : interpreter_(interpreter), tree_(std::move(tree)), locals_(std::move(locals)), insideFunction_(insideFunction) {}

void ScriptEvaluation::fail(ScriptError::Kind kind, std::string detail, const ScriptNode& at) const {
    throw ScriptError(kind, std::move(detail), at.pmin, at.pmax, tree_->lineOf(at.pmin));
}

void ScriptEvaluation::invalidOperands(const ScriptNode& at, const Value& a, const std::string& op,
                                       const Value& b) const {
    fail(ScriptError::Kind::InvalidOperands,
         std::string(core::kindName(a.kind())) + " " + op + " " + core::kindName(b.kind()), at);
}

// A return is consumed here and its value becomes the result; a break or continue that reaches
// this point had no loop around it.
Value ScriptEvaluation::run(const ScriptNode& body) {
    Value v = eval(body);
    switch (flow_) {
        case Flow::Normal: return v;
        // flow_ is reset so that this frame can run again.
        case Flow::Return: flow_ = Flow::Normal; return std::move(returnValue_);
        case Flow::Break: throw core::Error("Invalid break");
        case Flow::Continue: throw core::Error("Invalid continue");
    }
    return v;
}

// Each declaration makes a new cell, so a later var of the same name shadows the earlier one, and
// closures that captured the old cell keep it.
void ScriptEvaluation::declare(const std::string* symbol, Value value) {
    locals_.push_back({symbol, std::make_shared<ScriptCell>(ScriptCell{std::move(value)})});
}

// The limit is counted per thread across all interpreters, because one run can start another.
Value ScriptEvaluation::eval(const ScriptNode& e) {
    if (evaluationDepth >= ScriptInterpreter::maxEvaluationDepth)
        fail(ScriptError::Kind::StackOverflow,
             "(more than " + std::to_string(ScriptInterpreter::maxEvaluationDepth) + " nested expressions)", e);
    DepthCount count(evaluationDepth);
    return evalNode(e);
}

Value ScriptEvaluation::evalNode(const ScriptNode& e) {
    switch (e.kind) {
        case Kind::Constant: return e.value;
        case Kind::Identifier: return identifier(e);
        case Kind::Var: {
            Value v;
            // var x with no initializer declares x as null.
            if (e.child(0)) {
                v = eval(*e.children[0]);
                if (unwinding()) return Value();
            }
            declare(e.symbol, std::move(v));
            return Value();
        }
        case Kind::Parenthesis: return eval(*e.children[0]);
        case Kind::Block: return block(e);
        case Kind::Field: {
            Value object = eval(*e.children[0]);
            if (unwinding()) return Value();
            // Field reads go through the interpreter, which decides what each kind of object gives
            // for a name.
            return interpreter_.get(object, e.name);
        }
        case Kind::Binary: return binary(e);
        case Kind::Unary: return unary(e);
        case Kind::Call: return call(e);
        case Kind::If: {
            Value condition = eval(*e.children[0]);
            if (unwinding()) return Value();
            if (ScriptOperators::isTrue(condition)) return eval(*e.children[1]);
            // An if without else gives null when its condition fails.
            return e.child(2) ? eval(*e.children[2]) : Value();
        }
        case Kind::While: return whileLoop(e);
        case Kind::For: return forLoop(e);
        // Only the flag is set; the enclosing block and loop see it through unwinding() and
        // loopRound.
        case Kind::Break: flow_ = Flow::Break; return Value();
        case Kind::Continue: flow_ = Flow::Continue; return Value();
        case Kind::Return: {
            Value v;
            if (e.child(0)) {
                v = eval(*e.children[0]);
                if (unwinding()) return Value();
            }
            returnValue_ = std::move(v);
            flow_ = Flow::Return;
            return Value();
        }
        case Kind::Function: return function(e);
        case Kind::ArrayLiteral: return arrayLiteral(e);
        case Kind::Comprehension: return comprehension(e);
        case Kind::Yield: {
            Value v = eval(*e.children[0]);
            if (unwinding()) return Value();
            // A yield outside any comprehension evaluates its value and discards it.
            if (comprehension_) comprehension_->items.push_back(std::move(v));
            return Value();
        }
        case Kind::Index: return index(e);
        case Kind::New: return create(e);
        case Kind::Throw: {
            Value v = eval(*e.children[0]);
            if (unwinding()) return Value();
            // The value travels as a C++ exception up to the nearest try node or out of the run.
            throw ScriptThrow(std::move(v));
        }
        case Kind::Try: return tryCatch(e);
        case Kind::ObjectLiteral: return objectLiteral(e);
        case Kind::Ternary: {
            Value condition = eval(*e.children[0]);
            if (unwinding()) return Value();
            return eval(*e.children[ScriptOperators::isTrue(condition) ? 1 : 2]);
        }
        case Kind::Switch: return switchCase(e);
    }
    return Value();
}

ScriptCell* ScriptEvaluation::findLocal(const std::string* symbol) {
    // Names are matched by pointer identity, not text; searching from the back finds the innermost
    // declaration.
    for (auto it = locals_.rbegin(); it != locals_.rend(); ++it)
        if (it->name == symbol) return it->cell.get();
    return nullptr;
}

Value ScriptEvaluation::identifier(const ScriptNode& e) {
    if (ScriptCell* cell = findLocal(e.symbol)) return cell->value;
    // A local shadows a global of the same name; an absent name fails with UnknownVariable.
    auto it = interpreter_.variables.find(e.name);
    if (it == interpreter_.variables.end()) fail(ScriptError::Kind::UnknownVariable, e.name, e);
    return it->second;
}

// The innermost local of that name, else the global (created when absent).
void ScriptEvaluation::writeVariable(const ScriptNode& identifier, Value value) {
    // Assignment never declares a local: an unknown name becomes a new global.
    if (ScriptCell* cell = findLocal(identifier.symbol)) {
        cell->value = std::move(value);
        return;
    }
    auto it = interpreter_.variables.find(identifier.name);
    if (it != interpreter_.variables.end())
        it->second = std::move(value);
    else
        interpreter_.variables.emplace(identifier.name, std::move(value));
}

Value ScriptEvaluation::block(const ScriptNode& e) {
    // Locals declared in the block are dropped at its end, also when a break or return stops it
    // early; its value is that of the last child evaluated.
    const std::size_t mark = locals_.size();
    Value v;
    for (const auto& child : e.children) {
        v = eval(*child);
        if (unwinding()) break;
    }
    locals_.resize(mark);
    return v;
}

Value ScriptEvaluation::binary(const ScriptNode& e) {
    const ScriptNode& left = *e.children[0];
    const ScriptNode& right = *e.children[1];
    switch (e.op) {
        case ScriptOp::Unknown: fail(ScriptError::Kind::InvalidOperator, e.opText, e);
        case ScriptOp::Assign: return assign(e);
        case ScriptOp::And:
        case ScriptOp::Or: {
            Value a = eval(left);
            if (unwinding()) return Value();
            const bool holds = ScriptOperators::isTrue(a);
            // Short-circuit: when a || b has a true a, or a && b has a false a, b is never
            // evaluated. The result is always a boolean, never the operand itself.
            if (holds == (e.op == ScriptOp::Or)) return Value(holds);
            Value b = eval(right);
            if (unwinding()) return Value();
            return Value(ScriptOperators::isTrue(b));
        }
        default: break;
    }
    // Compound operators such as += are binary nodes too, and they are routed before both operands
    // are evaluated.
    if (ScriptNode::isAssignment(e.op)) return compoundAssign(e);
    Value a = eval(left);
    if (unwinding()) return Value();
    Value b = eval(right);
    if (unwinding()) return Value();
    // An empty result means the operator does not apply to these operand kinds.
    auto result = ScriptOperators::binary(e.op, a, b);
    if (!result) invalidOperands(e, a, e.opText, b);
    return std::move(*result);
}

Value ScriptEvaluation::assign(const ScriptNode& e) {
    const ScriptNode& target = *e.children[0];
    // The right side is evaluated before the target's object or index, so x.f = g() calls g before
    // evaluating x.
    Value v = eval(*e.children[1]);
    if (unwinding()) return Value();
    switch (target.kind) {
        case Kind::Identifier: writeVariable(target, v); return v;
        case Kind::Field: {
            Value object = eval(*target.children[0]);
            if (unwinding()) return Value();
            // A field assignment gives whatever interpreter_.set returns.
            return interpreter_.set(object, target.name, v);
        }
        case Kind::Index: {
            Value array = eval(*target.children[0]);
            if (unwinding()) return Value();
            Value i = eval(*target.children[1]);
            if (unwinding()) return Value();
            writeIndex(array, i, v, target);
            return v;
        }
        default: fail(ScriptError::Kind::InvalidOperator, "=", e);
    }
}

// The old value is read first, then the right side is evaluated.
Value ScriptEvaluation::compoundAssign(const ScriptNode& e) {
    const ScriptNode& target = *e.children[0];
    const ScriptNode& right = *e.children[1];
    const ScriptOp op = ScriptNode::assignedOperator(e.op);
    auto apply = [&](const Value& old, const Value& b) {
        auto result = ScriptOperators::binary(op, old, b);
        if (!result) invalidOperands(e, old, e.opText, b);
        return std::move(*result);
    };
    switch (target.kind) {
        case Kind::Identifier: {
            // An unknown name fails here, before the right side runs. If the right side changes
            // the variable, the old value read here is still used.
            Value old = identifier(target);
            Value b = eval(right);
            if (unwinding()) return Value();
            Value v = apply(old, b);
            writeVariable(target, v);
            return v;
        }
        case Kind::Field: {
            Value object = eval(*target.children[0]);
            if (unwinding()) return Value();
            Value old = interpreter_.get(object, target.name);
            Value b = eval(right);
            if (unwinding()) return Value();
            return interpreter_.set(object, target.name, apply(old, b));
        }
        case Kind::Index: {
            Value array = eval(*target.children[0]);
            if (unwinding()) return Value();
            Value i = eval(*target.children[1]);
            if (unwinding()) return Value();
            Value old = readIndex(array, i, target);
            Value b = eval(right);
            if (unwinding()) return Value();
            Value v = apply(old, b);
            writeIndex(array, i, v, target);
            return v;
        }
        default: fail(ScriptError::Kind::InvalidOperator, e.opText, e);
    }
}

Value ScriptEvaluation::unary(const ScriptNode& e) {
    if (e.op == ScriptOp::Increment || e.op == ScriptOp::Decrement) return increment(e);
    Value v = eval(*e.children[0]);
    if (unwinding()) return Value();
    std::optional<Value> result;
    switch (e.op) {
        // ! always gives a boolean and never fails on the operand's kind.
        case ScriptOp::Not: return Value(!ScriptOperators::isTrue(v));
        case ScriptOp::Neg: result = ScriptOperators::negate(v); break;
        case ScriptOp::BitNot: result = ScriptOperators::complement(v); break;
        default: fail(ScriptError::Kind::InvalidOperator, e.opText, e);
    }
    if (!result) fail(ScriptError::Kind::InvalidOperands, e.opText + " " + core::kindName(v.kind()), e);
    return std::move(*result);
}

// "++" and "--": a prefix form gives the new value, a postfix form the old one.
Value ScriptEvaluation::increment(const ScriptNode& e) {
    const ScriptNode& target = *e.children[0];
    // With x = 5, x++ gives 5 and ++x gives 6; both leave x at 6.
    const int delta = e.op == ScriptOp::Increment ? 1 : -1;
    auto stepped = [&](const Value& old) {
        auto result = ScriptOperators::step(old, delta);
        if (!result) fail(ScriptError::Kind::InvalidOperands, e.opText + " " + core::kindName(old.kind()), e);
        return std::move(*result);
    };
    Value old;
    Value updated;
    switch (target.kind) {
        case Kind::Identifier: {
            if (ScriptCell* cell = findLocal(target.symbol)) {
                old = cell->value;
                updated = stepped(old);
                cell->value = updated;
            } else {
                auto it = interpreter_.variables.find(target.name);
                // An absent global is stepped from null, and step decides whether that succeeds.
                if (it != interpreter_.variables.end()) old = it->second;
                updated = stepped(old);
                writeVariable(target, updated);
            }
            break;
        }
        case Kind::Field: {
            Value object = eval(*target.children[0]);
            if (unwinding()) return Value();
            old = interpreter_.get(object, target.name);
            updated = stepped(old);
            interpreter_.set(object, target.name, updated);
            break;
        }
        case Kind::Index: {
            Value array = eval(*target.children[0]);
            if (unwinding()) return Value();
            Value i = eval(*target.children[1]);
            if (unwinding()) return Value();
            old = readIndex(array, i, target);
            updated = stepped(old);
            writeIndex(array, i, updated, target);
            break;
        }
        default: fail(ScriptError::Kind::InvalidOperator, e.opText, e);
    }
    return e.prefix ? updated : old;
}

// Arguments first, left to right; then the object of a method call, which must not be null.
Value ScriptEvaluation::call(const ScriptNode& e) {
    std::vector<Value> args;
    args.reserve(e.children.size() - 1);
    for (std::size_t i = 1; i < e.children.size(); ++i) {
        args.push_back(eval(*e.children[i]));
        if (unwinding()) return Value();
    }
    const ScriptNode& callee = *e.children[0];
    if (callee.kind == Kind::Field) {
        Value object = eval(*callee.children[0]);
        if (unwinding()) return Value();
        // Calling a method of null fails with the field name as detail instead of reading a field
        // of null.
        if (object.isNull()) fail(ScriptError::Kind::InvalidAccess, callee.name, e);
        return invoke(interpreter_.get(object, callee.name), args, e, callee.name);
    }
    Value target = eval(callee);
    if (unwinding()) return Value();
    // Only a plain name is kept for the error text; a callee computed any other way is reported
    // without a name.
    return invoke(target, args, e, callee.kind == Kind::Identifier ? callee.name : std::string());
}

Value ScriptEvaluation::invoke(const Value& callee, const std::vector<Value>& args, const ScriptNode& at,
                               const std::string& name) {
    if (!callee.isFunction()) {
        std::string detail = name.empty() ? std::string() : "\"" + name + "\" ";
        detail += "(";
        detail += core::kindName(callee.kind());
        detail += ")";
        fail(ScriptError::Kind::NotCallable, detail, at);
    }
    // The callee stays referenced by the caller's copy while it runs.
    const std::shared_ptr<core::Function> function = callee.asFunction();
    // A function of any origin, native or script, is called the same way with the evaluated
    // arguments.
    return function->call(std::span<const Value>(args));
}

// Runs the body once and settles break and continue; false when the loop must stop (a break,
// or a return or an outer break passing through).
bool ScriptEvaluation::loopRound(const ScriptNode& body, std::size_t mark) {
    eval(body);
    // Locals of the body are dropped after every round, so each round starts with the same scope.
    locals_.resize(mark);
    switch (flow_) {
        case Flow::Normal: return true;
        case Flow::Continue: flow_ = Flow::Normal; return true;
        case Flow::Break: flow_ = Flow::Normal; return false;
        // flow_ stays Return so the jump keeps unwinding up to run.
        case Flow::Return: return false;
    }
    return false;
}

Value ScriptEvaluation::whileLoop(const ScriptNode& e) {
    const std::size_t mark = locals_.size();
    while (true) {
        // The condition is evaluated again before every round; a jump pending in it ends the loop.
        Value condition = eval(*e.children[0]);
        if (unwinding() || !ScriptOperators::isTrue(condition)) break;
        if (!loopRound(*e.children[1], mark)) break;
    }
    return Value();
}

// Arrays give their elements (an element added during the loop is visited too), ranges their
// integers, maps by text or number their values; other values their iterator() when they have one, else they must have hasNext() and
// next() themselves.
Value ScriptEvaluation::forLoop(const ScriptNode& e) {
    Value iterated = eval(*e.children[0]);
    if (unwinding()) return Value();
    const ScriptNode& body = *e.children[1];
    const std::size_t mark = locals_.size();
    auto bind = [&](Value element) {
        // Each element gets a fresh cell, so a closure made in the body keeps the value of its own
        // round.
        locals_.resize(mark);
        declare(e.symbol, std::move(element));
    };
    if (iterated.isArray()) {
        const auto array = iterated.asArray();
        // The size is read again each round, and the array stays referenced by the copy above.
        for (std::size_t i = 0; i < array->items.size(); ++i) {
            bind(array->items[i]);
            if (!loopRound(body, mark)) break;
        }
        return Value();
    }
    // A list read by name is walked live: items added during the loop are reached.
    if (const auto list = iterated.as<core::ListValue>()) {
        for (int i = 0; i < list->length(); ++i) {
            bind(list->get(i));
            if (!loopRound(body, mark)) break;
        }
        return Value();
    }
    // next advances the range itself, so a range walked once yields nothing when walked again.
    if (auto range = iterated.as<IntRange>()) {
        while (range->hasNext()) {
            bind(Value(range->next()));
            if (!loopRound(body, mark)) break;
        }
        return Value();
    }
    // Maps by text or by number give their values in their order (a live map by number in key
    // order), as they were when the loop began.
    const auto byText = iterated.as<platform::core::TextKeyMap>();
    const auto byNumber = iterated.as<platform::core::IntKeyMap>();
    const auto liveMap = iterated.as<platform::core::IntMapValue>();
    // The values are copied first, so changes to the map during the loop do not reach this walk.
    if (byText || byNumber || liveMap) {
        std::vector<Value> values;
        if (liveMap)
            values = liveMap->values();
        else if (byText)
            for (const auto& entry : byText->entries()) values.push_back(entry.second);
        else
            for (const auto& entry : byNumber->entries()) values.push_back(entry.second);
        for (Value& value : values) {
            bind(std::move(value));
            if (!loopRound(body, mark)) break;
        }
        return Value();
    }
    const bool hasMembers = iterated.isInstance() || iterated.isObject() || iterated.isClass();
    Value source = iterated;
    // An iterator() that exists but is not a function is ignored, and the value itself must then
    // iterate.
    if (hasMembers) {
        Value iterator = interpreter_.get(iterated, "iterator");
        if (iterator.isFunction()) source = iterator.asFunction()->call({});
    }
    Value hasNext, next;
    if (source.isInstance() || source.isObject() || source.isClass()) {
        hasNext = interpreter_.get(source, "hasNext");
        next = interpreter_.get(source, "next");
    }
    // The error points at the iterated expression and shows the value as text.
    if (!hasNext.isFunction() || !next.isFunction())
        fail(ScriptError::Kind::InvalidIterator, iterated.toText(), *e.children[0]);
    const auto hasNextFunction = hasNext.asFunction();
    const auto nextFunction = next.asFunction();
    // hasNext is called before each round, and next gives the element bound for that round.
    while (ScriptOperators::isTrue(hasNextFunction->call({}))) {
        bind(nextFunction->call({}));
        if (!loopRound(body, mark)) break;
    }
    return Value();
}

// A named function at the top level of a script becomes a global; inside a function it is a
// local of the enclosing block that also sees itself.
Value ScriptEvaluation::function(const ScriptNode& e) {
    std::shared_ptr<ScriptClosure> closure;
    // The closure receives a copy of every local visible here; the cells are shared, so later
    // writes are seen on both sides.
    Value f = ScriptClosure::make(interpreter_.closures_, tree_, e, locals_, &closure);
    if (!e.name.empty()) {
        // Top-level named functions replace any existing global of the same name, even when
        // declared inside a block or loop.
        if (!insideFunction_) {
            interpreter_.variables.insert_or_assign(e.name, f);
        } else {
            declare(e.symbol, f);
            // The cell is declared after the copy was taken, so without this a local function
            // could not call itself by name. Closure, cell and function value then refer to each
            // other in a cycle until the registry is released.
            closure->capture(locals_.back());
        }
    }
    return f;
}

Value ScriptEvaluation::arrayLiteral(const ScriptNode& e) {
    auto array = std::make_shared<core::ValueArray>();
    array->items.reserve(e.children.size());
    for (const auto& child : e.children) {
        array->items.push_back(eval(*child));
        if (unwinding()) return Value();
    }
    return Value(std::move(array));
}

Value ScriptEvaluation::comprehension(const ScriptNode& e) {
    auto array = std::make_shared<core::ValueArray>();
    {
        // Yield nodes in the body append to this array; nested comprehensions each fill their own
        // and restore the outer one on exit.
        Restore<core::ValueArray*> filling(comprehension_, array.get());
        eval(*e.children[0]);
    }
    // A pending jump abandons the partly filled array.
    if (unwinding()) return Value();
    return Value(std::move(array));
}

Value ScriptEvaluation::index(const ScriptNode& e) {
    Value array = eval(*e.children[0]);
    if (unwinding()) return Value();
    Value i = eval(*e.children[1]);
    if (unwinding()) return Value();
    return readIndex(array, i, e);
}

// Element i of an array; null past either end and for null.
Value ScriptEvaluation::readIndex(const Value& array, const Value& index, const ScriptNode& at) {
    // A null base gives null whatever the index is, and the index is not checked.
    if (array.isNull()) return Value();
    const auto i = integerIndex(index);
    // A list takes only an integer index and handles its own bounds through get.
    if (const auto list = array.as<core::ListValue>(); list && i) return list->get(*i);
    if (!array.isArray() || !i) invalidOperands(at, array, "[]", index);
    const auto& items = array.asArray()->items;
    // Out of range on either side gives null: [1,2][5] and [1,2][-1] are both null.
    if (*i < 0 || static_cast<std::size_t>(*i) >= items.size()) return Value();
    return items[static_cast<std::size_t>(*i)];
}

// Sets element i, growing the array with nulls when i lies past its end.
void ScriptEvaluation::writeIndex(const Value& array, const Value& index, Value value, const ScriptNode& at) {
    const auto i = integerIndex(index);
    const auto list = array.as<core::ListValue>();
    // Lists share the same checks, so a negative index or one beyond 1048575 fails for both.
    if ((!array.isArray() && !list) || !i || *i < 0 || *i > maxArrayIndex) invalidOperands(at, array, "[]", index);
    if (list) {
        list->set(*i, value);
        return;
    }
    auto& items = array.asArray()->items;
    const auto position = static_cast<std::size_t>(*i);
    // With a = [], a[3] = x grows the array to four items, the first three null.
    if (position >= items.size()) items.resize(position + 1);
    items[position] = std::move(value);
}

// The class by its full dotted name; without such a class the name is read as a variable that
// must hold one.
Value ScriptEvaluation::create(const ScriptNode& e) {
    std::vector<Value> args;
    args.reserve(e.children.size());
    for (const auto& child : e.children) {
        args.push_back(eval(*child));
        if (unwinding()) return Value();
    }
    // A registered class wins over a variable of the same name.
    const core::ClassInfo* info = core::ClassRegistry::findClass(e.name);
    if (!info) {
        Value named = identifier(e);
        // A name with no variable behind it fails earlier, in identifier, with UnknownVariable.
        if (!named.isClass()) fail(ScriptError::Kind::NotCallable, "new " + e.name + " (" + core::kindName(named.kind()) + ")", e);
        info = named.asClass();
    }
    // The arguments were evaluated before the class was looked up, so their side effects happen
    // even when the lookup fails.
    return Value(info->create(core::Arguments(args)));
}

// Anything raised in the body is caught: a thrown value as it is, an error as its text.
// break, continue and return pass through untouched.
Value ScriptEvaluation::tryCatch(const ScriptNode& e) {
    const std::size_t mark = locals_.size();
    Value caught;
    try {
        Value v = eval(*e.children[0]);
        locals_.resize(mark);
        return v;
    } catch (const ScriptThrow& thrown) {
        caught = thrown.value();
    } catch (const ScriptError& error) {
        caught = error.toValue();
    } catch (const std::exception& error) {
        // The arity message and the errors of game methods are raised as their texts.
        caught = Value(std::string(error.what()));
    }
    locals_.resize(mark);
    // The catch body starts with no jump pending, whatever the failed body left.
    flow_ = Flow::Normal;
    declare(e.symbol, std::move(caught));
    // The catch body is not guarded here, so anything it raises goes on to the next try out.
    Value v = eval(*e.children[1]);
    locals_.resize(mark);
    return v;
}

Value ScriptEvaluation::objectLiteral(const ScriptNode& e) {
    Value object = Value::object();
    for (std::size_t i = 0; i < e.children.size(); ++i) {
        Value v = eval(*e.children[i]);
        if (unwinding()) return Value();
        // fieldNames runs parallel to children; each field is set in source order, right after its
        // value is evaluated.
        interpreter_.set(object, e.fieldNames[i], v);
    }
    return object;
}

// The subject once; the first case with a value equal to it runs, with no fall-through.
Value ScriptEvaluation::switchCase(const ScriptNode& e) {
    Value subject = eval(*e.children[0]);
    if (unwinding()) return Value();
    for (const auto& c : e.cases) {
        for (const auto& valueNode : c.values) {
            // Case values are evaluated lazily, in order, until one matches; later values are
            // never evaluated.
            Value v = eval(*valueNode);
            if (unwinding()) return Value();
            // There is no fall-through, and a break in the case body is not consumed here but
            // reaches the enclosing loop.
            if (ScriptOperators::equals(subject, v)) return eval(*c.body);
        }
    }
    // children[1] is the default body; without one, a switch that matches nothing gives null.
    return e.child(1) ? eval(*e.children[1]) : Value();
}

}  // namespace platform::script
