/*
 * Turns a Value tree into the letter-token text that TextUnserializer reads back. run makes a
 * fresh writer and calls serialize, which first offers each value to serializeExtension, then
 * picks a token by the value's kind; the array, object, enum and instance writers call serialize
 * again for every item. All calls on one writer share the depth_ counter, which DepthGuard bounds,
 * and the strings_ table, which numbers each distinct string in the order it is first written so
 * that later copies become "R" and that number. The reader must see strings in the same order to
 * resolve those numbers.
 */
#include "platform/formats/TextSerializer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/DateValue.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/LinkedList.hpp"
#include "platform/core/ObjectKeyMap.hpp"
#include "platform/core/RawBytes.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/formats/SelfSerializing.hpp"

namespace platform::formats {

using core::Error;
using core::Value;

namespace {

// Bytes that stay as they are in string text; every other byte becomes "%XX".
constexpr std::array<bool, 256> kKeptBytes = [] {
    // Only ASCII letters, digits and !'()*-._ pass through unchanged, so "a b" becomes "a%20b".
    std::array<bool, 256> kept{};
    for (int c = 'A'; c <= 'Z'; ++c) kept[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) kept[c] = true;
    for (int c = '0'; c <= '9'; ++c) kept[c] = true;
    for (char c : std::string_view("!'()*-._")) kept[static_cast<unsigned char>(c)] = true;
    return kept;
}();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Raises the shared depth_ counter while one value is being written and lowers it on scope exit,
// including when an exception unwinds.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) {
        if (++depth_ > TextSerializer::kMaxDepth) {
            // The destructor never runs for a constructor that throws, so the increment is undone
            // here before the error leaves.
            --depth_;
            throw Error("Cannot serialize a value nested deeper than " + std::to_string(TextSerializer::kMaxDepth) +
                        " levels");
        }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

// The writer is local and discarded, so its buffer is moved out instead of copied.
std::string TextSerializer::run(const Value& value) {
    TextSerializer writer;
    writer.serialize(value);
    return std::move(writer.out_);
}

std::string TextSerializer::formatFloat(double value) {
    // Shortest form of C's "%.15g".
    char buf[40];
    // In the general format with precision 15, trailing zeros are dropped: 0.25 gives "0.25" and
    // 1e20 gives "1e+20".
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos) return std::string(text);
    // "%.15g" always writes the exponent's sign; widen its digits to three.
    std::string out(text.substr(0, e + 2));
    const std::string_view digits = text.substr(e + 2);
    for (std::size_t i = digits.size(); i < 3; ++i) out.push_back('0');
    out.append(digits);
    return out;
}

void TextSerializer::appendInt(std::int64_t value) {
    // 24 characters hold any int64, which needs at most 19 digits and a sign.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, end);
}

void TextSerializer::writeString(std::string_view s) {
    // A string that is already in the table costs only its index, so "abc" written twice comes out
    // as "y3:abc" and then "R0" if it was the first string.
    auto it = strings_.find(s);
    if (it != strings_.end()) {
        out_.push_back('R');
        appendInt(it->second);
        return;
    }
    // The index is the table size before insertion, so strings are numbered 0, 1, 2... in order of
    // first appearance, the same order in which the reader appends each 'y' string.
    strings_.emplace(std::string(s), static_cast<std::int32_t>(strings_.size()));

    // The length counts encoded characters, two extra for each escaped byte: "a b" is written as
    // "y5:a%20b".
    std::size_t encodedLength = s.size();
    for (unsigned char c : s)
        if (!kKeptBytes[c]) encodedLength += 2;
    out_.push_back('y');
    appendInt(static_cast<std::int64_t>(encodedLength));
    out_.push_back(':');
    if (encodedLength == s.size()) {
        out_.append(s);
        return;
    }
    // The output grows once to its final size and is then filled in place.
    const std::size_t start = out_.size();
    out_.resize(start + encodedLength);
    char* p = out_.data() + start;
    for (unsigned char c : s) {
        if (kKeptBytes[c]) {
            *p++ = static_cast<char>(c);
        } else {
            *p++ = '%';
            *p++ = kHexDigits[c >> 4];
            *p++ = kHexDigits[c & 15];
        }
    }
}

void TextSerializer::writeBytes(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    // Six bits per character, rounded up, with no padding: 1 byte gives 2 characters, 2 bytes give
    // 3, 3 bytes give 4 and 4 bytes give 6.
    const std::size_t chars = (n * 8 + 5) / 6;
    out_.push_back('s');
    appendInt(static_cast<std::int64_t>(chars));
    out_.push_back(':');
    const std::size_t start = out_.size();
    out_.resize(start + chars);
    char* p = out_.data() + start;
    std::size_t i = 0;
    // Each full group of three bytes becomes four characters taken from kBytesAlphabet.
    for (; i + 3 <= n; i += 3) {
        const unsigned b1 = bytes[i], b2 = bytes[i + 1], b3 = bytes[i + 2];
        *p++ = kBytesAlphabet[b1 >> 2];
        *p++ = kBytesAlphabet[((b1 << 4) | (b2 >> 4)) & 63];
        *p++ = kBytesAlphabet[((b2 << 2) | (b3 >> 6)) & 63];
        *p++ = kBytesAlphabet[b3 & 63];
    }
    // A tail of two bytes yields three characters and a tail of one byte yields two, with the
    // unused low bits set to zero.
    if (n - i == 2) {
        const unsigned b1 = bytes[i], b2 = bytes[i + 1];
        *p++ = kBytesAlphabet[b1 >> 2];
        *p++ = kBytesAlphabet[((b1 << 4) | (b2 >> 4)) & 63];
        *p++ = kBytesAlphabet[(b2 << 2) & 63];
    } else if (n - i == 1) {
        const unsigned b1 = bytes[i];
        *p++ = kBytesAlphabet[b1 >> 2];
        *p++ = kBytesAlphabet[(b1 << 4) & 63];
    }
}

void TextSerializer::writeFloatToken(double value) {
    // NaN and the infinities get their own letters because formatFloat handles only finite values.
    if (std::isnan(value)) {
        out_.push_back('k');
    } else if (std::isinf(value)) {
        out_.push_back(value < 0 ? 'm' : 'p');
    } else {
        out_.push_back('d');
        out_.append(formatFloat(value));
    }
}

void TextSerializer::serialize(const Value& value) {
    // Counts every value written, so the limit applies to leaves as well as containers.
    DepthGuard guard(depth_);
    // A subclass gets the first chance at every value, including values nested inside containers.
    if (serializeExtension(value)) return;
    switch (value.kind()) {
        case Value::Kind::Null: out_.push_back('n'); return;
        case Value::Kind::Bool: out_.push_back(value.asBool() ? 't' : 'f'); return;
        case Value::Kind::Int:
            // Zero has a one-letter token: 0 is written "z" and 5 is written "i5".
            if (value.asInt() == 0) {
                out_.push_back('z');
            } else {
                out_.push_back('i');
                appendInt(value.asInt());
            }
            return;
        case Value::Kind::Float: writeFloatToken(value.asFloat()); return;
        case Value::Kind::Text: writeString(value.asText()); return;
        case Value::Kind::Array: writeArray(value); return;
        case Value::Kind::Object: writeObject(value); return;
        case Value::Kind::Enum: writeEnum(value); return;
        case Value::Kind::Instance: writeInstance(value); return;
        case Value::Kind::Class:
            out_.push_back('A');
            writeString(value.asClass()->name());
            return;
        case Value::Kind::EnumType:
            out_.push_back('B');
            writeString(value.asEnumType()->name());
            return;
        case Value::Kind::Function: throw Error("Cannot serialize function");
        // Nothing is written for this kind; it goes on to the general error below.
        case Value::Kind::Bytes: break;
    }
    throw Error("Cannot serialize " + value.toText());
}

void TextSerializer::writeArray(const Value& value) {
    out_.push_back('a');
    // Consecutive nulls are collected and flushed as one token: [null, null, null, 1] becomes
    // "au3i1h" and [1, null, 2] becomes "ai1ni2h".
    std::size_t nulls = 0;
    auto flushNulls = [&] {
        if (nulls == 1) {
            out_.push_back('n');
        } else if (nulls > 1) {
            out_.push_back('u');
            appendInt(static_cast<std::int64_t>(nulls));
        }
        nulls = 0;
    };
    for (const Value& item : value.asArray()->items) {
        if (item.isNull()) {
            ++nulls;
            continue;
        }
        flushNulls();
        serialize(item);
    }
    flushNulls();
    out_.push_back('h');
}

void TextSerializer::writeObject(const Value& value) {
    out_.push_back('o');
    // Each field is written as a name string followed by its value, in the order fields() gives.
    for (const auto& [name, field] : value.asObject()->fields()) {
        writeString(name);
        serialize(field);
    }
    out_.push_back('g');
}

void TextSerializer::writeEnum(const Value& value) {
    // Written as "w", the type name, the constructor name, ":", the argument count and the
    // arguments, which is the layout that readEnumArguments expects.
    const core::EnumValue& e = *value.asEnum();
    out_.push_back('w');
    writeString(e.type->name());
    writeString(e.name());
    out_.push_back(':');
    appendInt(static_cast<std::int64_t>(e.args.size()));
    for (const Value& arg : e.args) serialize(arg);
}

void TextSerializer::writeInstance(const Value& value) {
    core::Object* object = value.asInstance().get();
    // The order of the tests decides the token. The built-in container, date and byte types are
    // matched first, so they are written whether or not their class has a registered name. Every
    // other instance needs a class name that the reader can resolve.
    if (auto* map = dynamic_cast<core::TextKeyMap*>(object)) {
        out_.push_back('b');
        for (const auto& [key, item] : map->entries()) {
            writeString(key);
            serialize(item);
        }
        out_.push_back('h');
    } else if (auto* intMap = dynamic_cast<core::IntKeyMap*>(object)) {
        out_.push_back('q');
        for (const auto& [key, item] : intMap->entries()) {
            out_.push_back(':');
            appendInt(key);
            serialize(item);
        }
        out_.push_back('h');
    } else if (auto* objectMap = dynamic_cast<core::ObjectKeyMap*>(object)) {
        out_.push_back('M');
        for (const auto& [key, item] : objectMap->entries()) {
            serialize(key);
            serialize(item);
        }
        out_.push_back('h');
    } else if (auto* list = dynamic_cast<core::LinkedList*>(object)) {
        out_.push_back('l');
        for (const Value& item : list->items()) serialize(item);
        out_.push_back('h');
    } else if (auto* date = dynamic_cast<core::DateValue*>(object)) {
        // "v" is followed by plain float text, which has no form for NaN or infinity.
        if (!std::isfinite(date->time())) throw Error("Cannot serialize " + value.toText());
        out_.push_back('v');
        out_.append(formatFloat(date->time()));
    } else if (auto* bytes = dynamic_cast<core::RawBytes*>(object)) {
        writeBytes(bytes->bytes());
    } else if (object->classInfo().name().empty()) {
        // A class that is not registered could not be created again by name.
        throw Error("Cannot serialize " + value.toText());
    } else if (auto* custom = dynamic_cast<SelfSerializing*>(object)) {
        // The class writes its own data between the name and the closing "g"; the reader calls
        // unserializeSelf at the same point.
        out_.push_back('C');
        writeString(object->classInfo().name());
        custom->serializeSelf(*this);
        out_.push_back('g');
    } else {
        // Fields are written by name, so the reader sets them through FieldAccess and does not
        // depend on their order.
        out_.push_back('c');
        writeString(object->classInfo().name());
        for (const std::string& field : core::FieldAccess::fields(value)) {
            writeString(field);
            // A list field reads as the owner's list itself; it is written as the array it holds.
            const Value item = core::FieldAccess::get(*object, field);
            // Writing a copy of the list as an array keeps the owner's list itself out of the
            // output.
            const auto list = item.as<core::ListValue>();
            serialize(list ? list->copy() : item);
        }
        out_.push_back('g');
    }
}

}  // namespace platform::formats
