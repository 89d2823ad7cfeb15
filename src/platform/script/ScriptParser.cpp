/*
 * Builds a ScriptNode tree from a level script with a recursive-descent parser over the tokens of
 * a ScriptLexer. The Parser reads tokens through token(), which first returns any tokens pushed
 * onto a small LIFO stack, so each method can look ahead and give back what it read. parseExpr
 * reads one primary expression, keywords included. parseExprNext then adds fields, calls, indexes
 * and postfix steps, followed by at most one binary operator or ternary whose right side is parsed
 * recursively. makeBinary and makeUnary regroup that result by priority. Variable names are kept
 * once in a set, which goes with the root and the text into the ScriptTree that parseString
 * returns.
 */
#include "platform/script/ScriptParser.hpp"

#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/script/ScriptLexer.hpp"

namespace platform::script {

namespace {

using Kind = ScriptNode::Kind;
using Tok = ScriptToken::Kind;

ScriptNodePtr makeNode(Kind kind, std::uint32_t pmin, std::uint32_t pmax) {
    return std::make_unique<ScriptNode>(kind, pmin, pmax);
}

// True when an expression ends with a block, an object literal or a switch, so that no ";" needs
// to follow it. Follows the expression's last part: the else-part (or then-part) of an if, the
// body of loops and functions, the handler of a try, the value of var and return, the right
// operand of a binary operation and the operand of a postfix operation.
bool endsWithBlock(const ScriptNode* e) {
    // A null part, such as a var or return without a value, ends the walk as false. Example: "var
    // f = function() { return 1; }" goes Var, Function, Block, so it needs no ";".
    while (e) {
        switch (e->kind) {
            case Kind::Block:
            case Kind::ObjectLiteral:
            case Kind::Switch: return true;
            case Kind::Function: e = e->child(0); break;
            case Kind::Var: e = e->child(0); break;
            // An if ends with its else-part when there is one, otherwise with its then-part.
            case Kind::If: e = e->child(2) ? e->child(2) : e->child(1); break;
            case Kind::Binary: e = e->child(1); break;
            case Kind::Unary:
                if (e->prefix) return false;
                e = e->child(0);
                break;
            case Kind::While:
            case Kind::For: e = e->child(1); break;
            case Kind::Return: e = e->child(0); break;
            case Kind::Try: e = e->child(1); break;
            default: return false;
        }
    }
    return false;
}

class Parser {
public:
    // textSize_ fits in 32 bits because parseString rejects longer texts before a Parser is built.
    explicit Parser(std::string_view text) : lexer_(text), textSize_(static_cast<std::uint32_t>(text.size())) {}

    // Call once, after parseScript has interned every name.
    std::unordered_set<std::string> takeSymbols() { return std::move(symbols_); }

    // Each round reads one token only to detect the end, then gives it back. A single expression
    // is returned as it is; zero or several are wrapped in a Block spanning the text, and an empty
    // text gives an empty Block at 0..0.
    ScriptNodePtr parseScript() {
        std::vector<ScriptNodePtr> exprs;
        while (true) {
            ScriptToken tk = token();
            if (tk.is(Tok::Eof)) break;
            push(std::move(tk));
            parseFullExpr(exprs);
        }
        if (exprs.size() == 1) return std::move(exprs.front());
        auto block = makeNode(Kind::Block, 0, textSize_ ? textSize_ - 1 : 0);
        block->children = std::move(exprs);
        return block;
    }

private:
    ScriptToken token() {
        ScriptToken tk;
        if (!pushed_.empty()) {
            tk = std::move(pushed_.back());
            pushed_.pop_back();
        } else {
            tk = lexer_.next();
        }
        // lastMax_ follows the most recent token taken, pushed-back ones included, so after ensure
        // or parseList it is the end of the closing token.
        lastMax_ = tk.pmax;
        return tk;
    }

    void push(ScriptToken tk) { pushed_.push_back(std::move(tk)); }

