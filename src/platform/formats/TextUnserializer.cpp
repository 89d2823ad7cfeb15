/*
 * Reads the token text written by TextSerializer back into Values. unserialize takes one token
 * letter and dispatches, and the container readers loop until their closing letter, calling
 * unserialize for each item. Three kinds of state are shared across the whole read. strings_
 * collects every 'y' string for later "R" indexes. objects_ and open_ record containers,
 * instances, enums, dates and bytes in the order they are registered, for "r". Two budgets derived
 * from the input length limit how much "u" null runs and "R" string copies can expand the result.
 * Classes and enums are found only through resolver_.
 */
#include "platform/formats/TextUnserializer.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <memory>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/DateValue.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/LinkedList.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ObjectKeyMap.hpp"
#include "platform/core/RawBytes.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/formats/SelfSerializing.hpp"
#include "platform/formats/TextSerializer.hpp"

namespace platform::formats {

using core::Error;
using core::Value;

namespace {

// With these rates, a 1,000-character text may expand to 1,048,576 + 16,000 nulls and copy 16 MiB
// + 64,000 bytes through string references.
constexpr std::uint64_t kNullsPerText = 1u << 20;
constexpr std::uint64_t kNullsPerChar = 16;
constexpr std::uint64_t kReferencedBytesPerText = 16u << 20;
constexpr std::uint64_t kReferencedBytesPerChar = 64;
constexpr std::size_t kErrorValueLength = 1000;

// Six-bit values of the raw-bytes alphabet; other characters count as 0.
constexpr std::array<std::uint8_t, 256> kBytesValues = [] {
    // Inverts kBytesAlphabet, so 'A' maps to 0 and ':' maps to 63.
    std::array<std::uint8_t, 256> values{};
    for (std::size_t i = 0; i < TextSerializer::kBytesAlphabet.size(); ++i)
        values[static_cast<unsigned char>(TextSerializer::kBytesAlphabet[i])] = static_cast<std::uint8_t>(i);
    return values;
}();

bool isDecimalDigit(int c) { return c >= '0' && c <= '9'; }

// The range '+' to '9' covers + , - . / and the digits; together with e and E it takes in every
// character of a float's text, and readFloat parses that run as a whole.
bool isFloatChar(char c) { return (c >= '+' && c <= '9') || c == 'e' || c == 'E'; }

// A character that is not a hexadecimal digit counts as 0, so "%zz" decodes to a zero byte.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The text of a value read from the input, for error messages. Stops after a bounded length:
// values that share containers through "r" could otherwise expand without limit.
void appendValueText(std::string& out, const Value& v) {
    // The length is checked only before each item, so the text can run somewhat past the limit;
    // valueText trims the result afterwards.
    if (out.size() >= kErrorValueLength) return;
    switch (v.kind()) {
        case Value::Kind::Array: {
            out += '[';
            const auto& items = v.asArray()->items;
            for (std::size_t i = 0; i < items.size() && out.size() < kErrorValueLength; ++i) {
                if (i) out += ',';
                appendValueText(out, items[i]);
            }
            out += ']';
            return;
        }
        case Value::Kind::Object: {
            out += '{';
            bool first = true;
            for (const auto& [name, field] : v.asObject()->fields()) {
                if (out.size() >= kErrorValueLength) break;
                out += first ? "" : ", ";
                first = false;
                out += name + ": ";
                appendValueText(out, field);
            }
            out += '}';
            return;
        }
        case Value::Kind::Enum: {
            const core::EnumValue& e = *v.asEnum();
            out += e.name();
            if (e.args.empty()) return;
            out += '(';
            for (std::size_t i = 0; i < e.args.size() && out.size() < kErrorValueLength; ++i) {
                if (i) out += ',';
                appendValueText(out, e.args[i]);
            }
            out += ')';
            return;
        }
        default:
            out += v.toText();
    }
}

/// The text with each NUL byte written "\0": an error text is read as a C string on its way
/// to the trace log and the crash report, where a NUL would cut it short.
std::string withoutNul(std::string text) {
    // The search resumes two characters on, past the inserted "\0", so a NUL that is replaced is
    // never found again.
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 2))
        text.replace(at, 1, "\\0");
    return text;
}

