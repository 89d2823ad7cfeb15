/*
 * Builds the message and the script-visible object of a script error that carries a position. The
 * constructor formats the text once through describe and keeps the raw parts for the accessors and
 * for toValue. describe joins the readable kind text, the detail (quoted for kinds whose detail is
 * a name or a text) and the position. kindText gives the words of the message, while kindName
 * gives the enumerator name that a script sees.
 */
#include "platform/script/ScriptError.hpp"

#include "platform/core/DynamicObject.hpp"

namespace platform::script {

namespace {

const char* kindText(ScriptError::Kind kind) {
    switch (kind) {
        case ScriptError::Kind::InvalidCharacter: return "Invalid character";
        case ScriptError::Kind::UnexpectedToken: return "Unexpected token";
        case ScriptError::Kind::UnterminatedString: return "Unterminated string";
        case ScriptError::Kind::UnterminatedComment: return "Unterminated comment";
        case ScriptError::Kind::TooDeeplyNested: return "Expression nested too deeply";
        case ScriptError::Kind::UnknownVariable: return "Unknown variable";
        case ScriptError::Kind::InvalidOperator: return "Invalid operator";
        case ScriptError::Kind::InvalidAccess: return "Invalid access";
        case ScriptError::Kind::InvalidIterator: return "Invalid iterator";
        case ScriptError::Kind::InvalidOperands: return "Invalid operands";
        case ScriptError::Kind::NotCallable: return "Cannot call";
        case ScriptError::Kind::StackOverflow: return "Stack overflow";
    }
    // Reached only for a value outside the enumerators, such as one produced by a cast.
    return "Script error";
}

// Kinds whose detail is a name or a text are quoted; numbers and sentences are not.
bool quotesDetail(ScriptError::Kind kind) {
    // For example, the detail foo of UnknownVariable prints inside quotes, while the parenthesised
    // count of StackOverflow stays bare.
    switch (kind) {
        case ScriptError::Kind::UnexpectedToken:
        case ScriptError::Kind::UnknownVariable:
        case ScriptError::Kind::InvalidOperator:
        case ScriptError::Kind::InvalidAccess:
        case ScriptError::Kind::InvalidIterator: return true;
        default: return false;
    }
}

}  // namespace

const char* ScriptError::kindName(Kind kind) {
    switch (kind) {
        case Kind::InvalidCharacter: return "InvalidCharacter";
        case Kind::UnexpectedToken: return "UnexpectedToken";
        case Kind::UnterminatedString: return "UnterminatedString";
        case Kind::UnterminatedComment: return "UnterminatedComment";
        case Kind::TooDeeplyNested: return "TooDeeplyNested";
        case Kind::UnknownVariable: return "UnknownVariable";
        case Kind::InvalidOperator: return "InvalidOperator";
        case Kind::InvalidAccess: return "InvalidAccess";
        case Kind::InvalidIterator: return "InvalidIterator";
        case Kind::InvalidOperands: return "InvalidOperands";
        case Kind::NotCallable: return "NotCallable";
        case Kind::StackOverflow: return "StackOverflow";
    }
    return "ScriptError";
}

core::Value ScriptError::toValue() const {
    auto error = std::make_shared<core::DynamicObject>();
    error->set("kind", core::Value(std::string(kindName(kind_))));
    error->set("detail", core::Value(detail_));
    // The offsets reach the script as 32-bit signed Int values.
    error->set("pmin", core::Value(static_cast<std::int32_t>(pmin_)));
    error->set("pmax", core::Value(static_cast<std::int32_t>(pmax_)));
    error->set("line", core::Value(line_));
    // message repeats the whole text, the same one what() gives a native caller.
    error->set("message", core::Value(std::string(what())));
    return core::Value(std::move(error));
}

std::string ScriptError::describe(Kind kind, const std::string& detail, std::uint32_t pmin, std::uint32_t pmax,
                                  int line) {
    std::string text = kindText(kind);
    // An empty detail adds nothing at all, not even the quotes.
    if (!detail.empty()) text += quotesDetail(kind) ? " \"" + detail + "\"" : " " + detail;
    text += " at ";
    if (line > 0) text += "line " + std::to_string(line) + " (";
    text += "characters " + std::to_string(pmin) + "-" + std::to_string(pmax);
    if (line > 0) text += ")";
    return text;
}

// describe reads detail before detail_ moves it away, because the base class is built before the
// members.
ScriptError::ScriptError(Kind kind, std::string detail, std::uint32_t pmin, std::uint32_t pmax, int line)
    : core::Error(describe(kind, detail, pmin, pmax, line)),
      kind_(kind),
      detail_(std::move(detail)),
      pmin_(pmin),
      pmax_(pmax),
      line_(line) {}

}  // namespace platform::script