    // The detail names a constant by its value (a text without its quotes, a number in
    // decimal), any other token as written.
    [[noreturn]] void unexpected(const ScriptToken& tk) const {
        std::string detail = tk.is(Tok::Constant) ? tk.value.toText() : tk.text;
        throw ScriptError(ScriptError::Kind::UnexpectedToken, std::move(detail), tk.pmin, tk.pmax,
                          lexer_.lineOf(tk.pmin));
    }

    ScriptToken ensure(Tok kind) {
        ScriptToken tk = token();
        if (!tk.is(kind)) unexpected(tk);
        return tk;
    }

    void ensureIdentifier(std::string_view word) {
        ScriptToken tk = token();
        if (!tk.isIdentifier(word)) unexpected(tk);
    }

    std::string identifier() { return ensure(Tok::Identifier).text; }

    // insert returns the existing element for a repeated name, so equal names share one address.
    // unordered_set keeps its elements in place when it rehashes, so pointers handed out earlier
    // keep pointing at them while the set lives.
    const std::string* symbol(const std::string& name) { return &*symbols_.insert(name).first; }

    // Counts nesting levels; raises the nesting error past the limit.
    void enter(std::uint32_t at) {
        // The counter is raised before the check, so depth maxNesting passes and maxNesting + 1
        // fails. Callers undo the count: parseExpr drops it by one, and parseExprNext restores its
        // entry depth.
        if (++depth_ > ScriptParser::maxNesting)
            throw ScriptError(ScriptError::Kind::TooDeeplyNested,
                              "(more than " + std::to_string(ScriptParser::maxNesting) + " levels)", at, at,
                              lexer_.lineOf(at));
    }

    void parseFullExpr(std::vector<ScriptNodePtr>& out) {
        ScriptNodePtr e = parseExpr();
        ScriptToken tk = token();
        // A token other than ";" is given back. It may be Eof, or it may start the next expression
        // when this one ends with a block, as in "if (c) { a } b".
        if (!tk.is(Tok::Semicolon)) {
            if (!tk.is(Tok::Eof) && !endsWithBlock(e.get())) unexpected(tk);
            push(std::move(tk));
        }
        out.push_back(std::move(e));
    }

    ScriptNodePtr parseExpr() {
        ScriptToken tk = token();
        enter(tk.pmin);
        ScriptNodePtr e = parsePrimary(std::move(tk));
        --depth_;
        return e;
    }

    ScriptNodePtr parsePrimary(ScriptToken tk) {
        switch (tk.kind) {
            case Tok::Identifier: {
                // Keywords are tried first. A statement node still goes through parseExprNext, so
                // "function(x) { return x; }(1)" calls the function it defines.
                ScriptNodePtr e = parseStatement(tk);
                if (!e) {
                    e = makeNode(Kind::Identifier, tk.pmin, tk.pmax);
                    e->name = std::move(tk.text);
                    e->symbol = symbol(e->name);
                }
                return parseExprNext(std::move(e));
            }
            case Tok::Constant: {
                auto e = makeNode(Kind::Constant, tk.pmin, tk.pmax);
                e->value = std::move(tk.value);
                return parseExprNext(std::move(e));
            }
            case Tok::ParenOpen: {
                ScriptNodePtr inner = parseExpr();
                ScriptToken close = ensure(Tok::ParenClose);
                auto e = makeNode(Kind::Parenthesis, tk.pmin, close.pmax);
                e->children.push_back(std::move(inner));
                return parseExprNext(std::move(e));
            }
            case Tok::BraceOpen: return parseBraces(tk);
            case Tok::BracketOpen: return parseArray(tk);
            case Tok::Operator: {
                ScriptOp op = ScriptNode::prefixOperator(tk.text);
                if (op == ScriptOp::Unknown) unexpected(tk);
                // The operand is a whole expression, binary operators included; makeUnary then
                // moves the operator onto its leftmost operand, so "-a * b" becomes (-a) * b.
                return makeUnary(op, tk, parseExpr());
            }
            // unexpected never returns, so no return is needed after it.
            default: unexpected(tk);
        }
    }

