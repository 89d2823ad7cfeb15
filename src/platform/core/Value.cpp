/*
 * Implements Value's out-of-line members. Pointer constructors turn a null pointer into the Null
 * kind. The strict accessors raise Error naming the expected kind and the actual kind, and the
 * lenient to* conversions never throw. toText writes nested structures under a thread-local depth
 * limit. The container helpers answer with null or 0 when the value is not an array or object, and
 * operator== compares numbers by value and containers by identity.
 */
#include "platform/core/Value.hpp"

#include <cmath>
#include <limits>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/EnumText.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/Object.hpp"

namespace platform::core {

// A null shared_ptr leaves data_ as monostate, so the kind is Null rather than an Array holding
// nothing. Every pointer constructor below does the same, so a pointer kind built here holds a
// non-null pointer and the accessors can dereference it.
Value::Value(std::shared_ptr<ValueArray> a) {
    if (a) data_ = std::move(a);
}
Value::Value(std::shared_ptr<DynamicObject> o) {
    if (o) data_ = std::move(o);
}
Value::Value(std::shared_ptr<ByteBuffer> b) {
    if (b) data_ = std::move(b);
}
Value::Value(std::shared_ptr<EnumValue> e) {
    if (e) data_ = std::move(e);
}
Value::Value(std::shared_ptr<Object> o) {
    if (o) data_ = std::move(o);
}
Value::Value(std::shared_ptr<Function> f) {
    if (f) data_ = std::move(f);
}
// The raw-pointer constructors follow the same rule: a null ClassInfo or EnumInfo gives a Null
// value.
Value::Value(const ClassInfo* c) {
    if (c) data_ = c;
}
Value::Value(const EnumInfo* e) {
    if (e) data_ = e;
}

// Each call allocates a new ValueArray, so two arrays built from the same items are unequal under
// operator==, which compares arrays by identity.
Value Value::array(std::vector<Value> items) {
    auto a = std::make_shared<ValueArray>();
    a->items = std::move(items);
    return Value(std::move(a));
}

Value Value::object() { return Value(std::make_shared<DynamicObject>()); }

// The pairs go through DynamicObject::set in list order.
Value Value::object(std::initializer_list<std::pair<std::string, Value>> fields) {
    auto o = std::make_shared<DynamicObject>();
    for (const auto& [k, v] : fields) o->set(k, v);
    return Value(std::move(o));
}

// These are the names that error texts show: Text is reported as "String" and Bytes as
// "ByteBuffer". The trailing "?" is reached only for a number outside the enumerators.
const char* kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null: return "Null";
        case Value::Kind::Bool: return "Bool";
        case Value::Kind::Int: return "Int";
        case Value::Kind::Float: return "Float";
        case Value::Kind::Text: return "String";
        case Value::Kind::Array: return "Array";
        case Value::Kind::Object: return "Object";
        case Value::Kind::Bytes: return "ByteBuffer";
        case Value::Kind::Enum: return "EnumValue";
        case Value::Kind::Instance: return "Instance";
        case Value::Kind::Function: return "Function";
        case Value::Kind::Class: return "Class";
        case Value::Kind::EnumType: return "Enum";
    }
    return "?";
}

// A function-local static is initialised once, so operator[] can return a reference for a missing
// item without it dangling.
const Value& nullValue() {
    static const Value null;
    return null;
}

namespace {

// Nesting of arrays, objects and enum arguments written by toText on this thread. A structure
// that contains itself (an array holding itself) would otherwise recurse without end.
thread_local int textDepth = 0;
// The check runs before the counter is raised. An array holding itself therefore prints 64 opening
// brackets and then "[...]": calls at depths 0 to 63 recurse, and the call at depth 64 stops.
constexpr int maxTextDepth = 64;

// The counter goes back down in the destructor, so it is restored even when an item's toText
// throws.
struct TextDepth {
    TextDepth() { ++textDepth; }
    ~TextDepth() { --textDepth; }
    TextDepth(const TextDepth&) = delete;
    TextDepth& operator=(const TextDepth&) = delete;
};

// For example, asInt on a text raises "Expected Int but got String".
[[noreturn]] void wrongKind(Value::Kind want, Value::Kind got) {
    throw Error(std::string("Expected ") + kindName(want) + " but got " + kindName(got));
}
}  // namespace

