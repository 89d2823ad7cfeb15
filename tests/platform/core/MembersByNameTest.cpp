/*
 * Checks reaching a registered class's events, lists and integer-keyed maps by name through
 * FieldAccess. Lamp declares the members and the PM_REGISTER_CLASS block binds each to a name. The
 * tests read those names into Values and call methods on them by name. A value read this way
 * refers to the owner's own member, so changes show both ways, while copy gives a detached
 * snapshot. Once the owner has been released, using the value throws Error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/EventValue.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/IntMapBinding.hpp"
#include "platform/core/ListValue.hpp"
#include "platform/core/TypedEvent.hpp"

using namespace platform::core;

namespace bynametest {

class Lamp : public Object {
    PM_CLASS(Lamp)
public:
    TypedEvent<> onLit;
    TypedEvent<int, int> onMoved;
    TypedEvent<const std::shared_ptr<Lamp>&> onLinked;
    std::vector<std::string> tags;
    std::vector<int> steps;
    std::map<std::int32_t, std::string> labels;
    // Two events built up front. They are registered with readonlyList, so their count cannot
    // change by name.
    std::vector<TypedEvent<>> onStep = std::vector<TypedEvent<>>(2);
    int setterCalls = 0;
    // Returns a reference into colours_, so item edits made by name change the private vector
    // without going through setColours.
    std::vector<std::string>& colours() { return colours_; }
    void setColours(const std::vector<std::string>& value) {
        // Counts whole writes, which the tests expect to arrive here and not as item edits.
        ++setterCalls;
        colours_ = value;
    }
    int litCount = 0;
    void lit() { ++litCount; }

    static TypedEvent<bool> onSwitch;
    static std::vector<std::string> palette;

private:
    std::vector<std::string> colours_;
};

// Out-of-class definitions of the statics, which the tests reach through the class object rather
// than an instance.
TypedEvent<bool> Lamp::onSwitch;
std::vector<std::string> Lamp::palette;

}  // namespace bynametest

PM_REGISTER_CLASS(bynametest::Lamp, "test.byname.Lamp", Object) {
    using T = bynametest::Lamp;
    c.event("onLit", &T::onLit);
    c.event("onMoved", &T::onMoved);
    c.event("onLinked", &T::onLinked);
    c.list("tags", &T::tags);
    c.list("steps", &T::steps);
    c.readonlyList("onStep", &T::onStep);
    // Getter and setter pair: the getter supplies the live vector, and the setter takes whole
    // replacements.
    c.list("colours", &T::colours, &T::setColours);
    c.method("lit", &T::lit);
    c.staticEvent("onSwitch", &T::onSwitch);
    c.staticList("palette", &T::palette);
    using Labels = IntMapBinding<std::string>;
    // The map is bound by hand as a property. A read wraps the owner's map through
    // IntMapBinding::of, and a write replaces it through assign.
    c.property(
        "labels", [](T& self) { return Labels::of(self, &T::labels, "labels"); },
        [](T& self, const Value& v) { Labels::assign(self.labels, v, "labels"); });
}

namespace {

using bynametest::Lamp;

// Makes a callable Value that records the tag followed by each argument's text, separated by
// spaces. For example, dispatch(3, 4) records "first 3 4". calls is captured by reference and must
// outlive every dispatch that can reach the function.
Value recorder(std::vector<std::string>& calls, std::string tag) {
    return Value(std::make_shared<Function>([&calls, tag](std::span<const Value> args) {
        std::string line = tag;
        for (const Value& a : args) line.append(" ").append(a.toText());
        calls.push_back(line);
        return Value();
    }));
}

Value call(const Value& target, const char* name, std::vector<Value> args = {}) {
    // Invokes the method called name on target with the given arguments and returns its result.
    return FieldAccess::call(target, name, args);
}

TEST(EventsByName, ListenersAddedByNameFireWithConvertedArgumentsAndCanBeRemoved) {
    auto lamp = std::make_shared<Lamp>();
    std::vector<std::string> calls;
    const Value first = recorder(calls, "first");
    const Value second = recorder(calls, "second");
    const Value moved = FieldAccess::get(Value(lamp), "onMoved");
    ASSERT_NE(moved.as<EventValue>(), nullptr);
    call(moved, "add", {first});
    // Adding a function that is already a listener leaves the count unchanged, which is why size
    // is 2 below.
    call(moved, "add", {first});                         // the same function again: no change
    call(moved, "add", {second, Value(false), Value(5)});  // a higher priority runs first
    EXPECT_EQ(lamp->onMoved.size(), 2u);
    lamp->onMoved.dispatch(3, 4);
    // second was added last but is recorded first, because of the extra arguments given at its
    // add.
    EXPECT_EQ(calls, (std::vector<std::string>{"second 3 4", "first 3 4"}));

    // A second read of the event reaches the same listeners.
    calls.clear();
    // Removing through a freshly read value succeeds, and then the first value no longer finds the
    // listener: both values act on one listener set.
    EXPECT_TRUE(call(FieldAccess::get(Value(lamp), "onMoved"), "remove", {second}).asBool());
    EXPECT_FALSE(call(moved, "remove", {second}).asBool());
    EXPECT_TRUE(call(moved, "has", {first}).asBool());
    // Dispatch by name hands the Values to the listeners, so the recorder sees "7 8".
    call(moved, "dispatch", {Value(7), Value(8)});
    EXPECT_EQ(calls, std::vector<std::string>{"first 7 8"});
    // size is read as a field, not called as a method.
    EXPECT_EQ(FieldAccess::get(moved, "size").asInt(), 1);
    call(moved, "removeAll");
    EXPECT_EQ(lamp->onMoved.size(), 0u);
}

TEST(EventsByName, OnceListenersCancelAndMethodIdentity) {
    auto lamp = std::make_shared<Lamp>();
    std::vector<std::string> calls;
    const Value lit = FieldAccess::get(Value(lamp), "onLit");
    // A listener that cancels stops the dispatch; the raiser sees the flag.
    call(lit, "add", {Value(std::make_shared<Function>([&](std::span<const Value>) {
                          // Cancels the dispatch that is running this listener, so "later" never
                          // runs. The true passed after the function makes this a once-listener,
                          // removed after it fires.
                          call(lit, "cancel");
                          return Value();
                      })),
                      Value(true)});
    call(lit, "add", {recorder(calls, "later")});
    lamp->onLit.dispatch();
    // The cancel flag is still set after dispatch returns, and it can be read both from C++ and by
    // name.
    EXPECT_TRUE(lamp->onLit.cancelled());
    EXPECT_TRUE(call(lit, "cancelled").asBool());
    EXPECT_TRUE(calls.empty());
    // With the once-listener gone, nothing cancels, so the recorder runs.
    lamp->onLit.dispatch();  // the once-listener is gone
    EXPECT_EQ(calls, std::vector<std::string>{"later"});

    // A method read by name is the same listener as the C++ binding of that method.
    lamp->onLit.add(Callback<>::bind(lamp.get(), &Lamp::lit));
    // The method read by name matches the Callback bound to the same object and method, so remove
    // finds it and only the recorder is left.
    EXPECT_TRUE(call(lit, "remove", {FieldAccess::get(Value(lamp), "lit")}).asBool());
    EXPECT_EQ(lamp->onLit.size(), 1u);
}

TEST(EventsByName, EntityArgumentsStaticsAndEventLists) {
    auto lamp = std::make_shared<Lamp>();
    auto other = std::make_shared<Lamp>();
    Value seen;
    call(FieldAccess::get(Value(lamp), "onLinked"),
         "add", {Value(std::make_shared<Function>([&](std::span<const Value> a) {
             seen = a[0];
             return Value();
         }))});
    lamp->onLinked.dispatch(other);
    // The shared_ptr argument arrives as a Value holding that same Lamp object.
    EXPECT_EQ(seen.as<Lamp>(), other);

    std::vector<std::string> calls;
    // Static members are read from the class object, not from an instance.
    const Value onSwitch = FieldAccess::get(Value(&Lamp::staticClass()), "onSwitch");
    call(onSwitch, "add", {recorder(calls, "switch")});
    Lamp::onSwitch.dispatch(true);
    // Clears the static event so its listener, which captures the local calls vector, does not
    // outlive this test.
    call(onSwitch, "removeAll");
    EXPECT_EQ(calls, std::vector<std::string>{"switch true"});

    // A list of events hands out each event; the list itself cannot change by name.
    calls.clear();
    const Value steps = FieldAccess::get(Value(lamp), "onStep");
    EXPECT_EQ(FieldAccess::get(steps, "length").asInt(), 2);
    // get(1) returns the event at index 1 itself, so the added listener fires for onStep[1] and
    // not for onStep[0].
    call(call(steps, "get", {Value(1)}), "add", {recorder(calls, "step1")});
    lamp->onStep[1].dispatch();
    lamp->onStep[0].dispatch();
    EXPECT_EQ(calls, std::vector<std::string>{"step1"});
    // Index 2 is past the two events: the result is null rather than an error.
    EXPECT_TRUE(call(steps, "get", {Value(2)}).isNull());
    // push is refused because onStep was registered with readonlyList.
    EXPECT_THROW(call(steps, "push", {Value(1)}), Error);
}

TEST(EventsByName, BadListenersAndReleasedOwnersGiveErrors) {
    auto lamp = std::make_shared<Lamp>();
    const Value lit = FieldAccess::get(Value(lamp), "onLit");
    // Neither a number nor a missing argument is accepted as a listener.
    EXPECT_THROW(call(lit, "add", {Value(3)}), Error);
    EXPECT_THROW(call(lit, "add"), Error);
    // has with a non-function answers false instead of throwing.
    EXPECT_FALSE(call(lit, "has", {Value("x")}).asBool());
    lamp.reset();  // the value does not keep its owner alive
    // With the owner gone, both a method call and a field write on the kept event value throw
    // Error.
    EXPECT_THROW(call(lit, "dispatch"), Error);
    EXPECT_THROW(FieldAccess::set(lit, "size", Value(1)), Error);
}

TEST(ListsByName, AListReadByNameIsTheOwnersListItself) {
    auto lamp = std::make_shared<Lamp>();
    lamp->tags = {"a", "b"};
    const Value tags = FieldAccess::get(Value(lamp), "tags");
    auto list = tags.as<ListValue>();
    ASSERT_NE(list, nullptr);
    struct Step {
        const char* name;
        std::vector<Value> args;
        std::vector<std::string> after;
    };
    // Each step runs one method by name and then checks the owner's vector directly. Inserting at
    // 99 appends at the end, removing a missing value changes nothing, and set at 4 on a 4-item
    // list fills index 3 with an empty string.
    const std::vector<Step> steps = {
        {"push", {Value("c")}, {"a", "b", "c"}},
        {"insert", {Value(0), Value("z")}, {"z", "a", "b", "c"}},
        {"insert", {Value(99), Value("end")}, {"z", "a", "b", "c", "end"}},
        {"remove", {Value("b")}, {"z", "a", "c", "end"}},
        {"remove", {Value("missing")}, {"z", "a", "c", "end"}},
        {"pop", {}, {"z", "a", "c"}},
        {"set", {Value(4), Value("far")}, {"z", "a", "c", "", "far"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        call(tags, s.name, s.args);
        EXPECT_EQ(lamp->tags, s.after);
    }
    // Assigning the owner's vector directly changes what the list value reports.
    lamp->tags = {"x", "y"};  // the owner's changes are seen through the value
    EXPECT_EQ(list->length(), 2);
    EXPECT_EQ(call(tags, "indexOf", {Value("y")}).asInt(), 1);
    EXPECT_FALSE(call(tags, "contains", {Value("q")}).asBool());
    // get outside the range on either side gives null, while set at -1 throws.
    EXPECT_TRUE(list->get(2).isNull());
    EXPECT_TRUE(list->get(-1).isNull());
    EXPECT_EQ(list->toText(), "[x,y]");
    EXPECT_THROW(list->set(-1, Value("no")), Error);

    // The copy is a plain array that no longer follows the owner.
    const Value copy = call(tags, "copy");
    lamp->tags.clear();
    EXPECT_EQ(copy.size(), 2u);
}

TEST(ListsByName, WritesByNameTakeArraysOrListsAndConvertItems) {
    auto lamp = std::make_shared<Lamp>();
    auto other = std::make_shared<Lamp>();
    // Items are converted to int, so 2.9 is stored as 2.
    FieldAccess::set(Value(lamp), "steps", Value::array({Value(1), Value(2.9), Value(3)}));
    EXPECT_EQ(lamp->steps, (std::vector<int>{1, 2, 3}));
    // A list value read from another owner is accepted as a source, and its items are copied into
    // other's vector.
    FieldAccess::set(Value(other), "steps", FieldAccess::get(Value(lamp), "steps"));
    EXPECT_EQ(other->steps, lamp->steps);
    // Writing a list onto itself must keep its contents, so the source must be read before the
    // target is replaced.
    FieldAccess::set(Value(lamp), "steps", FieldAccess::get(Value(lamp), "steps"));  // onto itself
    EXPECT_EQ(lamp->steps, (std::vector<int>{1, 2, 3}));

    // A list with a setter: a whole write goes through it, item changes go to the list.
    FieldAccess::set(Value(lamp), "colours", Value::array({Value("red")}));
    // The whole write went through setColours exactly once.
    EXPECT_EQ(lamp->setterCalls, 1);
    // push edits the vector that colours() returns, so setterCalls stays at 1.
    call(FieldAccess::get(Value(lamp), "colours"), "push", {Value("blue")});
    EXPECT_EQ(lamp->colours(), (std::vector<std::string>{"red", "blue"}));

    const Value palette = FieldAccess::get(Value(&Lamp::staticClass()), "palette");
    call(palette, "push", {Value("grey")});
    EXPECT_EQ(Lamp::palette, std::vector<std::string>{"grey"});
    // An empty array written whole empties the static vector.
    FieldAccess::set(Value(&Lamp::staticClass()), "palette", Value::array());
    EXPECT_TRUE(Lamp::palette.empty());

    // A list kept after its owner went away gives an error, never freed memory.
    const Value kept = FieldAccess::get(Value(lamp), "tags");
    // Dropping the only shared_ptr destroys the Lamp, and the kept list must notice this.
    lamp.reset();
    EXPECT_THROW(call(kept, "push", {Value("late")}), Error);
}

TEST(MapsByName, AMapReadByNameIsTheOwnersMapItself) {
    auto lamp = std::make_shared<Lamp>();
    // std::map keeps its keys sorted, so keys below lists them in ascending order.
    lamp->labels = {{3, "c"}, {1, "a"}};
    const Value labels = FieldAccess::get(Value(lamp), "labels");
    EXPECT_EQ(call(labels, "get", {Value(3)}).toText(), "c");
    EXPECT_TRUE(call(labels, "get", {Value(2)}).isNull());
    EXPECT_TRUE(call(labels, "exists", {Value(1)}).asBool());
    // Negative keys are accepted.
    call(labels, "set", {Value(-7), Value("minus")});
    EXPECT_TRUE(call(labels, "remove", {Value(3)}).asBool());
    EXPECT_FALSE(call(labels, "remove", {Value(3)}).asBool());
    EXPECT_EQ(lamp->labels, (std::map<std::int32_t, std::string>{{-7, "minus"}, {1, "a"}}));
    lamp->labels[5] = "e";  // the owner's changes are seen through the value
    EXPECT_EQ(FieldAccess::get(labels, "length").asInt(), 3);
    // After set(-7), remove(3) and the direct insert of 5, the keys are -7, 1 and 5 in ascending
    // order.
    EXPECT_EQ(call(labels, "keys").toText(), "[-7,1,5]");

    // Written whole from a map by number, from itself, or null; anything else is refused.
    auto table = std::make_shared<IntKeyMap>();
    table->set(9, Value("i"));
    // Each Value entry is converted to std::string, and all old entries are replaced.
    FieldAccess::set(Value(lamp), "labels", Value(table));
    EXPECT_EQ(lamp->labels, (std::map<std::int32_t, std::string>{{9, "i"}}));
    // Writing the map onto itself keeps its contents.
    FieldAccess::set(Value(lamp), "labels", labels);
    EXPECT_EQ(lamp->labels, (std::map<std::int32_t, std::string>{{9, "i"}}));
    const Value copy = call(labels, "copy");
    // A null Value empties the map.
    FieldAccess::set(Value(lamp), "labels", Value());
    EXPECT_TRUE(lamp->labels.empty());
    EXPECT_EQ(copy.as<IntKeyMap>()->get(9).toText(), "i") << "the copy keeps the entries it had";
    // A plain number is neither a map nor null, so it is refused.
    EXPECT_THROW(FieldAccess::set(Value(lamp), "labels", Value(4)), Error);

    // A map kept after its owner went away gives an error, never freed memory.
    lamp.reset();
    EXPECT_THROW(call(labels, "set", {Value(1), Value("late")}), Error);
}

}  // namespace
