/*
 * Tests the core Value containers. TextKeyMap and IntKeyMap keep first-insertion order with
 * in-place replacement, ObjectKeyMap keys containers by identity and plain values by value, and
 * OrderedMap orders keys through compareKeys. The file also tests LinkedList ends and DateValue's
 * local-time text round-trip. The Side enum is registered so OrderedMap can order enum keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/DateValue.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/LinkedList.hpp"
#include "platform/core/ObjectKeyMap.hpp"
#include "platform/core/OrderedMap.hpp"
#include "platform/core/TextKeyMap.hpp"

using namespace platform::core;

namespace containertest {
// The enumerator order is the order OrderedMap lists these keys in.
enum class Side { Left, Right, Up, Down };
}
PM_ENUM(containertest::Side)
PM_REGISTER_ENUM(containertest::Side, "test.containers.Side", "Left", "Right", "Up", "Down")

TEST(TextKeyMap, KeepsFirstInsertionOrderThroughReplaceAndRemove) {
    TextKeyMap map;
    map.set("b", Value(1));
    map.set("a", Value(2));
    map.set("c", Value(3));
    map.set("b", Value(4));  // replaced in place
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(map.get("b"), Value(4));
    // The second remove finds nothing and returns false.
    EXPECT_TRUE(map.remove("a"));
    EXPECT_FALSE(map.remove("a"));
    EXPECT_EQ(map.get("c"), Value(3));  // positions after the removed entry still resolve
    // A key added again after removal goes to the end, not back to its old place.
    map.set("a", Value(5));
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_TRUE(map.get("zz").isNull());
    EXPECT_FALSE(map.has("zz"));
}

// A negative key works like any other, and replacing -1 with a text keeps its place and changes
// only the value type.
TEST(IntKeyMap, KeepsFirstInsertionOrderThroughReplaceAndRemove) {
    IntKeyMap map;
    for (int k : {30, -1, 7}) map.set(k, Value(k * 2));
    map.set(-1, Value("x"));
    EXPECT_EQ(map.keys(), (std::vector<std::int32_t>{30, -1, 7}));
    EXPECT_TRUE(map.remove(30));
    EXPECT_EQ(map.get(7), Value(14));
    EXPECT_EQ(map.get(-1), Value("x"));
    EXPECT_EQ(map.size(), 2u);
}

// a and b have equal content but are two keys. Int 1 and Float 1.0 also differ, so five entries
// result.
TEST(ObjectKeyMap, ContainersAreKeysByIdentityAndPlainValuesByValue) {
    ObjectKeyMap map;
    Value a = Value::object({{"x", Value(1)}});
    Value b = Value::object({{"x", Value(1)}});  // equal content, another object
    map.set(a, Value(1));
    map.set(b, Value(2));
    map.set(Value("k"), Value(3));
    map.set(Value(1), Value(4));
    map.set(Value(1.0), Value(5));  // an Int and a Float are different keys
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.get(a), Value(1));
    EXPECT_EQ(map.get(b), Value(2));
    // A separately built string finds the entry, so text keys compare by content.
    EXPECT_EQ(map.get(Value(std::string("k"))), Value(3));
    EXPECT_EQ(map.get(Value(1)), Value(4));
    EXPECT_TRUE(map.remove(a));
    EXPECT_EQ(map.get(b), Value(2));
    // After a is removed, b is the first key and is the same object, not a copy.
    EXPECT_EQ(map.keys().front().asObject(), b.asObject());
}

// Keys inserted as Down, Left, Up, Right are listed in enumerator order. Setting Up again replaces
// its value, so the size stays 4.
TEST(OrderedMap, ListsEnumKeysInConstructorOrder) {
    const EnumInfo& side = EnumTraits<containertest::Side>::info();
    OrderedMap map;
    for (const char* name : {"Down", "Left", "Up", "Right"}) map.set(side.make(name), Value(name));
    map.set(side.make("Up"), Value("again"));
    std::vector<std::string> names;
    for (const auto& [key, value] : map.entries()) names.push_back(key.asEnum()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Right", "Up", "Down"}));
    EXPECT_EQ(map.get(side.make("Up")), Value("again"));
    EXPECT_EQ(map.size(), 4u);

    // Numbers compare numerically and text lexicographically ("ab" before "b"). NaN equals NaN and
    // sorts after even 1e300.
    EXPECT_LT(OrderedMap::compareKeys(Value(-2), Value(3)), 0);
    EXPECT_LT(OrderedMap::compareKeys(Value("ab"), Value("b")), 0);
    EXPECT_EQ(OrderedMap::compareKeys(Value(std::nan("")), Value(std::nan(""))), 0);
    EXPECT_GT(OrderedMap::compareKeys(Value(std::nan("")), Value(1e300)), 0);
}

// push adds at the front and add at the back, giving 1, 2, 3. pop takes from the front and returns
// null once the list is empty.
TEST(LinkedList, AddsAtBothEndsAndRemovesByValue) {
    LinkedList list;
    list.add(Value(2));
    list.push(Value(1));
    list.add(Value(3));
    EXPECT_EQ(list.first(), Value(1));
    EXPECT_EQ(list.last(), Value(3));
    EXPECT_TRUE(list.remove(Value(2)));
    EXPECT_FALSE(list.remove(Value(2)));
    EXPECT_EQ(list.pop(), Value(1));
    EXPECT_EQ(list.pop(), Value(3));
    EXPECT_TRUE(list.pop().isNull());
    EXPECT_TRUE(list.isEmpty());
}

// parseLocal accepts only the full date-and-time form with a space, and toText gives the same text
// back, including a leap day.
TEST(DateValue, LocalTextRoundTrips) {
    for (const char* text : {"2024-03-05 14:07:09", "1999-12-31 23:59:59", "2000-02-29 00:00:00"}) {
        SCOPED_TRACE(text);
        auto time = DateValue::parseLocal(text);
        ASSERT_TRUE(time.has_value());
        EXPECT_EQ(DateValue(*time).toText(), text);
    }
    auto later = DateValue::parseLocal("2024-03-05 14:07:10");
    // Times one second apart differ by 1000, so the values count milliseconds.
    EXPECT_EQ(*later - *DateValue::parseLocal("2024-03-05 14:07:09"), 1000.0);

    // Rejected: a date with no time, a non-digit in the seconds, slash separators, and a trailing
    // space.
    for (const char* bad : {"2024-03-05", "2024-03-05 14:07:0x", "2024/03/05 14:07:09", "2024-03-05 14:07:09 "})
        EXPECT_FALSE(DateValue::parseLocal(bad).has_value()) << bad;
    // NaN and an out-of-range value both print as "Invalid Date".
    EXPECT_EQ(DateValue(std::nan("")).toText(), "Invalid Date");
    EXPECT_EQ(DateValue(1e300).toText(), "Invalid Date");
}