    // "{" starts an object literal when "}" or an identifier and ":" follow, else a block.
    ScriptNodePtr parseBraces(const ScriptToken& open) {
        // "{}" is always an empty object literal, never an empty block, and unlike a block it may
        // be followed by fields, calls or operators.
        ScriptToken tk = token();
        if (tk.is(Tok::BraceClose)) return parseExprNext(makeNode(Kind::ObjectLiteral, open.pmin, tk.pmax));
        if (tk.is(Tok::Identifier)) {
            ScriptToken after = token();
            const bool isObject = after.is(Tok::Colon);
            // The tokens are pushed in reverse, since token() takes the last pushed first: the
            // identifier comes back before the token that followed it.
            push(std::move(after));
            push(std::move(tk));
            if (isObject) return parseExprNext(parseObject(open));
        } else {
            push(std::move(tk));
        }
        // A block does not go through parseExprNext, so no operator, call or field can follow its
        // closing brace within the same expression.
        auto block = makeNode(Kind::Block, open.pmin, open.pmax);
        while (true) {
            parseFullExpr(block->children);
            tk = token();
            if (tk.is(Tok::BraceClose)) break;
            push(std::move(tk));
        }
        block->pmax = tk.pmax;
        return block;
    }

    // Fields are "name: expression" pairs split by commas. A comma just before "}" is accepted,
    // because the loop then meets "}" first. A repeated field name is stored twice.
    ScriptNodePtr parseObject(const ScriptToken& open) {
        auto object = makeNode(Kind::ObjectLiteral, open.pmin, open.pmax);
        while (true) {
            ScriptToken tk = token();
            if (tk.is(Tok::BraceClose)) {
                object->pmax = tk.pmax;
                break;
            }
            if (!tk.is(Tok::Identifier)) unexpected(tk);
            ensure(Tok::Colon);
            object->fieldNames.push_back(std::move(tk.text));
            object->children.push_back(parseExpr());
            tk = token();
            if (tk.is(Tok::BraceClose)) {
                object->pmax = tk.pmax;
                break;
            }
            if (!tk.is(Tok::Comma)) unexpected(tk);
        }
        return object;
    }

    // A comma may also stand just before "]": "[1, 2,]" has two elements.
    ScriptNodePtr parseArray(const ScriptToken& open) {
        auto array = makeNode(Kind::ArrayLiteral, open.pmin, open.pmax);
        ScriptToken tk = token();
        while (!tk.is(Tok::BracketClose)) {
            push(std::move(tk));
            array->children.push_back(parseExpr());
            tk = token();
            if (tk.is(Tok::Comma))
                tk = token();
            else if (!tk.is(Tok::BracketClose))
                unexpected(tk);
        }
        array->pmax = tk.pmax;
        // Only a lone for or while element makes a comprehension, as in "[for (i in a) i * 2]".
        // Inside parentheses or next to other elements, a loop stays an ordinary element.
        if (array->children.size() == 1 &&
            (array->children[0]->kind == Kind::For || array->children[0]->kind == Kind::While)) {
            auto comprehension = makeNode(Kind::Comprehension, array->pmin, array->pmax);
            markYield(array->children[0]);
            comprehension->children.push_back(std::move(array->children[0]));
            return parseExprNext(std::move(comprehension));
        }
        return parseExprNext(std::move(array));
    }

    // Wraps the value each round of a comprehension's loop produces in a Yield node: the loop's
    // body, through nested loops, the last expression of blocks and parentheses. An if is a
    // value of its own (null when its condition fails and it has no else), so it is yielded
    // whole.
    static void markYield(ScriptNodePtr& loop) {
        // Follows the body through nested loops, parentheses and the last expression of non-empty
        // blocks. For "for (i in a) { f(); i }" only i is wrapped; an empty block is wrapped
        // itself.
        ScriptNodePtr* slot = &loop->children[1];
        while (true) {
            ScriptNode& e = **slot;
            if (e.kind == Kind::For || e.kind == Kind::While) {
                slot = &e.children[1];
            } else if (e.kind == Kind::Block && !e.children.empty()) {
                slot = &e.children.back();
            } else if (e.kind == Kind::Parenthesis) {
                slot = &e.children[0];
            } else {
                break;
            }
        }
        auto yield = makeNode(Kind::Yield, (*slot)->pmin, (*slot)->pmax);
        yield->children.push_back(std::move(*slot));
        *slot = std::move(yield);
    }

