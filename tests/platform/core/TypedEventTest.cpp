/*
 * Tests TypedEvent with a typed fixture over six argument lists. Listeners run by descending
 * priority, and equal priorities run in the order they were added. Once-listeners are removed as
 * they are called, and cancel stops a dispatch and stays readable until the next one. The list
 * stays consistent through removals, additions, nested dispatches, exceptions and even destruction
 * of the event during a dispatch. Each listener checks its arguments against the signature's
 * expected text, then appends its name to the fixture's log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/TypedEvent.hpp"

using namespace platform::core;

namespace {

class TestEntity : public Object {
public:
    explicit TestEntity(std::string n) : name(std::move(n)) {}
    std::string name;
};

// A function-local static gives every EntityArg dispatch the same live entity, with the known name
// "hero".
TestEntity& hero() {
    static TestEntity entity("hero");
    return entity;
}

// These overloads turn each argument type into text, so it can be compared with the signature's
// args string.
std::string argText(bool b) { return b ? "true" : "false"; }
std::string argText(int i) { return std::to_string(i); }
std::string argText(TestEntity* e) { return e ? e->name : "null"; }

template <class... A>
std::string joinArgs(A... args) {
    std::string text;
    bool first = true;
    ((text += (first ? "" : ",") + argText(args), first = false), ...);
    return text;
}

// The argument lists that events of the game carry, each with the values it is raised with.
struct NoArgs {
    using Event = TypedEvent<>;
    static void raise(Event& e) { e.dispatch(); }
    static constexpr const char* args = "";
};
struct BoolArg {
    using Event = TypedEvent<bool>;
    static void raise(Event& e) { e.dispatch(true); }
    static constexpr const char* args = "true";
};
struct IntArg {
    using Event = TypedEvent<int>;
    static void raise(Event& e) { e.dispatch(-7); }
    static constexpr const char* args = "-7";
};
struct TwoIntArgs {
    using Event = TypedEvent<int, int>;
    static void raise(Event& e) { e.dispatch(3, -4); }
    static constexpr const char* args = "3,-4";
};
struct FourIntArgs {
    using Event = TypedEvent<int, int, int, int>;
    static void raise(Event& e) { e.dispatch(1, 2, 3, 4); }
    static constexpr const char* args = "1,2,3,4";
};
struct EntityArg {
    using Event = TypedEvent<TestEntity*>;
    static void raise(Event& e) { e.dispatch(&hero()); }
    static constexpr const char* args = "hero";
};

// The null Event pointer is there only for deduction, so the listener takes exactly the event's
// argument types.
template <class F, class... A>
Callback<A...> makeListener(F f, TypedEvent<A...>*) {
    return Callback<A...>([f](A... a) { f(joinArgs(a...)); });
}

template <class S>
class TypedEventTest : public testing::Test {
protected:
    using Event = typename S::Event;
    using Listener = typename Event::Listener;

    /// A listener that logs its name (after checking the arguments it got), then runs `also`.
    Listener record(const std::string& name, std::function<void()> also = {}) {
        // Each call builds a new Callback, so two record calls with the same name are separate
        // listeners, and only reusing the returned object refers to the same one.
        return makeListener(
            [this, name, also](const std::string& args) {
                EXPECT_EQ(args, S::args) << "listener " << name;
                log.push_back(name);
                if (also) also();
            },
            static_cast<Event*>(nullptr));
    }

    /// Dispatches once and returns the names logged, separated by spaces.
    std::string raise() { return raiseOn(event); }
    // The log is cleared first, so the result holds only the calls made by this dispatch.
    std::string raiseOn(Event& e) {
        log.clear();
        S::raise(e);
        return logged();
    }
    std::string logged() const {
        std::string text;
        for (const auto& n : log) text += (text.empty() ? "" : " ") + n;
        return text;
    }

    Event event;
    std::vector<std::string> log;
};

using Signatures = testing::Types<NoArgs, BoolArg, IntArg, TwoIntArgs, FourIntArgs, EntityArg>;
TYPED_TEST_SUITE(TypedEventTest, Signatures);

// The priorities are f 10, b 5, d 5, a 0, c 0 and e -1, and b runs before d and a before c because
// they were added first. Adding a again at 100 keeps 6 listeners and leaves a where it was.
TYPED_TEST(TypedEventTest, CallsByPriorityThenOrderOfAdding) {
    auto a = this->record("a");
    this->event.add(a);
    this->event.add(this->record("b"), false, 5);
    this->event.add(this->record("c"));
    this->event.add(this->record("d"), false, 5);
    this->event.add(this->record("e"), false, -1);
    this->event.add(this->record("f"), false, 10);
    this->event.add(a, false, 100);  // already there: nothing changes
    EXPECT_EQ(this->event.size(), 6u);
    EXPECT_EQ(this->raise(), "f b d a c e");
    EXPECT_EQ(this->raise(), "f b d a c e");
}

// c, at priority 3, runs before a, and both are once-listeners, so the second dispatch reaches
// only b.
TYPED_TEST(TypedEventTest, OnceListenerIsTakenOffAsItIsCalled) {
    auto a = this->record("a");
    this->event.add(a, true);
    this->event.add(this->record("b"));
    this->event.add(this->record("c"), true, 3);
    EXPECT_EQ(this->raise(), "c a b");
    EXPECT_FALSE(this->event.has(a));
    EXPECT_EQ(this->raise(), "b");
    EXPECT_EQ(this->event.size(), 1u);
}

TYPED_TEST(TypedEventTest, CancelStopsTheDispatchAndTheRaiserReadsIt) {
    bool cancelNext = true;
    this->event.add(this->record("a"));
    this->event.add(this->record("b", [&] {
        if (cancelNext) this->event.cancel();
    }));
    this->event.add(this->record("c"));
    EXPECT_EQ(this->raise(), "a b");
    EXPECT_TRUE(this->event.cancelled());

    cancelNext = false;
    EXPECT_EQ(this->raise(), "a b c");
    // cancelled is cleared when a dispatch starts, not when cancel is called.
    EXPECT_FALSE(this->event.cancelled()) << "each dispatch clears the flag";
}

TYPED_TEST(TypedEventTest, CancelByAOnceListenerStillTakesItOff) {
    this->event.add(this->record("a", [&] { this->event.cancel(); }), true);
    this->event.add(this->record("b"));
    EXPECT_EQ(this->raise(), "a");
    EXPECT_TRUE(this->event.cancelled());
    EXPECT_EQ(this->raise(), "b");
}

TYPED_TEST(TypedEventTest, RemovalsDuringADispatch) {
    // The listeners are declared before they are assigned, so each lambda captures the same object
    // that is later added and removed.
    typename TestFixture::Listener a, c;
    a = this->record("a", [&] { EXPECT_TRUE(this->event.remove(a)); });  // removes itself
    c = this->record("c");
    this->event.add(a);
    this->event.add(this->record("b", [&] { this->event.remove(c); }));  // removes a later one
    this->event.add(c);
    this->event.add(this->record("d"));
    // a's removal of itself returns true, and b removes c before c is reached, so c is skipped
    // even in this first dispatch.
    EXPECT_EQ(this->raise(), "a b d");
    EXPECT_EQ(this->raise(), "b d");
    EXPECT_FALSE(this->event.remove(a));
    EXPECT_FALSE(this->event.remove(c));
}

// Removing a, which has already run, must not make the dispatch skip b's successor c.
TYPED_TEST(TypedEventTest, RemovingAnEarlierListenerDuringADispatch) {
    auto a = this->record("a");
    this->event.add(a);
    this->event.add(this->record("b", [&] { this->event.remove(a); }));
    this->event.add(this->record("c"));
    EXPECT_EQ(this->raise(), "a b c");
    EXPECT_EQ(this->raise(), "b c");
}

TYPED_TEST(TypedEventTest, RemovingEveryListenerDuringADispatch) {
    this->event.add(this->record("a", [&] { this->event.removeAll(); }));
    this->event.add(this->record("b"));
    EXPECT_EQ(this->raise(), "a");
    EXPECT_EQ(this->event.size(), 0u);
    EXPECT_EQ(this->raise(), "");
}

// d at priority 100 is added in the middle of a dispatch, so it is left out of that dispatch and
// runs first in the next.
TYPED_TEST(TypedEventTest, ListenerAddedDuringADispatchRunsFromTheNextOne) {
    auto d = this->record("d");
    this->event.add(this->record("a", [&] { this->event.add(d, false, 100); }));
    this->event.add(this->record("b"));
    EXPECT_EQ(this->raise(), "a b");
    EXPECT_EQ(this->raise(), "d a b");
}

// Removing a and adding it back at the same priority 0 puts it behind b, which was added earlier.
TYPED_TEST(TypedEventTest, ListenerThatRemovesAndAddsItselfMovesBehindItsEquals) {
    typename TestFixture::Listener a;
    a = this->record("a", [&] {
        this->event.remove(a);
        this->event.add(a);
    });
    this->event.add(a);
    this->event.add(this->record("b"));
    EXPECT_EQ(this->raise(), "a b");
    EXPECT_EQ(this->raise(), "b a");
    EXPECT_EQ(this->event.size(), 2u);
}

// b is removed as it is called, and c is removed before the throw, which leaves a and d and no
// cancel flag.
TYPED_TEST(TypedEventTest, ExceptionPassesThroughAndLeavesTheListConsistent) {
    auto c = this->record("c");
    this->event.add(this->record("a"));
    this->event.add(this->record("b", [&] {
                        this->event.remove(c);
                        throw std::runtime_error("listener failed");
                    }),
                    true);
    this->event.add(c);
    this->event.add(this->record("d"));
    EXPECT_THROW(this->raise(), std::runtime_error);
    EXPECT_EQ(this->logged(), "a b");
    // The once-listener went off as it was called, and the removal it made before failing stands.
    EXPECT_EQ(this->event.size(), 2u);
    EXPECT_FALSE(this->event.cancelled());
    EXPECT_EQ(this->raise(), "a d");
}

// a is not a once-listener, so it stays listed through each failure, and b is never reached.
TYPED_TEST(TypedEventTest, ListenerThatKeepsFailingStaysListed) {
    this->event.add(this->record("a", [] { throw std::runtime_error("again"); }));
    this->event.add(this->record("b"));
    EXPECT_THROW(this->raise(), std::runtime_error);
    EXPECT_THROW(this->raise(), std::runtime_error);
    EXPECT_EQ(this->logged(), "a");
    EXPECT_EQ(this->event.size(), 2u);
}

// The nested dispatch runs a, at depth 1 with no further raise, and then b, before the outer
// dispatch goes on to b. This gives "a a b b".
TYPED_TEST(TypedEventTest, DispatchesMayNest) {
    int depth = 0;
    this->event.add(this->record("a", [&] {
        if (depth++ == 0) TypeParam::raise(this->event);
    }));
    this->event.add(this->record("b"));
    EXPECT_EQ(this->raise(), "a a b b");
}

// raiseOn writes into the fixture's log, which lies outside the event, so the result can still be
// read after the event is destroyed.
TYPED_TEST(TypedEventTest, ListenerMayDestroyTheEventItIsCalledFrom) {
    // The owner of an event may go away in one of the event's own listeners.
    auto owned = std::make_unique<typename TestFixture::Event>();
    owned->add(this->record("a", [&] { owned.reset(); }));
    owned->add(this->record("b"));
    auto& event = *owned;
    EXPECT_EQ(this->raiseOn(event), "a") << "listeners of a destroyed event are not called";
    EXPECT_EQ(owned, nullptr);
}

// The copy gets its own list and its own once-listener, so removing a from it and adding c leave
// the original untouched, and b fires once in each.
TYPED_TEST(TypedEventTest, CopiesAreIndependent) {
    auto a = this->record("a");
    auto b = this->record("b");
    this->event.add(a);
    this->event.add(b, true);
    typename TestFixture::Event copy = this->event;
    EXPECT_TRUE(copy.remove(a));
    copy.add(this->record("c"));
    EXPECT_EQ(this->raise(), "a b");
    EXPECT_EQ(this->raiseOn(copy), "b c") << "the copy's once-listener is its own";
    EXPECT_EQ(this->raise(), "a");
}

struct Watcher {
    std::vector<std::string> seen;
    void onEvent(TestEntity* e) { seen.push_back(e->name); }
};

// Two binds of the same object and method compare equal, so the second add at priority 4 is
// ignored, and the remove with a fresh bind succeeds. A different object is a separate listener.
TEST(TypedEvent, BoundMethodIsOneListenerWhicheverBindingIsUsed) {
    Watcher watcher, other;
    TypedEvent<TestEntity*> event;
    event.add(Callback<TestEntity*>::bind(&watcher, &Watcher::onEvent));
    event.add(Callback<TestEntity*>::bind(&watcher, &Watcher::onEvent), false, 4);
    event.add(Callback<TestEntity*>::bind(&other, &Watcher::onEvent));
    EXPECT_EQ(event.size(), 2u);
    TestEntity box("box");
    event.dispatch(&box);
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"box"});
    EXPECT_TRUE(event.remove(Callback<TestEntity*>::bind(&watcher, &Watcher::onEvent)));
    event.dispatch(&hero());
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"box"});
    EXPECT_EQ(other.seen, (std::vector<std::string>{"box", "hero"}));
}

}  // namespace
