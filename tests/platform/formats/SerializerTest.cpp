/*
 * Checks a text format for dynamic values in both directions. Most write cases go through
 * TextSerializer::run, compare the text byte for byte, then read it back with
 * TextUnserializer::run and write it again to confirm the same text. The reader finds classes and
 * enums by name through a ClassResolver, so the test types below must be registered before any
 * text that names them is read. The error helpers catch Error and return its message, so faults
 * are compared as exact strings. The last test adds a token through the serializeExtension and
 * unserializeExtension hooks of subclasses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/DateValue.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/LinkedList.hpp"
#include "platform/core/ObjectKeyMap.hpp"
#include "platform/core/OrderedMap.hpp"
#include "platform/core/RawBytes.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/formats/SelfSerializing.hpp"
#include "platform/formats/TextSerializer.hpp"
#include "platform/formats/TextUnserializer.hpp"

using namespace platform::core;
using platform::formats::ClassResolver;
using platform::formats::SelfSerializing;
using platform::formats::TextSerializer;
using platform::formats::TextUnserializer;

namespace serialtest {

// Registered below as "test.serial.Mood". The "j" token picks a name by index, so index 0 is Calm.
// In the written "w" form the number after the name is the count of arguments that follow, which
// is 0 here.
enum class Mood { Calm, Happy };

// Only x, y, label and mood are registered as fields, so only those four are written, in that
// order. `constructed` shows whether a read instance went through the two-argument constructor.
class Point : public Object {
    PM_CLASS(Point)
public:
    // Leaves every field at its default and `constructed` false. The round-trip test expects a
    // read Point to have `constructed` false, so the reader does not use the two-argument
    // constructor.
    explicit Point(NoInit) {}
    // Marks instances built by this test code, so they can be told apart from ones the reader
    // creates.
    Point(int x, double y) : x(x), y(y) { constructed = true; }
    int x = -1;
    double y = 0;
    std::string label;
    Mood mood = Mood::Calm;
    // Not registered as a field, so it is never written and never set by the reader.
    bool constructed = false;
};

// Writes two values of its own instead of its fields.
class Packed : public Object, public SelfSerializing {
    // Registered with an empty field block, so the only data written for it is what serializeSelf
    // emits, between "C", the class name and a closing "g".
    PM_CLASS(Packed)
public:
    int a = 0;
    std::string b;
    // Produces "i5y1:q" for a = 5 and b = "q", giving "Cy18:test.serial.Packedi5y1:qg" in the
    // write test.
    void serializeSelf(TextSerializer& out) const override {
        out.serialize(Value(a));
        out.serialize(Value(b));
    }
    // Must read exactly the values serializeSelf wrote, in the same order. With a third value
    // before "g" the reader reports "Invalid custom data".
    void unserializeSelf(TextUnserializer& in) override {
        a = in.unserialize().toInt();
        b = in.unserialize().toText();
    }
};

// Has no PM_CLASS and no registration, so the writer has no name to give it and refuses it with
// "Cannot serialize Object".
class Unregistered : public Object {};

// An enum whose second constructor carries two arguments.
const EnumInfo& shapeEnum() {
    // The lambda runs once, on the first call. Later calls return the same EnumInfo, so the name
    // is registered only once.
    static const EnumInfo* info = [] {
        // The number beside each constructor name is its argument count: Dot takes none and Pair
        // takes two, as the written text "Pair:2i1y1:a" shows.
        auto* e = new EnumInfo("test.serial.Shape", {{"Dot", 0}, {"Pair", 2}});
        ClassRegistry::registerEnum(*e);
        return e;
    }();
    return *info;
}
// Calls shapeEnum during static initialization, so "test.serial.Shape" is registered before any
// test reads that name.
[[maybe_unused]] const bool shapeRegistered = (shapeEnum(), true);

}  // namespace serialtest

// Registers Mood with its names in index order (Calm = 0, Happy = 1), which the "j" token relies
// on.
PM_ENUM(serialtest::Mood)
PM_REGISTER_ENUM(serialtest::Mood, "test.serial.Mood", "Calm", "Happy")

PM_REGISTER_CLASS(serialtest::Point, "test.serial.Point", Object) {
    // The registration order of the fields is the write order: x, y, label, mood, as in
    // "cy17:test.serial.Pointy1:xi3y1:yd0.5y5:label…".
    c.field("x", &serialtest::Point::x);
    c.field("y", &serialtest::Point::y);
    c.field("label", &serialtest::Point::label);
    c.field("mood", &serialtest::Point::mood);
}

// Registered with no fields; the SelfSerializing base supplies its data.
PM_REGISTER_CLASS(serialtest::Packed, "test.serial.Packed", Object) {}

namespace {

// Writes one value with a fresh serializer and returns the whole text.
std::string write(const Value& v) { return TextSerializer::run(v); }
// Reads the first value of the text. Any text after it is left unread.
Value read(const std::string& text) { return TextUnserializer::run(text); }

// Reads one value with the given resolver and returns the Error message, or "(no error)" if
// nothing was thrown. Passing nullptr leaves the reader unable to resolve any name.
std::string readError(const std::string& text, const ClassResolver* resolver = &ClassResolver::registry()) {
    try {
        TextUnserializer reader(text, resolver);
        reader.unserialize();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Same pattern as readError, for the writer: returns the Error message, or "(no error)".
std::string writeError(const Value& v) {
    try {
        write(v);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Wraps a freshly made instance of T in a Value, forwarding the constructor arguments.
template <class T, class... A>
Value instance(A&&... args) {
    return Value(std::make_shared<T>(std::forward<A>(args)...));
}

// Sets the entries in the given order. The write test expects "k" before "j", so the map keeps
// insertion order when written.
Value textKeyMap(std::initializer_list<std::pair<std::string, Value>> entries) {
    auto map = std::make_shared<TextKeyMap>();
    for (const auto& [k, v] : entries) map->set(k, v);
    return Value(map);
}

// Goes through the two-argument constructor, so the original has `constructed` true while a read
// copy does not.
Value point(int x, double y, std::string label, serialtest::Mood mood) {
    auto p = std::make_shared<serialtest::Point>(x, y);
    p->label = std::move(label);
    p->mood = mood;
    return Value(p);
}

// NaN and the two infinities are written as the single letters k, m and p instead of "d" followed
// by digits.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One write expectation: a label for SCOPED_TRACE, the value, and the exact text it must produce.
struct WriteCase {
    const char* name;
    Value value;
    std::string text;
};

}  // namespace

// Every token the writer produces, checked byte for byte and read back to the same text.
TEST(TextSerializer, WritesEachTokenAndReadsItBack) {
    // Keys 7 and -2 are written in insertion order, each after a ":" ("q:7y1:x:-2nh").
    auto intMap = std::make_shared<IntKeyMap>();
    intMap->set(7, Value("x"));
    intMap->set(-2, Value());
    // A linked list writes every null as "n", even two in a row ("li1nnh"). Only arrays use "u"
    // runs.
    auto list = std::make_shared<LinkedList>();
    list->add(Value(1));
    list->add(Value());
    list->add(Value());
    // The key is an array, so the map is written with "M" and alternating key and value tokens
    // ("Mai1hth").
    auto objectMap = std::make_shared<ObjectKeyMap>();
    objectMap->set(Value::array({Value(1)}), Value(true));
    auto packed = std::make_shared<serialtest::Packed>();
    packed->a = 5;
    packed->b = "q";

    // Each text encodes one case. Examples: "u3" is a run of three nulls and a lone null stays
    // "n". "R0" refers to the first string already written, and object keys share that cache.
    // Floats keep up to fifteen significant digits, so 0.1 + 0.2 is written "d0.3", and exponents
    // have at least three digits ("d1e-005"). Integer 0 is the bare "z".
    const std::vector<WriteCase> cases = {
        {"object", Value::object({{"a", Value(1)}}), "oy1:ai1g"},
        {"null run and string reference", Value::array({Value(1), {}, {}, {}, Value("a"), Value("a")}),
         "ai1u3y1:aR0h"},
        {"encoded string", Value("a b/c~"), "y12:a%20b%2Fc%7E"},
        {"unreserved characters", Value("AZaz09!'()*-._"), "y14:AZaz09!'()*-._"},
        {"UTF-8 bytes", Value("\xC3\xA9+%"), "y12:%C3%A9%2B%25"},
        {"empty string", Value(""), "y0:"},
        {"quarter", Value(0.25), "d0.25"},
        {"whole float", Value(2.0), "d2"},
        {"small exponent", Value(1e-5), "d1e-005"},
        {"large exponent", Value(1e20), "d1e+020"},
        {"negative exponent", Value(1e-7), "d1e-007"},
        {"three-digit exponent", Value(-2.5e-300), "d-2.5e-300"},
        {"fifteen digits", Value(0.1 + 0.2), "d0.3"},
        {"fifteen digits, exponent form", Value(123456789012345678.0), "d1.23456789012346e+017"},
        {"NaN", Value(kNaN), "k"},
        {"minus infinity", Value(-kInf), "m"},
        {"plus infinity", Value(kInf), "p"},
        {"null", Value(), "n"},
        {"true", Value(true), "t"},
        {"false", Value(false), "f"},
        {"zero", Value(0), "z"},
        {"negative integer", Value(-12), "i-12"},
        {"smallest integer", Value(std::numeric_limits<int>::min()), "i-2147483648"},
        {"single null in array", Value::array({Value(), Value(1), Value()}), "ani1nh"},
        {"trailing null run", Value::array({Value(1), Value(), Value()}), "ai1u2h"},
        {"empty array", Value::array(), "ah"},
        {"keys share the string cache", Value::array({Value::object({{"x", Value(1)}}), Value::object({{"x", Value("x")}})}),
         "aoy1:xi1goR0R0gh"},
        {"linked list without null runs", Value(list), "li1nnh"},
        {"text-keyed map", textKeyMap({{"k", Value(1)}, {"j", Value("k")}}), "by1:ki1y1:jR0h"},
        {"int-keyed map", Value(intMap), "q:7y1:x:-2nh"},
        {"object-keyed map", Value(objectMap), "Mai1hth"},
        {"raw bytes, two", instance<RawBytes>(std::vector<std::uint8_t>{1, 2}), "s3:AQI"},
        {"raw bytes, three high", instance<RawBytes>(std::vector<std::uint8_t>{0xFF, 0xFE, 0xFD}), "s4:::79"},
        {"raw bytes, one", instance<RawBytes>(std::vector<std::uint8_t>{0}), "s2:AA"},
        {"raw bytes, none", instance<RawBytes>(), "s0:"},
        {"date", instance<DateValue>(1700000000000.0), "v1700000000000"},
        {"enum without arguments", EnumTraits<serialtest::Mood>::info().make("Happy"),
         "wy16:test.serial.Moody5:Happy:0"},
        {"enum with arguments", serialtest::shapeEnum().make("Pair", {Value(1), Value("a")}),
         "wy17:test.serial.Shapey4:Pair:2i1y1:a"},
        {"class instance", point(3, 0.5, "hi", serialtest::Mood::Happy),
         "cy17:test.serial.Pointy1:xi3y1:yd0.5y5:labely2:hiy4:moodwy16:test.serial.Moody5:Happy:0g"},
        {"class with its own writer", Value(packed), "Cy18:test.serial.Packedi5y1:qg"},
        {"class", Value(&serialtest::Point::staticClass()), "Ay17:test.serial.Point"},
        {"enum type", Value(&EnumTraits<serialtest::Mood>::info()), "By16:test.serial.Mood"},
    };
    // The second check rereads the text and writes the result again. Matching the text proves the
    // reader rebuilt a value the writer sees as the same, even for kinds without value equality.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write(c.value), c.text);
        EXPECT_EQ(write(read(c.text)), c.text);
    }
}

// The token alone decides the kind: "d2" reads as a Float even though its number is whole, and "z"
// reads as an Int.
TEST(TextSerializer, TokenFollowsTheKindNotTheNumber) {
    EXPECT_TRUE(read("z").isInt());
    EXPECT_TRUE(read("i7").isInt());
    EXPECT_TRUE(read("d2").isFloat());
    EXPECT_DOUBLE_EQ(read("d2").asFloat(), 2.0);
    EXPECT_TRUE(std::isnan(read("k").asFloat()));
    EXPECT_EQ(read("m").asFloat(), -kInf);
    EXPECT_EQ(read("p").asFloat(), kInf);
}

// Values with no token or no registered name make the writer throw an Error, not emit partial
// text.
TEST(TextSerializer, RefusesWhatTheFormatCannotHold) {
    Value function(std::make_shared<Function>([](std::span<const Value>) { return Value(); }));
    EXPECT_EQ(writeError(function), "Cannot serialize function");
    // A function nested in an array fails with the same message as a bare function, so the error
    // comes from the inner value.
    EXPECT_EQ(writeError(Value::array({Value(1), function})), "Cannot serialize function");
    EXPECT_EQ(writeError(instance<serialtest::Unregistered>()), "Cannot serialize Object");
    // OrderedMap has no token of its own and falls under the same "Cannot serialize Object"
    // message as an unregistered class.
    EXPECT_EQ(writeError(instance<OrderedMap>()), "Cannot serialize Object");
    EXPECT_EQ(writeError(instance<DateValue>(kNaN)), "Cannot serialize Invalid Date");
}

// Both directions stop at the same depth. With the limit at 1000, the extra opening "a" in the
// read case sits at index 1000 of the text, which the message reports.
TEST(TextSerializer, NestingIsLimitedOnBothSides) {
    const int limit = TextSerializer::kMaxDepth;
    // nested(d) builds d arrays, one inside the next. For example, nested(3) is written "aaahhh".
    auto nested = [](int depth) {
        Value v = Value::array();
        for (int i = 1; i < depth; ++i) v = Value::array({v});
        return v;
    };
    // The deepest accepted text: limit "a" tokens followed by limit closing "h" tokens.
    const std::string deepest = std::string(limit, 'a') + std::string(limit, 'h');
    EXPECT_EQ(write(nested(limit)), deepest);
    EXPECT_EQ(write(read(deepest)), deepest);

    // One level past the limit fails on writing instead of producing text that the reader would
    // refuse.
    EXPECT_EQ(writeError(nested(limit + 1)), "Cannot serialize a value nested deeper than 1000 levels");
    EXPECT_EQ(readError("a" + deepest + "h"), "Nesting too deep at position 1000");

    // A container holding itself is refused instead of overflowing the stack.
    Value self = Value::array();
    // Pushing the array into itself makes it contain itself, so a write would recurse forever
    // without the depth check.
    self.push(self);
    EXPECT_EQ(writeError(self), "Cannot serialize a value nested deeper than 1000 levels");
    self.asArray()->items.clear();  // break the cycle
}

// One read expectation: the input text and the value it must yield.
struct ReadCase {
    const char* text;
    Value expected;
};

// The reader accepts loose input instead of failing. "+" decodes to a space. An escape with fewer
// than two characters left inside the stated length stays literal ("a%"). An integer stops at its
// first non-digit and wraps on overflow: 4294967297 is 2^32 + 1 and reads as 1. A float stops
// where its number ends, so "1,5" gives 1.0.
TEST(TextUnserializer, ReadsNumbersAndStringsAsTheTextSays) {
    const std::vector<ReadCase> cases = {
        {"y3:a+b", Value("a b")},
        {"y6:%4a%4A", Value("JJ")},
        {"y3:%zz", Value(std::string(1, '\0'))},  // non-hexadecimal digits count as 0
        {"y3:%G1", Value("\x01")},
        {"y2:a%", Value("a%")},
        {"y3:a%4", Value("a%4")},
        {"y3:%41rest", Value("A")},  // the length bounds the text
        {"i-", Value(0)},
        {"i", Value(0)},
        {"i--5", Value(0)},
        {"i12x", Value(12)},
        {"i4294967297", Value(1)},
        {"i2147483648", Value(std::numeric_limits<int>::min())},
        {"i-2147483648", Value(std::numeric_limits<int>::min())},
        {"d+1.5", Value(1.5)},
        {"d1.5-3", Value(1.5)},
        {"d1,5", Value(1.0)},
        {"d.5", Value(0.5)},
        {"d1e", Value(1.0)},
        {"d1e+020", Value(1e20)},
        {"d-0", Value(0.0)},
        {"i1garbage", Value(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Value v = read(c.text);
        // Checks the kind as well as the value, so a case such as "d1,5" must come back as a Float
        // and not an Int 1.
        EXPECT_EQ(v.kind(), c.expected.kind());
        EXPECT_EQ(v, c.expected);
    }
    // A "d" with no number, or with letters only, reads as NaN instead of failing.
    EXPECT_TRUE(std::isnan(read("d").asFloat()));
    EXPECT_TRUE(std::isnan(read("dabc").asFloat()));
    // "d-0" gives negative zero, which compares equal to 0.0, so its sign is checked separately.
    EXPECT_TRUE(std::signbit(read("d-0").asFloat()));
    // "u0" and "u-4" add nothing, and "u2" adds two nulls, so rewriting gives [1, null, null] as
    // "ai1u2h".
    EXPECT_EQ(write(read("au0i1u-4u2h")), "ai1u2h");  // empty and negative runs add nothing
}

// A single reader keeps its position and its string cache between unserialize calls, so each call
// reads the next value in the text.
TEST(TextUnserializer, LeavesTheRestOfTheTextForTheNextValue) {
    TextUnserializer reader("i12i5d1.5-3ny1:aR0");
    EXPECT_EQ(reader.unserialize(), Value(12));
    EXPECT_EQ(reader.unserialize(), Value(5));
    EXPECT_EQ(reader.unserialize(), Value(1.5));  // the whole run "1.5-3" is consumed
    EXPECT_TRUE(reader.unserialize().isNull());
    // Reading "y1:a" stored "a" in the cache. The following "R0" in the next call reads that same
    // string again.
    EXPECT_EQ(reader.unserialize(), Value("a"));
    EXPECT_EQ(reader.unserialize(), Value("a"));
    // The text is 18 characters long ("i12" 3, "i5" 2, "d1.5-3" 6, "n" 1, "y1:a" 4, "R0" 2).
    // Reading past the end reports an empty character at that position.
    EXPECT_EQ(std::string("Invalid char  at position 18"), [&] {
        try {
            reader.unserialize();
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string();
    }());
}

TEST(TextUnserializer, ObjectReferencesShareCompletedContainers) {
    // Indices count every container in the order it begins: 0 outer, 1 inner array, 2 object.
    Value v = read("aaoy1:xi1ghr2r1h");
    // The outer array holds the inner array and the two references r2 and r1.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].asObject(), v[0][0].asObject());  // the same object, not a copy
    EXPECT_EQ(v[2].asArray(), v[0].asArray());

    // Values that join the object list after their parts: enum values, dates, raw bytes.
    Value late = read("awy16:test.serial.Moody4:Calm:0v10s2:AAr1r2r3h");
    EXPECT_EQ(late[3], late[0]);
    EXPECT_EQ(late[4].asInstance(), late[1].asInstance());
    EXPECT_EQ(late[5].asInstance(), late[2].asInstance());

    // A container may not refer to itself or to a container it is inside of.
    EXPECT_EQ(readError("ar0h"), "Invalid reference");
    EXPECT_EQ(readError("aoy1:xr0gh"), "Invalid reference");
    // Index 1 is the inner object, which is still open when r1 appears in its own field.
    EXPECT_EQ(readError("ooy1:xr1gg"), "Invalid reference");
}

// A "v" token holds either a local date and time text or a plain number of milliseconds. Any other
// shape fails with "Invalid date format" followed by the text.
TEST(TextUnserializer, ReadsDatesAsLocalTextOrMilliseconds) {
    Value fromText = read("v2024-03-05 14:07:09");
    auto date = fromText.as<DateValue>();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->toText(), "2024-03-05 14:07:09");
    EXPECT_EQ(date->time(), *DateValue::parseLocal("2024-03-05 14:07:09"));

    // A fractional millisecond count is kept as it is.
    EXPECT_EQ(read("v1500.5").as<DateValue>()->time(), 1500.5);
    EXPECT_EQ(readError("v2024-13"), "Invalid date format 2024-13");
    // A "T" between the day and the time is not accepted; only a space is.
    EXPECT_EQ(readError("v2024-03-05T14:07:09"), "Invalid date format 2024-03-05T14:07:09");
}

// The number after "s" counts characters, not bytes. The cases show 2 characters giving 1 byte, 3
// giving 2, 4 giving 3 and 6 giving 4. A lone trailing character gives none.
TEST(TextUnserializer, ReadsRawBytesLeniently) {
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"s3:AQI", {1, 2}},
        {"s4:::79", {0xFF, 0xFE, 0xFD}},
        {"s1:A", {}},              // a lone last character holds no byte
        {"s2:!!", {0}},            // characters outside the alphabet count as 0
        {"s6:AQIDBA", {1, 2, 3, 4}},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        auto raw = read(text).as<RawBytes>();
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->bytes(), bytes);
    }
}

// Positions are indices into the text. At the end of the text the character is shown empty, as in
// the "" and "a" cases. Each fault throws an Error with exactly the given message.
TEST(TextUnserializer, ReportsEachFaultWithItsText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Invalid char  at position 0"},
        {"a", "Invalid char  at position 1"},
        {"h", "Invalid char h at position 0"},
        {"ai1g", "Invalid char g at position 3"},
        {"l", "Invalid char  at position 1"},
        {"lu2h", "Invalid char u at position 1"},
        {"S", "Invalid char S at position 0"},
        {"\xFF", "Invalid char \xFF at position 0"},
        {"y5:ab", "Invalid string length"},
        {"y2ab", "Invalid string length"},
        {"y-1:", "Invalid string length"},
        {"R0", "Invalid string reference"},
        {"ay1:aR1h", "Invalid string reference"},
        {"ay1:aR-1h", "Invalid string reference"},
        {"r0", "Invalid reference"},
        {"aahr2h", "Invalid reference"},
        {"s5:AAAA", "Invalid bytes length"},
        {"s4AAAA", "Invalid bytes length"},
        {"s-1:", "Invalid bytes length"},
        {"o", "Invalid object"},
        {"oy1:ai1", "Invalid object"},
        {"oy1:a", "Invalid char  at position 5"},
        {"oi1i2g", "Invalid object key"},
        {"bi1i2h", "Invalid object key"},
        {"q:1i1x", "Invalid IntMap format"},
        {"q", "Invalid IntMap format"},
        {"wy16:test.serial.Moody5:Happy0", "Invalid enum format"},
        {"jy16:test.serial.Mood:9:0", "Unknown enum index test.serial.Mood@9"},
        {"jy16:test.serial.Mood:-1:0", "Unknown enum index test.serial.Mood@-1"},
        {"cy7:Nothingg", "Class not found Nothing"},
        {"Cy7:Nothingg", "Class not found Nothing"},
        {"ci5g", "Class not found 5"},
        {"Ay7:Nothing", "Class not found Nothing"},
        {"wy7:Nothingy1:a:0", "Enum not found Nothing"},
        {"jy7:Nothing:0:0", "Enum not found Nothing"},
        {"By7:Nothing", "Enum not found Nothing"},
        {"Cy17:test.serial.Pointg", "Invalid custom data"},
        {"Cy18:test.serial.Packedi1y1:bi2g", "Invalid custom data"},
        {"xy4:boom", "boom"},
        {"xi5", "5"},
        {"xai1y1:ah", "[1,a]"},
        {"cy17:test.serial.Pointy7:missingi1g", "Cannot set field missing of test.serial.Point"},
        {"au2000000000h", "Null run too long at position 12"},
        // A damaged name or character is shown whole: a NUL byte is written "\0".
        {"cy10:No%00thingg", "Class not found No\\0thing"},
        {"xy8:a%00%00b", "a\\0\\0b"},
        {std::string("ai1") + '\0' + "h", "Invalid char \\0 at position 3"},
    };
    // Each text goes through readError with the default registry resolver.
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readError(text), error);
    }
}

// The reader limits how much string data references may copy. Past that limit it throws instead of
// building the whole value.
TEST(TextUnserializer, CopiesOfReferencedStringsAreBounded) {
    // One long string referred to again and again: without a bound the copies would grow with the
    // square of the text's length.
    const std::string longText(100000, 'x');
    std::string text = "ay100000:" + longText;
    for (int i = 0; i < 1000; ++i) text += "R0";
    text += "h";
    // Only the start of the message is checked, since the reported position depends on where the
    // limit is reached.
    EXPECT_EQ(readError(text).rfind("String references too large at position ", 0), 0u);

    // A normal share of references reads fine.
    std::string some = "ay100000:" + longText + "R0R0R0h";
    // The array holds the long string and three references to it, four items in all.
    EXPECT_EQ(read(some).size(), 4u);
}

TEST(TextUnserializer, RoundTripsClassInstancesAndEnums) {
    Value original = point(-4, 2.25, "a b", serialtest::Mood::Happy);
    // Writes the instance and reads the text back with the registry resolver.
    Value copy = read(write(original));
    auto p = copy.as<serialtest::Point>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->constructed);  // made without its constructor
    EXPECT_EQ(p->x, -4);
    EXPECT_EQ(p->y, 2.25);
    EXPECT_EQ(p->label, "a b");
    EXPECT_EQ(p->mood, serialtest::Mood::Happy);

    // Pair's second argument is itself an array, so the arguments round-trip as full values.
    Value pair = serialtest::shapeEnum().make("Pair", {Value(1), Value::array({Value("z")})});
    Value pairCopy = read(write(pair));
    ASSERT_TRUE(pairCopy.isEnum());
    EXPECT_EQ(pairCopy.asEnum()->type, &serialtest::shapeEnum());
    EXPECT_EQ(pairCopy.asEnum()->name(), "Pair");
    EXPECT_EQ(pairCopy.asEnum()->args[0], Value(1));
    EXPECT_EQ(pairCopy.asEnum()->args[1][0], Value("z"));

    // "j" names the constructor by its index.
    EXPECT_EQ(read("jy17:test.serial.Shape:1:2i1i2"), serialtest::shapeEnum().make("Pair", {Value(1), Value(2)}));
    EXPECT_EQ(read("jy16:test.serial.Mood:0:0"), EnumTraits<serialtest::Mood>::info().make("Calm"));

    // "A" carries a class name and yields the registered ClassInfo itself; "B" does the same for
    // an enum type.
    EXPECT_EQ(read("Ay17:test.serial.Point").asClass(), &serialtest::Point::staticClass());
    EXPECT_EQ(read("By16:test.serial.Mood").asEnumType(), &EnumTraits<serialtest::Mood>::info());

    // The fields come from Packed::unserializeSelf, which reads the int and then the string.
    auto packed = read("Cy18:test.serial.Packedi9y2:ohg").as<serialtest::Packed>();
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->a, 9);
    EXPECT_EQ(packed->b, "oh");
}

// With no resolver, the reader cannot turn any name into a class or enum, even a registered one.
TEST(TextUnserializer, NamesResolveOnlyThroughTheResolver) {
    const std::string text = write(point(1, 1, "", serialtest::Mood::Calm));
    EXPECT_EQ(readError(text, nullptr), "Class not found test.serial.Point");
    EXPECT_EQ(readError("By16:test.serial.Mood", nullptr), "Enum not found test.serial.Mood");

    // A resolver may map names of another program onto ours.
    struct Renaming : ClassResolver {
        const ClassInfo* resolveClass(std::string_view name) const override {
            return name == "old.Point" ? &serialtest::Point::staticClass() : nullptr;
        }
        const EnumInfo* resolveEnum(std::string_view name) const override {
            return name == "old.Mood" ? &EnumTraits<serialtest::Mood>::info() : nullptr;
        }
    } renaming;
    TextUnserializer reader("cy9:old.Pointy1:xi8y4:moodwy8:old.Moody5:Happy:0g");
    // The resolver is swapped in after construction. Both names in the text go through it: the
    // class and the enum inside the mood field.
    reader.setResolver(&renaming);
    auto p = reader.unserialize().as<serialtest::Point>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 8);
    EXPECT_EQ(p->mood, serialtest::Mood::Happy);
    // The renaming resolver does not fall back to the registry, so the registered name fails here.
    EXPECT_EQ(readError("cy17:test.serial.Pointg", &renaming), "Class not found test.serial.Point");
}

TEST(TextUnserializer, ReadsContainersOfEveryKind) {
    // "b" reads a map with text keys. The repeated key "a" keeps its first place in the key order
    // and takes the last value, 3.
    Value map = read("by1:ai1y1:bR0y1:ai3h");
    auto textMap = map.as<TextKeyMap>();
    ASSERT_NE(textMap, nullptr);
    EXPECT_EQ(textMap->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(textMap->get("a"), Value(3));  // a later entry replaces the value in place
    EXPECT_EQ(textMap->get("b"), Value("a"));

    // After "q", each key is a ":" and a number followed by its value; "h" ends the map.
    auto intMap = read("q:5n:-1y1:xh").as<IntKeyMap>();
    ASSERT_NE(intMap, nullptr);
    EXPECT_EQ(intMap->keys(), (std::vector<std::int32_t>{5, -1}));
    EXPECT_EQ(intMap->get(-1), Value("x"));

    // The second key object refers to "x" through R0. It is still a separate object, so the map
    // holds two keys.
    auto objectMap = read("Moy1:xi1gi1oR0i2gi2h").as<ObjectKeyMap>();
    ASSERT_NE(objectMap, nullptr);
    EXPECT_EQ(objectMap->size(), 2u);  // two equal-looking objects are two keys

    // The nulls in a list are individual "n" tokens; the list holds 1, null, null.
    auto list = read("li1nnh").as<LinkedList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(list->first(), Value(1));

    // A repeated key in an object behaves like one in the text-keyed map: first position, last
    // value.
    Value object = read("oy1:ai1y1:bai2hR0i3g");
    EXPECT_EQ(object.asObject()->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(object.get("a"), Value(3));
}

TEST(TextSerializer, ManifestOfRecordsRoundTrips) {
    // Each record's id and path are the same text, so the writer can emit the path as a reference
    // to the id string.
    const std::vector<std::array<const char*, 3>> assets = {
        {"assets/globalConfig.json", "assets/globalConfig.json", "TEXT"},
        {"assets/music/room a.ogg", "assets/music/room a.ogg", "MUSIC"},
        {"graphics/ü.png", "graphics/ü.png", "IMAGE"},
    };
    Value list = Value::array();
    for (const auto& [id, path, type] : assets)
        list.push(Value::object({{"id", Value(id)}, {"path", Value(path)}, {"type", Value(type)}}));

    // Cache indices in the expected text: "id" 0, first path 1, "path" 2, "type" 3, "TEXT" 4,
    // second path 5, "MUSIC" 6, third path 7. So R1 repeats the first id as its path.
    const std::string text = write(list);
    EXPECT_EQ(text,
              "aoy2:idy26:assets%2FglobalConfig.jsony4:pathR1y4:typey4:TEXTg"
              "oR0y29:assets%2Fmusic%2Froom%20a.oggR2R5R3y5:MUSICg"
              "oR0y21:graphics%2F%C3%BC.pngR2R7R3y5:IMAGEgh");

    // The reader rebuilds the repeated strings from the same cache, so each field matches its
    // source.
    Value back = read(text);
    ASSERT_EQ(back.size(), assets.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        EXPECT_EQ(back[i].get("id"), Value(assets[i][0]));
        EXPECT_EQ(back[i].get("path"), Value(assets[i][1]));
        EXPECT_EQ(back[i].get("type"), Value(assets[i][2]));
    }
}

namespace {

// A writer and reader pair that add a token of their own, as the game does for its buffers.
class Marker : public Object {
public:
    // Not registered as a class, so a plain TextSerializer refuses it with "Cannot serialize
    // Object".
    explicit Marker(int id) : id(id) {}
    int id;
};

class MarkerSerializer : public TextSerializer {
protected:
    // Returns false for any value that is not a Marker, leaving it to the base writer; otherwise
    // writes it and returns true.
    bool serializeExtension(const Value& value) override {
        auto marker = value.as<Marker>();
        if (!marker) return false;
        // The marker token "S", then the id as an ordinary int token ("Si4"), which the reader
        // side reads back with unserialize.
        append('S');
        serialize(Value(marker->id));
        return true;
    }
};

class MarkerUnserializer : public TextUnserializer {
public:
    using TextUnserializer::TextUnserializer;

protected:
    // Returns nullopt for any token other than "S", which leaves the base reader to raise its
    // error. That is why the strict reader below throws on "T".
    std::optional<Value> unserializeExtension(char token) override {
        if (token != 'S') return std::nullopt;
        // Reads the following int token and uses it as the Marker's id.
        return Value(std::make_shared<Marker>(unserialize().toInt()));
    }
};

}  // namespace

TEST(TextSerializer, SubclassesAddTokens) {
    Value value = Value::object({{"m", Value(std::make_shared<Marker>(4))}, {"n", Value(1)}});
    // The plain writer fails as soon as it meets the marker, even though the other field could be
    // written.
    EXPECT_EQ(writeError(value), "Cannot serialize Object");

    MarkerSerializer writer;
    writer.serialize(value);
    // Only the marker uses the new token; the key, the key cache and the int are written as usual.
    EXPECT_EQ(writer.text(), "oy1:mSi4y1:ni1g");

    MarkerUnserializer reader(writer.text());
    Value back = reader.unserialize();
    auto marker = back.get("m").as<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->id, 4);
    // A plain reader does not know "S", so it fails at index 5, where the marker begins.
    EXPECT_EQ(readError("oy1:mSi4g"), "Invalid char S at position 5");
    MarkerUnserializer strict("T");
    EXPECT_THROW(strict.unserialize(), Error);
}