    // Unlike object and array literals, a comma before the closing token is refused: parseExpr
    // then meets the closing token and reports it as unexpected.
    std::vector<ScriptNodePtr> parseList(Tok close) {
        std::vector<ScriptNodePtr> list;
        ScriptToken tk = token();
        if (tk.is(close)) return list;
        push(std::move(tk));
        while (true) {
            list.push_back(parseExpr());
            tk = token();
            if (tk.is(Tok::Comma)) continue;
            if (tk.is(close)) break;
            unexpected(tk);
        }
        return list;
    }

    // The statements, recognised by their keyword at the start of an expression; null for any
    // other identifier.
    ScriptNodePtr parseStatement(const ScriptToken& kw) {
        const std::string& word = kw.text;
        if (word == "if") return parseIf(kw);
        if (word == "var") {
            auto e = makeNode(Kind::Var, kw.pmin, kw.pmax);
            e->name = identifier();
            e->symbol = symbol(e->name);
            // Without an initial value the node ends at the name, which is the last token taken.
            e->pmax = lastMax_;
            ScriptToken tk = token();
            if (tk.isOperator("=")) {
                e->children.push_back(parseExpr());
                e->pmax = e->children[0]->pmax;
            } else {
                // The null child keeps children[0] present for every Var. The token read to look
                // for "=" is given back.
                e->children.push_back(nullptr);
                push(std::move(tk));
            }
            return e;
        }
        if (word == "while") {
            auto e = makeNode(Kind::While, kw.pmin, kw.pmax);
            // Condition and body are two expressions in a row; the parser itself requires no
            // parentheses around the condition.
            e->children.push_back(parseExpr());
            e->children.push_back(parseExpr());
            e->pmax = e->children[1]->pmax;
            return e;
        }
        if (word == "for") {
            auto e = makeNode(Kind::For, kw.pmin, kw.pmax);
            ensure(Tok::ParenOpen);
            e->name = identifier();
            e->symbol = symbol(e->name);
            ensureIdentifier("in");
            e->children.push_back(parseExpr());
            ensure(Tok::ParenClose);
            e->children.push_back(parseExpr());
            e->pmax = e->children[1]->pmax;
            return e;
        }
        if (word == "break") return makeNode(Kind::Break, kw.pmin, kw.pmax);
        if (word == "continue") return makeNode(Kind::Continue, kw.pmin, kw.pmax);
        if (word == "return") {
            auto e = makeNode(Kind::Return, kw.pmin, kw.pmax);
            ScriptToken tk = token();
            const bool hasValue = !tk.is(Tok::Semicolon);
            push(std::move(tk));
            // The value is left out only when ";" follows "return" directly.
            e->children.push_back(hasValue ? parseExpr() : nullptr);
            if (hasValue) e->pmax = e->children[0]->pmax;
            return e;
        }
        if (word == "function") return parseFunction(kw);
        if (word == "new") {
            auto e = makeNode(Kind::New, kw.pmin, kw.pmax);
            e->name = identifier();
            // Reads ".name" parts until "(": "new a.b.C(1)" gives the name "a.b.C" and one
            // argument.
            while (true) {
                ScriptToken tk = token();
                if (tk.is(Tok::ParenOpen)) break;
                if (!tk.is(Tok::Dot)) unexpected(tk);
                e->name += ".";
                e->name += identifier();
            }
            e->symbol = symbol(e->name);
            e->children = parseList(Tok::ParenClose);
            // The node ends at ")", the last token parseList took.
            e->pmax = lastMax_;
            return e;
        }
        if (word == "throw") {
            auto e = makeNode(Kind::Throw, kw.pmin, kw.pmax);
            e->children.push_back(parseExpr());
            e->pmax = e->children[0]->pmax;
            return e;
        }
        if (word == "try") {
            auto e = makeNode(Kind::Try, kw.pmin, kw.pmax);
            e->children.push_back(parseExpr());
            ensureIdentifier("catch");
            ensure(Tok::ParenOpen);
            e->name = identifier();
            e->symbol = symbol(e->name);
            // The catch clause must read "(name : Dynamic)"; no other type word is accepted.
            ensure(Tok::Colon);
            ensureIdentifier("Dynamic");
            ensure(Tok::ParenClose);
            e->children.push_back(parseExpr());
            e->pmax = e->children[1]->pmax;
            return e;
        }
        if (word == "switch") return parseSwitch(kw);
        // Not a keyword, so the caller makes an Identifier. Words such as "else", "case",
        // "default", "in" and "catch" are not handled here, so at the start of an expression they
        // parse as plain identifiers.
        return nullptr;
    }