// Each accessor checks the kind before std::get, so std::get never throws bad_variant_access here;
// the caller sees core::Error instead.
#define PM_VALUE_ACCESSOR(Ret, name, KindName, Type)          \
    Ret Value::name() const {                                 \
        if (kind() != Kind::KindName) wrongKind(Kind::KindName, kind()); \
        return std::get<Type>(data_);                         \
    }

PM_VALUE_ACCESSOR(bool, asBool, Bool, bool)
PM_VALUE_ACCESSOR(std::int32_t, asInt, Int, std::int32_t)
PM_VALUE_ACCESSOR(const std::string&, asText, Text, std::string)
PM_VALUE_ACCESSOR(const std::shared_ptr<ValueArray>&, asArray, Array, std::shared_ptr<ValueArray>)
PM_VALUE_ACCESSOR(const std::shared_ptr<DynamicObject>&, asObject, Object, std::shared_ptr<DynamicObject>)
PM_VALUE_ACCESSOR(const std::shared_ptr<ByteBuffer>&, asBytes, Bytes, std::shared_ptr<ByteBuffer>)
PM_VALUE_ACCESSOR(const std::shared_ptr<EnumValue>&, asEnum, Enum, std::shared_ptr<EnumValue>)
PM_VALUE_ACCESSOR(const std::shared_ptr<Object>&, asInstance, Instance, std::shared_ptr<Object>)
PM_VALUE_ACCESSOR(const std::shared_ptr<Function>&, asFunction, Function, std::shared_ptr<Function>)
PM_VALUE_ACCESSOR(const ClassInfo*, asClass, Class, const ClassInfo*)
PM_VALUE_ACCESSOR(const EnumInfo*, asEnumType, EnumType, const EnumInfo*)
#undef PM_VALUE_ACCESSOR

double Value::asFloat() const {
    // asFloat is the only strict accessor that also takes another kind: an Int is widened to
    // double.
    if (kind() == Kind::Int) return std::get<std::int32_t>(data_);
    if (kind() != Kind::Float) wrongKind(Kind::Float, kind());
    return std::get<double>(data_);
}

// Only Null, Bool and the numbers can be false. Texts, arrays and every other kind are true even
// when empty, and NaN is true because NaN != 0.0.
bool Value::toBool() const {
    switch (kind()) {
        case Kind::Null: return false;
        case Kind::Bool: return std::get<bool>(data_);
        case Kind::Int: return std::get<std::int32_t>(data_) != 0;
        case Kind::Float: return std::get<double>(data_) != 0.0;
        default: return true;
    }
}

std::int32_t Value::toInt() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(data_) ? 1 : 0;
        case Kind::Int: return std::get<std::int32_t>(data_);
        case Kind::Float: {
            double d = std::get<double>(data_);
            // The bounds are 2^31 and -(2^31 + 1), so anything strictly between them truncates
            // into int32. For example, 2147483647.9 gives 2147483647 and -2147483648.9 gives
            // -2147483648. Casting a value outside the range would be undefined behaviour, so such
            // a value gives 0.
            if (std::isnan(d) || d >= 2147483648.0 || d <= -2147483649.0) return 0;
            return static_cast<std::int32_t>(d);  // truncation toward zero
        }
        default: return 0;
    }
}

double Value::toFloat() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
        case Kind::Int: return std::get<std::int32_t>(data_);
        case Kind::Float: return std::get<double>(data_);
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