std::string valueText(const Value& v) {
    // Text values are returned whole, without the length limit that applies to other values.
    if (v.isText()) return withoutNul(v.asText());
    std::string out;
    appendValueText(out, v);
    // Cuts the text to kErrorValueLength characters and marks the cut with "...".
    if (out.size() > kErrorValueLength) {
        out.resize(kErrorValueLength);
        out += "...";
    }
    return withoutNul(std::move(out));
}

class ReadDepthGuard {
public:
    // Shares depth_ across the nested unserialize calls; position is the offset where the value
    // that goes too deep begins.
    ReadDepthGuard(int& depth, std::size_t position) : depth_(depth) {
        if (++depth_ > TextSerializer::kMaxDepth) {
            --depth_;
            throw Error("Nesting too deep at position " + std::to_string(position));
        }
    }
    ~ReadDepthGuard() { --depth_; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

// Both budgets grow with the input length, so a longer text is allowed proportionally more null
// padding and string copying.
TextUnserializer::TextUnserializer(std::string text, const ClassResolver* resolver)
    : text_(std::move(text)),
      resolver_(resolver),
      nullBudget_(kNullsPerText + kNullsPerChar * text_.size()),
      referenceBudget_(kReferencedBytesPerText + kReferencedBytesPerChar * text_.size()) {}

Value TextUnserializer::run(std::string text) {
    TextUnserializer reader(std::move(text));
    return reader.unserialize();
}

void TextUnserializer::invalidChar(std::size_t at) const {
    // At or past the end, the character is empty and the position is capped at the text size.
    std::string c = at < text_.size() ? withoutNul(std::string(1, text_[at])) : std::string();
    throw Error("Invalid char " + c + " at position " + std::to_string(std::min(at, text_.size())));
}

// Reads an optional '-' and then decimal digits; with no digits the result is 0, and no error is
// raised.
std::int32_t TextUnserializer::readInt() {
    bool negative = false;
    if (pos_ < text_.size() && text_[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    std::uint32_t v = 0;
    while (pos_ < text_.size() && isDecimalDigit(text_[pos_])) {
        v = v * 10u + static_cast<std::uint32_t>(text_[pos_] - '0');
        ++pos_;
    }
    // The negation is done in unsigned arithmetic and then cast, so "-5" gives 4294967291, which
    // becomes -5.
    if (negative) v = 0u - v;
    return static_cast<std::int32_t>(v);
}

double TextUnserializer::readFloat() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && isFloatChar(text_[pos_])) ++pos_;
    // The run stops at the first character that isn't a float character, so "d2.5h" leaves the
    // cursor on 'h'.
    const std::string_view run = std::string_view(text_).substr(start, pos_ - start);
    // from_chars reads what strtod reads except a leading "+" and numbers out of range; those
    // rare texts go to strtod.
    if (!run.empty() && run[0] != '+') {
        double value = 0;
        const auto result = std::from_chars(run.data(), run.data() + run.size(), value);
        if (result.ec == std::errc()) return value;
    }
    return core::NumberText::parseFloat(run);
}

// For values that are complete when they are registered, such as enums, dates and bytes; these can
// be referenced at once.
void TextUnserializer::remember(const Value& value) {
    objects_.push_back(value);
    open_.push_back(false);
}

// Containers register before their contents so that indexes keep the order of the values'
// beginnings. The open flag makes readObjectReference refuse a reference to a container that is
// still being read.
std::size_t TextUnserializer::openObject(const Value& value) {
    objects_.push_back(value);
    open_.push_back(true);
    return objects_.size() - 1;
}

Value TextUnserializer::unserialize() {
    // The guard is created before the end check, so every call counts toward the depth, even one
    // that fails.
    ReadDepthGuard guard(depth_, pos_);
    if (pos_ >= text_.size()) invalidChar(pos_);
    const std::size_t at = pos_;
    const char token = text_[pos_++];
    switch (token) {
        case 'n': return Value();
        case 't': return Value(true);
        case 'f': return Value(false);
        case 'z': return Value(0);
        // The 32-bit result is widened to int.
        case 'i': return Value(static_cast<int>(readInt()));
        case 'd': return Value(readFloat());
        case 'k': return Value(std::numeric_limits<double>::quiet_NaN());
        case 'm': return Value(-std::numeric_limits<double>::infinity());
        case 'p': return Value(std::numeric_limits<double>::infinity());
        case 'y': return readString();
        case 'R': return readStringReference();
        case 'a': return readArray();
        case 'o': return readObject();
        case 'c': return readInstance(false);
        case 'C': return readInstance(true);
        case 'w': return readEnum(false);
        case 'j': return readEnum(true);
        case 'l': return readList();
        case 'b': return readTextKeyMap();
        case 'q': return readIntKeyMap();
        case 'M': return readObjectKeyMap();
        case 'v': return readDate();
        case 's': return readBytes();
        case 'r': return readObjectReference();
        // The name is read as a full value, so it may be a 'y' string or an "R" reference; any
        // other kind fails the lookup.
        case 'A': {
            Value name = unserialize();
            const core::ClassInfo* type = resolver_ && name.isText() ? resolver_->resolveClass(name.asText()) : nullptr;
            if (!type) throw Error("Class not found " + valueText(name));
            return Value(type);
        }
        case 'B': {
            Value name = unserialize();
            const core::EnumInfo* type = resolver_ && name.isText() ? resolver_->resolveEnum(name.asText()) : nullptr;
            if (!type) throw Error("Enum not found " + valueText(name));
            return Value(type);
        }
        // Reads the next value and raises its text as the error message.
        case 'x': throw Error(valueText(unserialize()));
        default: break;
    }
    // A subclass may handle letters that are not handled here; if it does not, the token's own
    // position is reported.
    if (std::optional<Value> extended = unserializeExtension(token)) return std::move(*extended);
    invalidChar(at);
}

Value TextUnserializer::readString() {
    // The length counts encoded characters, so "y5:a%20b" takes five characters and decodes to "a
    // b".
    const std::int32_t length = readInt();
    if (peek() != ':') throw Error("Invalid string length");
    ++pos_;
    if (length < 0 || static_cast<std::size_t>(length) > text_.size() - pos_) throw Error("Invalid string length");
    const std::string_view encoded = std::string_view(text_).substr(pos_, static_cast<std::size_t>(length));
    pos_ += encoded.size();

    std::string decoded;
    // Text without '%' or '+' is copied unchanged. Otherwise '+' becomes a space, and '%' followed
    // by two more characters becomes one byte.
    if (encoded.find_first_of("%+") == std::string_view::npos) {
        decoded.assign(encoded);
    } else {
        decoded.reserve(encoded.size());
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            const char c = encoded[i];
            if (c == '+') {
                decoded += ' ';
            } else if (c == '%' && i + 2 < encoded.size()) {
                decoded += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
                i += 2;
            } else {
                decoded += c;
            }
        }
    }
    // The decoded text is stored, so an "R" reference returns the decoded string.
    strings_.push_back(decoded);
    return Value(std::move(decoded));
}

Value TextUnserializer::readStringReference() {
    const std::int32_t index = readInt();
    if (index < 0 || static_cast<std::size_t>(index) >= strings_.size()) throw Error("Invalid string reference");
    const std::string& s = strings_[static_cast<std::size_t>(index)];
    // Each reference charges its string's size to the budget, so many "R" tokens pointing at one
    // long string cannot expand the result beyond the budget.
    if (s.size() > referenceBudget_)
        throw Error("String references too large at position " + std::to_string(pos_));
    referenceBudget_ -= s.size();
    return Value(s);
}

Value TextUnserializer::readArray() {
    auto array = std::make_shared<core::ValueArray>();
    Value result(array);
    // The array is registered before its items, and the index is kept so it can be closed when the
    // 'h' is reached.
    const std::size_t index = openObject(result);
    while (true) {
        const int c = peek();
        if (c == 'h') {
            ++pos_;
            break;
        }
        // A run of count nulls grows the array in one step; counts of zero or less add nothing.
        if (c == 'u') {
            ++pos_;
            const std::int32_t count = readInt();
            if (count <= 0) continue;
            if (static_cast<std::uint64_t>(count) > nullBudget_)
                throw Error("Null run too long at position " + std::to_string(pos_));
            nullBudget_ -= static_cast<std::uint64_t>(count);
            array->items.resize(array->items.size() + static_cast<std::size_t>(count));
            continue;
        }
        array->items.push_back(unserialize());
    }
    closeObject(index);
    return result;
}

template <class SetField>
void TextUnserializer::readFields(SetField&& set) {
    while (true) {
        // Reaching the end of the text before 'g' is an error; every key must decode to text.
        if (pos_ >= text_.size()) throw Error("Invalid object");
        if (text_[pos_] == 'g') {
            ++pos_;
            return;
        }
        Value key = unserialize();
        if (!key.isText()) throw Error("Invalid object key");
        set(key.asText(), unserialize());
    }
}

Value TextUnserializer::readObject() {
    auto object = std::make_shared<core::DynamicObject>();
    Value result(object);
    const std::size_t index = openObject(result);
    readFields([&](const std::string& name, Value value) { object->set(name, std::move(value)); });
    closeObject(index);
    return result;
}

Value TextUnserializer::readInstance(bool custom) {
    Value name = unserialize();
    const core::ClassInfo* type = resolver_ && name.isText() ? resolver_->resolveClass(name.asText()) : nullptr;
    if (!type) throw Error("Class not found " + valueText(name));
    // The instance is built without its constructor, and its fields or custom data are filled in
    // afterwards.
    std::shared_ptr<core::Object> object = type->createEmpty();
    Value result(object);
    // Registered before its data, so that the indexes of nested values come after it.
    const std::size_t index = openObject(result);
    if (custom) {
        auto* hook = dynamic_cast<SelfSerializing*>(object.get());
        if (!hook) throw Error("Invalid custom data");
        hook->unserializeSelf(*this);
        // Custom data must end exactly at the 'g' written after serializeSelf; any other character
        // means the two sides disagree.
        if (peek() != 'g') throw Error("Invalid custom data");
        ++pos_;
    } else {
        readFields([&](const std::string& field, const Value& value) { core::FieldAccess::set(*object, field, value); });
    }
    closeObject(index);
    return result;
}

Value TextUnserializer::readEnum(bool byIndex) {
    Value name = unserialize();
    const core::EnumInfo* type = resolver_ && name.isText() ? resolver_->resolveEnum(name.asText()) : nullptr;
    if (!type) throw Error("Enum not found " + valueText(name));
    if (byIndex) {
        // For 'j' the layout is type, ':', constructor index, then ':', count and arguments, for
        // example ":2:0" after the type name.
        if (pos_ < text_.size()) ++pos_;  // the ":" before the index
        const std::int32_t i = readInt();
        if (i < 0 || static_cast<std::size_t>(i) >= type->constructors().size())
            throw Error("Unknown enum index " + valueText(name) + "@" + std::to_string(i));
        return readEnumArguments(*type, type->constructors()[static_cast<std::size_t>(i)].name);
    }
    // For 'w' the constructor name is read as a value and passed on as its text.
    const Value constructorName = unserialize();
    return readEnumArguments(*type, valueText(constructorName));
}

Value TextUnserializer::readEnumArguments(const core::EnumInfo& type, std::string_view constructorName) {
    // Both enum forms end in ':', the argument count and the arguments; a count of zero or less
    // reads no arguments.
    if (peek() != ':') throw Error("Invalid enum format");
    ++pos_;
    const std::int32_t count = readInt();
    std::vector<Value> args;
    for (std::int32_t i = 0; i < count; ++i) args.push_back(unserialize());
    Value result = type.make(constructorName, std::move(args));
    // Enums are registered only after their arguments, so an enum's index comes after the indexes
    // of any containers among its arguments.
    remember(result);
    return result;
}

Value TextUnserializer::readList() {
    auto list = std::make_shared<core::LinkedList>();
    Value result(list);
    const std::size_t index = openObject(result);
    while (peek() != 'h') list->add(unserialize());
    ++pos_;
    closeObject(index);
    return result;
}

Value TextUnserializer::readTextKeyMap() {
    auto map = std::make_shared<core::TextKeyMap>();
    Value result(map);
    const std::size_t index = openObject(result);
    while (peek() != 'h') {
        Value key = unserialize();
        if (!key.isText()) throw Error("Invalid object key");
        map->set(key.asText(), unserialize());
    }
    ++pos_;
    closeObject(index);
    return result;
}

Value TextUnserializer::readIntKeyMap() {
    auto map = std::make_shared<core::IntKeyMap>();
    Value result(map);
    const std::size_t index = openObject(result);
    // Each entry is ':', an integer key and a value; the first character that is not ':' must be
    // the closing 'h'.
    while (peek() == ':') {
        ++pos_;
        const std::int32_t key = readInt();
        map->set(key, unserialize());
    }
    if (peek() != 'h') throw Error("Invalid IntMap format");
    ++pos_;
    closeObject(index);
    return result;
}

Value TextUnserializer::readObjectKeyMap() {
    auto map = std::make_shared<core::ObjectKeyMap>();
    Value result(map);
    const std::size_t index = openObject(result);
    while (peek() != 'h') {
        Value key = unserialize();
        map->set(key, unserialize());
    }
    ++pos_;
    closeObject(index);
    return result;
}

Value TextUnserializer::readDate() {
    double time;
    const std::string_view rest = std::string_view(text_).substr(pos_);
    // Four digits and '-' select the date-text form, which takes at most 19 characters; any other
    // input is read as a float time, the form that the writer produces.
    if (rest.size() >= 5 && isDecimalDigit(rest[0]) && isDecimalDigit(rest[1]) && isDecimalDigit(rest[2]) && isDecimalDigit(rest[3]) &&
        rest[4] == '-') {
        const std::string_view dateText = rest.substr(0, 19);
        std::optional<double> local = core::DateValue::parseLocal(dateText);
        if (!local) throw Error("Invalid date format " + std::string(dateText));
        time = *local;
        pos_ += dateText.size();
    } else {
        time = readFloat();
    }
    Value result(std::make_shared<core::DateValue>(time));
    remember(result);
    return result;
}

Value TextUnserializer::readBytes() {
    // The count is the number of characters, not bytes, and it must fit in the text that remains.
    const std::int32_t count = readInt();
    if (peek() != ':') throw Error("Invalid bytes length");
    ++pos_;
    if (count < 0 || static_cast<std::size_t>(count) > text_.size() - pos_) throw Error("Invalid bytes length");
    const std::size_t n = static_cast<std::size_t>(count);
    // Each four characters give three bytes; a remainder of 2 or 3 characters gives 1 or 2 more
    // bytes, and a remainder of 1 gives none. For example, 6 characters give 4 bytes, matching
    // what the writer makes of 4 bytes.
    const std::size_t rest = n % 4;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(n / 4 * 3 + (rest >= 2 ? rest - 1 : 0));
    const auto value = [&](std::size_t i) -> unsigned { return kBytesValues[static_cast<unsigned char>(text_[pos_ + i])]; };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const unsigned c1 = value(i), c2 = value(i + 1), c3 = value(i + 2), c4 = value(i + 3);
        bytes.push_back(static_cast<std::uint8_t>((c1 << 2) | (c2 >> 4)));
        bytes.push_back(static_cast<std::uint8_t>((c2 << 4) | (c3 >> 2)));
        bytes.push_back(static_cast<std::uint8_t>((c3 << 6) | c4));
    }
    if (rest >= 2) {
        const unsigned c1 = value(i), c2 = value(i + 1);
        bytes.push_back(static_cast<std::uint8_t>((c1 << 2) | (c2 >> 4)));
        if (rest == 3) {
            const unsigned c3 = value(i + 2);
            bytes.push_back(static_cast<std::uint8_t>((c2 << 4) | (c3 >> 2)));
        }
    }
    pos_ += n;
    Value result(std::make_shared<core::RawBytes>(std::move(bytes)));
    remember(result);
    return result;
}

Value TextUnserializer::readObjectReference() {
    const std::int32_t index = readInt();
    // Indexes count the values that openObject and remember registered, in registration order;
    // strings are not counted, and a container that is still open cannot be referenced.
    if (index < 0 || static_cast<std::size_t>(index) >= objects_.size() || open_[static_cast<std::size_t>(index)])
        throw Error("Invalid reference");
    return objects_[static_cast<std::size_t>(index)];
}

}  // namespace platform::formats