    ScriptNodePtr parseIf(const ScriptToken& kw) {
        auto e = makeNode(Kind::If, kw.pmin, kw.pmax);
        ensure(Tok::ParenOpen);
        e->children.push_back(parseExpr());
        ensure(Tok::ParenClose);
        e->children.push_back(parseExpr());
        e->pmax = e->children[1]->pmax;
        // One ";" may stand between the then-part and "else".
        ScriptToken tk = token();
        std::optional<ScriptToken> semicolon;
        if (tk.is(Tok::Semicolon)) {
            semicolon = std::move(tk);
            tk = token();
        }
        if (tk.isIdentifier("else")) {
            e->children.push_back(parseExpr());
            e->pmax = e->children[2]->pmax;
        } else {
            e->children.push_back(nullptr);
            push(std::move(tk));
            // Both tokens go back in reverse order so that ";" is read first again: "if (a) b; c"
            // leaves ";" and then c for parseFullExpr.
            if (semicolon) push(std::move(*semicolon));
        }
        return e;
    }

    ScriptNodePtr parseFunction(const ScriptToken& kw) {
        auto e = makeNode(Kind::Function, kw.pmin, kw.pmax);
        ScriptToken tk = token();
        // Without a name the token is given back, so "function(x) ..." makes a function whose name
        // stays empty and whose symbol stays null.
        if (tk.is(Tok::Identifier)) {
            e->name = std::move(tk.text);
            e->symbol = symbol(e->name);
        } else
            push(std::move(tk));
        ensure(Tok::ParenOpen);
        tk = token();
        if (!tk.is(Tok::ParenClose)) {
            while (true) {
                ScriptParam param;
                // A "?" before a name marks the parameter optional, as in "function(a, ?b)".
                if (tk.is(Tok::Question)) {
                    param.optional = true;
                    tk = token();
                }
                if (!tk.is(Tok::Identifier)) unexpected(tk);
                param.name = std::move(tk.text);
                param.symbol = symbol(param.name);
                e->params.push_back(std::move(param));
                tk = token();
                // After "," an identifier or "?" must follow, so a trailing comma is refused.
                if (tk.is(Tok::ParenClose)) break;
                if (!tk.is(Tok::Comma)) unexpected(tk);
                tk = token();
            }
        }
        e->children.push_back(parseExpr());
        e->pmax = e->children[0]->pmax;
        return e;
    }

    ScriptNodePtr parseSwitch(const ScriptToken& kw) {
        auto e = makeNode(Kind::Switch, kw.pmin, kw.pmax);
        e->children.push_back(parseExpr());
        // children[1] holds the default body and stays null until "default:" is read; a second
        // default is refused.
        e->children.push_back(nullptr);
        ensure(Tok::BraceOpen);
        while (true) {
            ScriptToken tk = token();
            if (tk.isIdentifier("case")) {
                ScriptCase c;
                while (true) {
                    // The values of one case are split by commas and end at ":", as in "case 1, 2:
                    // x".
                    c.values.push_back(parseExpr());
                    ScriptToken sep = token();
                    if (sep.is(Tok::Colon)) break;
                    if (!sep.is(Tok::Comma)) unexpected(sep);
                }
                c.body = parseCaseBody();
                e->cases.push_back(std::move(c));
            } else if (tk.isIdentifier("default")) {
                if (e->children[1]) unexpected(tk);
                ensure(Tok::Colon);
                e->children[1] = parseCaseBody();
            } else if (tk.is(Tok::BraceClose)) {
                e->pmax = tk.pmax;
                break;
            } else {
                unexpected(tk);
            }
        }
        return e;
    }

