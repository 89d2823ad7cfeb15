/*
 * Checks NamedEventDispatcher, which calls listeners registered for an event type. Listeners run
 * by priority and then in the order they were added, duplicates are ignored, removal compares
 * listeners for equality, and a removal made during a dispatch already affects that dispatch.
 * DisplayStage dispatches resize, fullScreen and enterFrame events through the same mechanism, and
 * only when a value actually changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayStage.hpp"
#include "platform/display/FullScreenEvent.hpp"
#include "platform/display/NamedEventDispatcher.hpp"

using namespace platform::display;

TEST(NamedEventDispatcher, CallsListenersOfTheTypeInPriorityOrderWithTheTarget) {
    NamedEventDispatcher dispatcher;
    std::vector<std::string> calls;
    dispatcher.addEventListener("update", [&](NamedEvent& e) {
        calls.push_back("low");
        // dispatchEvent sets the target to the dispatcher before the first listener runs, and the
        // event keeps it afterwards.
        EXPECT_EQ(e.target, &dispatcher);
    });
    dispatcher.addEventListener("update", [&](NamedEvent&) { calls.push_back("high"); }, 5);
    dispatcher.addEventListener("update", [&](NamedEvent&) { calls.push_back("low2"); });
    dispatcher.addEventListener("other", [&](NamedEvent&) { calls.push_back("other"); });
    NamedEvent event("update");
    dispatcher.dispatchEvent(event);
    // Priority 5 runs before the default; the two default listeners keep the order in which they
    // were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"high", "low", "low2"}));
    EXPECT_EQ(event.target, &dispatcher);
}

TEST(NamedEventDispatcher, RemovesByCallbackIdentity) {
    struct Counter {
        int n = 0;
        void hit(NamedEvent&) { ++n; }
    } counter;
    NamedEventDispatcher dispatcher;
    using Listener = NamedEventDispatcher::Listener;
    // Two binds of the same object and method compare equal, so the second add is ignored and one
    // dispatch counts only once.
    dispatcher.addEventListener("tick", Listener::bind(&counter, &Counter::hit));
    dispatcher.addEventListener("tick", Listener::bind(&counter, &Counter::hit));   // already there
    NamedEvent tick("tick");
    dispatcher.dispatchEvent(tick);
    EXPECT_EQ(counter.n, 1);

    // Removal must match the event type as well; removing under "other" leaves the "tick" listener
    // in place.
    dispatcher.removeEventListener("other", Listener::bind(&counter, &Counter::hit));
    EXPECT_TRUE(dispatcher.hasEventListener("tick"));
    // A freshly bound listener equal to the stored one is enough to remove it.
    dispatcher.removeEventListener("tick", Listener::bind(&counter, &Counter::hit));
    EXPECT_FALSE(dispatcher.hasEventListener("tick"));
    dispatcher.dispatchEvent(tick);
    EXPECT_EQ(counter.n, 1);
}

TEST(NamedEventDispatcher, AListenerMayRemoveItselfAndOthersDuringADispatch) {
    NamedEventDispatcher dispatcher;
    std::vector<std::string> calls;
    NamedEventDispatcher::Listener second = [&](NamedEvent&) { calls.push_back("second"); };
    NamedEventDispatcher::Listener first;
    // first is captured by reference, so inside the call it compares equal to the listener that
    // was added and can remove itself.
    first = [&](NamedEvent&) {
        calls.push_back("first");
        dispatcher.removeEventListener("go", first);
        dispatcher.removeEventListener("go", second);
    };
    dispatcher.addEventListener("go", first);
    dispatcher.addEventListener("go", second);
    NamedEvent go("go");
    dispatcher.dispatchEvent(go);
    dispatcher.dispatchEvent(go);
    // second was removed before its turn and is skipped in the same dispatch, and the next
    // dispatch finds no listeners.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(DisplayStage, ReportsChangesOnlyAndFullScreenBeforeResize) {
    DisplayStage stage(768, 480, 60, 0x102130);
    std::vector<std::string> seen;
    stage.addEventListener("resize", [&](NamedEvent&) {
        // stageWidth and stageHeight already hold the new size when the resize listener runs.
        seen.push_back("resize " + std::to_string(stage.stageWidth()) + "x" + std::to_string(stage.stageHeight()));
    });
    stage.addEventListener("fullScreen", [&](NamedEvent& e) {
        // fullScreen events are dispatched as FullScreenEvent, so the cast gives the new state.
        auto& fs = dynamic_cast<FullScreenEvent&>(e);
        seen.push_back(std::string("fullScreen ") + (fs.fullScreen ? "on" : "off"));
    });
    stage.addEventListener("enterFrame", [&](NamedEvent&) { seen.push_back("frame"); });

    // Setting the size already held and clearing full screen when it is off raise no events.
    stage.setSize(768, 480);
    stage.setFullScreen(false);
    EXPECT_TRUE(seen.empty());

    stage.setFullScreen(true);
    stage.setSize(1280, 1024);
    stage.enterFrame();
    stage.setFullScreen(false);
    // Each change raises exactly one event, in the order the calls were made.
    EXPECT_EQ(seen, (std::vector<std::string>{"fullScreen on", "resize 1280x1024", "frame", "fullScreen off"}));
    EXPECT_FALSE(stage.fullScreen());
}
