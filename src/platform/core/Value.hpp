#pragma once
// The one dynamic value type: configuration trees, script values, save records and
// constructor arguments all travel as Values. Int and Float are distinct kinds.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::core {

class Value;
class Object;
class ByteBuffer;
class ClassInfo;
class EnumInfo;
class Function;
class DynamicObject;
struct EnumValue;

/// A shared, growable list of values (the "array" of configuration files and scripts).
struct ValueArray {
    std::vector<Value> items;
};

class Value {
public:
    // The order matches the alternatives of the variant below.
    enum class Kind : std::uint8_t {
        Null, Bool, Int, Float, Text, Array, Object, Bytes, Enum, Instance, Function, Class, EnumType
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int32_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(std::shared_ptr<ValueArray> a);
    Value(std::shared_ptr<DynamicObject> o);
    Value(std::shared_ptr<ByteBuffer> b);
    Value(std::shared_ptr<EnumValue> e);
    Value(std::shared_ptr<Object> o);
    Value(std::shared_ptr<Function> f);
    Value(const ClassInfo* c);
    Value(const EnumInfo* e);
    template <class T>
        requires(!std::is_same_v<T, ByteBuffer>) && (!std::is_same_v<T, DynamicObject>) &&
                (!std::is_same_v<T, Object>) && std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}
    // Unintended conversions would silently change the kind.
    Value(float) = delete;
    Value(std::int64_t) = delete;
    Value(unsigned) = delete;

    static Value array(std::vector<Value> items = {});
    static Value object();  // a new empty anonymous object
    static Value object(std::initializer_list<std::pair<std::string, Value>> fields);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isBytes() const { return kind() == Kind::Bytes; }
    bool isEnum() const { return kind() == Kind::Enum; }
    bool isInstance() const { return kind() == Kind::Instance; }
    bool isFunction() const { return kind() == Kind::Function; }
    bool isClass() const { return kind() == Kind::Class; }
    bool isEnumType() const { return kind() == Kind::EnumType; }

    // Strict accessors: the value must be of that kind, else core::Error.
    bool asBool() const;
    std::int32_t asInt() const;
    double asFloat() const;
    const std::string& asText() const;
    const std::shared_ptr<ValueArray>& asArray() const;
    const std::shared_ptr<DynamicObject>& asObject() const;
    const std::shared_ptr<ByteBuffer>& asBytes() const;
    const std::shared_ptr<EnumValue>& asEnum() const;
    const std::shared_ptr<Object>& asInstance() const;
    const std::shared_ptr<Function>& asFunction() const;
    const ClassInfo* asClass() const;
    const EnumInfo* asEnumType() const;

    /// The instance cast to T, or null when this is not an instance of T.
    template <class T>
    std::shared_ptr<T> as() const {
        if (!isInstance()) return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<Object>>(data_));
    }

    // Lenient conversions used where the game converts dynamically typed data.
    /// Truthiness: false for null, false, 0 and 0.0; true otherwise.
    bool toBool() const;
    /// Int as is; Float truncated toward zero (NaN and out-of-range give 0); Bool 0/1; else 0.
    std::int32_t toInt() const;
    /// Int or Float as a double; Bool 0/1; else NaN.
    double toFloat() const;
    /// The text of the value: "null", "true", 12, the shortest float text, the text itself,
    /// "[a,b]" for arrays, "{a: 1}" for objects, the enum value's name with its arguments.
    /// Structures nested deeper than 64 levels (or containing themselves) end in "[...]",
    /// "{...}" or "(...)" there.
    std::string toText() const;

    // Convenience for arrays and anonymous objects (null Value when absent).
    std::size_t size() const;  // items of an array, fields of an object, else 0
    const Value& operator[](std::size_t index) const;
    Value get(std::string_view field) const;
    bool has(std::string_view field) const;
    void set(std::string_view field, Value v) const;  // on an anonymous object
    void push(Value v) const;                          // on an array

    /// Deep equality for null, bools, numbers (Int 1 equals Float 1.0), texts, enum values;
    /// identity for arrays, objects, buffers, instances, functions, classes and enum types.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string, std::shared_ptr<ValueArray>,
                 std::shared_ptr<DynamicObject>, std::shared_ptr<ByteBuffer>, std::shared_ptr<EnumValue>,
                 std::shared_ptr<Object>, std::shared_ptr<Function>, const ClassInfo*, const EnumInfo*>
        data_;
};

/// The name of a kind ("Int", "Float", ...) for error messages.
const char* kindName(Value::Kind kind);

/// A null value to return by reference.
const Value& nullValue();

}  // namespace platform::core