    // The full expressions up to the next "case", "default" or "}", as one block.
    ScriptNodePtr parseCaseBody() {
        // An empty body has no parts to take its position from, so it sits at the ":" that was the
        // last token taken.
        auto body = makeNode(Kind::Block, lastMax_, lastMax_);
        while (true) {
            ScriptToken tk = token();
            // The ending token is only looked at, and is given back for parseSwitch to read.
            const bool end = tk.isIdentifier("case") || tk.isIdentifier("default") || tk.is(Tok::BraceClose);
            push(std::move(tk));
            if (end) break;
            parseFullExpr(body->children);
        }
        if (!body->children.empty()) {
            body->pmin = body->children.front()->pmin;
            body->pmax = body->children.back()->pmax;
        }
        return body;
    }

    // What may follow a primary expression: fields, calls, indexes, postfix operators (one step
    // each), then at most one ternary or binary operation.
    ScriptNodePtr parseExprNext(ScriptNodePtr e) {
        // Each field, call, index and postfix step raises the depth by one. Every return restores
        // the entry depth, so a chain such as "a.b.c(d)" counts only while it is being parsed.
        const int entryDepth = depth_;
        while (true) {
            ScriptToken tk = token();
            switch (tk.kind) {
                case Tok::Operator: {
                    if (tk.text == "++" || tk.text == "--") {
                        // A postfix operator does not attach to a block or a parenthesis.
                        if (endsWithBlock(e.get()) || e->kind == Kind::Parenthesis) {
                            // The token is given back instead, so after "if (c) { a }" a following
                            // "++i" starts a new expression.
                            push(std::move(tk));
                            depth_ = entryDepth;
                            return e;
                        }
                        enter(tk.pmin);
                        auto u = makeNode(Kind::Unary, e->pmin, tk.pmax);
                        // prefixOperator maps "++" and "--" to Increment and Decrement; prefix
                        // stays false, which marks the postfix form.
                        u->op = ScriptNode::prefixOperator(tk.text);
                        u->opText = tk.text;
                        u->children.push_back(std::move(e));
                        e = std::move(u);
                        continue;
                    }
                    // Any other operator takes the whole rest of the expression as its right side;
                    // makeBinary then regroups the result by priority.
                    ScriptNodePtr right = parseExpr();
                    depth_ = entryDepth;
                    return makeBinary(tk, std::move(e), std::move(right));
                }
                case Tok::Dot: {
                    enter(tk.pmin);
                    ScriptToken name = ensure(Tok::Identifier);
                    auto f = makeNode(Kind::Field, e->pmin, name.pmax);
                    f->name = std::move(name.text);
                    f->children.push_back(std::move(e));
                    e = std::move(f);
                    continue;
                }
                case Tok::ParenOpen: {
                    enter(tk.pmin);
                    auto call = makeNode(Kind::Call, e->pmin, e->pmax);
                    call->children.push_back(std::move(e));
                    for (auto& arg : parseList(Tok::ParenClose)) call->children.push_back(std::move(arg));
                    // The call ends at ")", the closing token parseList took.
                    call->pmax = lastMax_;
                    e = std::move(call);
                    continue;
                }
                case Tok::BracketOpen: {
                    enter(tk.pmin);
                    auto index = makeNode(Kind::Index, e->pmin, e->pmax);
                    index->children.push_back(std::move(e));
                    index->children.push_back(parseExpr());
                    index->pmax = ensure(Tok::BracketClose).pmax;
                    e = std::move(index);
                    continue;
                }
                case Tok::Question: {
                    // The ternary takes the whole chain parsed so far as its condition; both
                    // branches are full expressions.
                    auto ternary = makeNode(Kind::Ternary, e->pmin, e->pmax);
                    ternary->children.push_back(std::move(e));
                    ternary->children.push_back(parseExpr());
                    ensure(Tok::Colon);
                    ternary->children.push_back(parseExpr());
                    ternary->pmax = ternary->children[2]->pmax;
                    depth_ = entryDepth;
                    return ternary;
                }
                default:
                    push(std::move(tk));
                    depth_ = entryDepth;
                    return e;
            }
        }
    }