std::string Value::toText() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return std::get<bool>(data_) ? "true" : "false";
        case Kind::Int: return std::to_string(std::get<std::int32_t>(data_));
        case Kind::Float: return NumberText::formatFloat(std::get<double>(data_));
        case Kind::Text: return std::get<std::string>(data_);
        case Kind::Array: {
            if (textDepth >= maxTextDepth) return "[...]";
            TextDepth nested;
            std::string s = "[";
            const auto& items = std::get<std::shared_ptr<ValueArray>>(data_)->items;
            for (std::size_t i = 0; i < items.size(); ++i) {
                // Array items are joined by "," with no space, objects by ", ", and texts are
                // inserted unquoted. An array of "a" and 1 gives [a,1], and an object gives {a: 1,
                // b: x}.
                if (i) s += ",";
                s += items[i].toText();
            }
            return s + "]";
        }
        case Kind::Object: {
            if (textDepth >= maxTextDepth) return "{...}";
            TextDepth nested;
            std::string s = "{";
            bool first = true;
            for (const auto& [k, v] : std::get<std::shared_ptr<DynamicObject>>(data_)->fields()) {
                if (!first) s += ", ";
                first = false;
                s += k;
                s += ": ";
                s += v.toText();
            }
            return s + "}";
        }
        case Kind::Bytes: return "[ByteBuffer]";
        case Kind::Enum: {
            const auto& e = *std::get<std::shared_ptr<EnumValue>>(data_);
            // The arguments are parenthesised only when there are some. The depth check applies
            // only then, because a bare enum name cannot recurse.
            std::string s = enumTextPrefix(*e.type) + e.name();
            if (!e.args.empty()) {
                if (textDepth >= maxTextDepth) return s + "(...)";
                TextDepth nested;
                s += "(";
                for (std::size_t i = 0; i < e.args.size(); ++i) {
                    if (i) s += ",";
                    s += e.args[i].toText();
                }
                s += ")";
            }
            return s;
        }
        // Instances delegate to Object::toText and do not pass through the depth counter.
        case Kind::Instance: return std::get<std::shared_ptr<Object>>(data_)->toText();
        case Kind::Function: return "<function>";
        case Kind::Class: return std::get<const ClassInfo*>(data_)->name();
        case Kind::EnumType: return std::get<const EnumInfo*>(data_)->name();
    }
    return {};
}

// Any kind other than array or object has size 0.
std::size_t Value::size() const {
    if (isArray()) return asArray()->items.size();
    if (isObject()) return asObject()->size();
    return 0;
}

// Out of range and non-array both give the shared null. The reference into items stays valid only
// until the vector is next resized, for example by push.
const Value& Value::operator[](std::size_t index) const {
    if (!isArray()) return nullValue();
    const auto& items = asArray()->items;
    return index < items.size() ? items[index] : nullValue();
}

Value Value::get(std::string_view field) const { return isObject() ? asObject()->get(field) : Value(); }

bool Value::has(std::string_view field) const { return isObject() && asObject()->has(field); }

// set and push are const because they change the shared container, not this Value. Every copy of
// the Value sees the change.
void Value::set(std::string_view field, Value v) const {
    if (!isObject()) throw Error(std::string("Cannot set field ") + std::string(field) + " on " + kindName(kind()));
    asObject()->set(field, std::move(v));
}

void Value::push(Value v) const {
    if (!isArray()) throw Error(std::string("Cannot push onto ") + kindName(kind()));
    asArray()->items.push_back(std::move(v));
}

bool operator==(const Value& a, const Value& b) {
    // Int against Int compares exactly, and mixed numbers compare as doubles, so Int 1 equals
    // Float 1.0. NaN never equals itself.
    if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
        return a.toFloat() == b.toFloat();
    }
    // Different kinds are unequal from here on: a Bool true is not equal to an Int 1.
    if (a.kind() != b.kind()) return false;
    if (a.isEnum()) {
        const auto& x = *a.asEnum();
        const auto& y = *b.asEnum();
        // Enum values need the same EnumInfo pointer and index, and their arguments compare item
        // by item through this same operator.
        return x.type == y.type && x.index == y.index && x.args == y.args;
    }
    // Compared kind by kind: comparing the variants directly would also weigh converting a
    // shared_ptr of an incomplete class to a Value, which clang rejects.
    switch (a.kind()) {
        case Value::Kind::Null: return true;
        case Value::Kind::Bool: return a.asBool() == b.asBool();
        case Value::Kind::Text: return a.asText() == b.asText();
        // Containers compare by identity: two separately built arrays holding [1] are unequal.
        case Value::Kind::Array: return a.asArray().get() == b.asArray().get();
        case Value::Kind::Object: return a.asObject().get() == b.asObject().get();
        case Value::Kind::Bytes: return a.asBytes().get() == b.asBytes().get();
        case Value::Kind::Instance: return a.asInstance().get() == b.asInstance().get();
        case Value::Kind::Function: return a.asFunction().get() == b.asFunction().get();
        case Value::Kind::Class: return a.asClass() == b.asClass();
        case Value::Kind::EnumType: return a.asEnumType() == b.asEnumType();
        default: return false;  // numbers and enum values are handled above
    }
}

}  // namespace platform::core