    // A binary operation whose right side may itself be one: rotated to the left while the new
    // operator binds at least as tightly and is not an assignment; a ternary on the right of a
    // non-assignment takes the operation into its condition.
    static ScriptNodePtr makeBinary(const ScriptToken& opToken, ScriptNodePtr left, ScriptNodePtr right) {
        // An operator missing from the table gives Unknown and priority -1, so it groups as the
        // tightest. Example "a * b + c": the right side is b + c, and since 1 <= 2 the * moves in,
        // giving (a * b) + c. Equal groups rotate too, so "a - b - c" becomes (a - b) - c.
        // Assignments never rotate, so "a = b = c" stays a = (b = c).
        const ScriptOp op = ScriptNode::binaryOperator(opToken.text);
        const bool assignment = ScriptNode::isAssignment(op);
        if (right->kind == Kind::Binary && !assignment &&
            ScriptNode::priority(op) <= ScriptNode::priority(right->op)) {
            // Recursing on the right side's left operand repeats the test further down: for "a + b
            // * c - d" the + stops at b * c, giving (a + (b * c)) - d.
            right->children[0] = makeBinary(opToken, std::move(left), std::move(right->children[0]));
            right->pmin = right->children[0]->pmin;
            return right;
        }
        // Example "a && b ? c : d": the right side is the ternary b ? c : d, and its condition
        // becomes a && b. After an assignment operator the ternary stays whole as the assigned
        // value.
        if (right->kind == Kind::Ternary && !assignment) {
            right->children[0] = makeBinary(opToken, std::move(left), std::move(right->children[0]));
            right->pmin = right->children[0]->pmin;
            return right;
        }
        auto e = makeNode(Kind::Binary, left->pmin, right->pmax);
        e->op = op;
        e->opText = opToken.text;
        e->children.push_back(std::move(left));
        e->children.push_back(std::move(right));
        return e;
    }

    // A prefix operator applies to the leftmost operand of the binary operations and ternaries
    // its operand heads.
    static ScriptNodePtr makeUnary(ScriptOp op, const ScriptToken& opToken, ScriptNodePtr operand) {
        // Descends the left spine: "!a ? b : c" gives (!a) ? b : c, and each node passed on the
        // way is moved to start at the operator. Fields, calls and postfix operations are not
        // descended, so "-a.b" negates a.b.
        if (operand->kind == Kind::Binary || operand->kind == Kind::Ternary) {
            operand->children[0] = makeUnary(op, opToken, std::move(operand->children[0]));
            operand->pmin = opToken.pmin;
            return operand;
        }
        auto e = makeNode(Kind::Unary, opToken.pmin, operand->pmax);
        e->op = op;
        e->opText = opToken.text;
        e->prefix = true;
        e->children.push_back(std::move(operand));
        return e;
    }

    // Tokens given back wait in pushed_ and come out last-in, first-out. lastMax_ is the end of
    // the latest token taken, and depth_ counts the nesting that enter checks.
    ScriptLexer lexer_;
    std::uint32_t textSize_;
    std::vector<ScriptToken> pushed_;
    std::uint32_t lastMax_ = 0;
    int depth_ = 0;
    std::unordered_set<std::string> symbols_;
};

}  // namespace

std::shared_ptr<const ScriptTree> ScriptParser::parseString(std::string_view text) const {
    // Offsets and textSize_ are 32-bit, so longer texts are refused before parsing.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) throw core::Error("Script text too large");
    Parser parser(text);
    ScriptNodePtr root = parser.parseScript();
    // The symbol set goes into the tree together with the root, since the nodes' symbol pointers
    // address its elements.
    return std::make_shared<const ScriptTree>(std::move(root), parser.takeSymbols(), text);
}

}  // namespace platform::script
