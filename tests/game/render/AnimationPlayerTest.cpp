/*
 * Tests AnimationPlayer, which steps through image frames by their millisecond delays when it is
 * updated with seconds. Along the way it fires per-frame and any-frame end and start events, loop
 * end, frame change and animation end. framesOf encodes each frame's index in its region's x, so
 * shownFrame can read back the frame actually displayed. record attaches a listener to every event
 * and writes short words to a log, so each case compares the exact order of events. The cases
 * cover stepping, wrapping, reverse play, loop limits, zero and negative delays, listeners that
 * stop, jump or cancel, jumps by index, reset, durations over ranges, the save record and access
 * by field name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/render/AnimationPlayer.hpp"
#include "game/render/RecordBytes.hpp"
#include "platform/core/FieldAccess.hpp"

using platform::core::ByteBuffer;
using platform::display::Rect;
using platform::engine::TextureRegion;
using render::AnimationPlayer;
using testsupport::RecordBytes;
using Log = std::vector<std::string>;

namespace {

/// Frames with the given delays; frame i's region is at x = 10 i.
utils::SharedFrames framesOf(const std::vector<int>& delays) {
    auto frames = std::make_shared<utils::ImageFrameArray>();
    for (std::size_t i = 0; i < delays.size(); ++i) {
        // The texture is null because the tests only read the rectangle; x = 10·i is what
        // shownFrame divides back, so frame 2 sits at x 20.
        auto region = std::make_shared<TextureRegion>(nullptr, Rect{10.0 * static_cast<double>(i), 0, 8, 8});
        frames->push_back(std::make_shared<utils::ImageFrame>(region, delays[i]));
    }
    return frames;
}

/// Records every event of a player as a short word: "e1"/"E1" own and any end of frame 1,
/// "s1"/"S1" starts, "loop", "change", "end".
void record(AnimationPlayer& player, Log& log) {
    // onFrameEnd and onFrameStart hold one event per frame index, so the loop runs to
    // get_frameCount. The lowercase word is the frame's own event and the uppercase one is the
    // any-frame event, which shows which of the two fires first.
    for (int i = 0; i < player.get_frameCount(); ++i) {
        player.onFrameEnd[static_cast<std::size_t>(i)].add([&log, i] { log.push_back("e" + std::to_string(i)); });
        player.onFrameStart[static_cast<std::size_t>(i)].add([&log, i] { log.push_back("s" + std::to_string(i)); });
    }
    player.onAnyFrameEnd.add([&log](int i) { log.push_back("E" + std::to_string(i)); });
    player.onAnyFrameStart.add([&log](int i) { log.push_back("S" + std::to_string(i)); });
    player.onLoopEnd.add([&log] { log.push_back("loop"); });
    player.onFrameChange.add([&log] { log.push_back("change"); });
    player.onAnimationEnd.add([&log] { log.push_back("end"); });
}

// Reads the region actually shown, not _currFrame, so a test can catch the two disagreeing: x 20
// gives frame 2.
int shownFrame(const AnimationPlayer& player) { return static_cast<int>(player.region->x() / 10); }

TEST(AnimationPlayer, StartsOnFrameZeroPlayingForEver) {
    AnimationPlayer player(framesOf({100, 100, 200}));
    EXPECT_EQ(player._currFrame, 0);
    EXPECT_EQ(shownFrame(player), 0);
    EXPECT_TRUE(player.playing);
    EXPECT_FALSE(player.reverse);
    EXPECT_EQ(player._loops, 0);
    EXPECT_EQ(player._maxLoops, 0);
    EXPECT_EQ(player._t, 0);
    EXPECT_EQ(player.get_frameCount(), 3);
    EXPECT_EQ(player.onFrameStart.size(), 3u);
    EXPECT_EQ(player.onFrameEnd.size(), 3u);
    // An empty frame list and a null list are both rejected with Error at construction.
    EXPECT_THROW(AnimationPlayer(framesOf({})), platform::core::Error);
    EXPECT_THROW(AnimationPlayer(nullptr), platform::core::Error);
}

// Updates are applied in order and the log is cleared before each one, so events holds only the
// last update's events. t is the milliseconds spent in the current frame.
struct StepCase {
    const char* label;
    std::vector<int> delays;
    bool reverse;
    int maxLoops;
    std::vector<double> updates;   // seconds
    Log events;                    // of the last update
    int frame;
    double t;
    bool playing;
    int loops;
};

TEST(AnimationPlayer, StepsFramesWithEventsInOrder) {
    // Worked trace for the limited case: delays 100, 100 and 200 with maxLoops 2. The first 0.4 s
    // = 400 ms ends frame 2 exactly, counts loop 1 and restarts at frame 0. The second 400 ms
    // reaches the end of frame 2 again; loop 2 hits the limit, so the player stops on frame 2 with
    // t 200 and fires "change" and "end" instead of starting frame 0. In the first case, 250 ms
    // passes two frame boundaries but logs a single "change".
    const std::vector<StepCase> cases = {
        {"two steps in one update, one frame change", {100, 100, 100}, false, 0, {0.25},
         {"e0", "E0", "s1", "S1", "e1", "E1", "s2", "S2", "change"}, 2, 50, true, 0},
        {"not yet a full frame", {100, 100, 100}, false, 0, {0.099}, {}, 0, 99, true, 0},
        {"exactly the delay steps", {100, 100, 100}, false, 0, {0.1}, {"e0", "E0", "s1", "S1", "change"}, 1, 0, true, 0},
        {"one frame loops without a frame change", {50}, false, 0, {0.05}, {"e0", "E0", "loop", "s0", "S0"}, 0, 0,
         true, 0},
        {"a whole loop back to the start frame changes nothing shown", {100, 100, 100}, false, 0, {0.35},
         {"e0", "E0", "s1", "S1", "e1", "E1", "s2", "S2", "e2", "E2", "loop", "s0", "S0"}, 0, 50, true, 0},
        {"wrapping on to the next frame", {100, 100, 100}, false, 0, {0.25, 0.1},
         {"e2", "E2", "loop", "s0", "S0", "change"}, 0, 50, true, 0},
        {"backwards from the first frame wraps to the last", {100, 100, 100}, true, 0, {0.25},
         {"e0", "E0", "loop", "s2", "S2", "e2", "E2", "s1", "S1", "change"}, 1, 50, true, 0},
        {"two loops of a limited animation end it", {100, 100, 200}, false, 2, {0.4, 0.4},
         {"e0", "E0", "s1", "S1", "e1", "E1", "s2", "S2", "e2", "E2", "loop", "change", "end"}, 2, 200, false, 2},
        {"a limited backwards animation ends on the first frame", {100, 100}, true, 1, {0.1},
         {"e0", "E0", "loop", "change", "end"}, 0, 100, false, 1},
        {"zero delays are passed in the same update", {100, 0, 0, 100}, false, 0, {0.1},
         {"e0", "E0", "s1", "S1", "e1", "E1", "s2", "S2", "e2", "E2", "s3", "S3", "change"}, 3, 0, true, 0},
        {"a loop of zero delays plays once per update", {0, 0, 0}, false, 0, {0.016, 0.016},
         {"e0", "E0", "s1", "S1", "e1", "E1", "s2", "S2", "e2", "E2", "loop", "s0", "S0"}, 0, 0, true, 0},
        {"a loop of negative delays plays once per update", {-5, 2}, false, 0, {1.0},
         {"e0", "E0", "s1", "S1", "e1", "E1", "loop", "s0", "S0"}, 0, 0, true, 0},
        {"a limited loop of zero delays counts one loop per update", {0, 0}, false, 2, {0.01, 0.01},
         {"e0", "E0", "s1", "S1", "e1", "E1", "loop", "change", "end"}, 1, 0, false, 2},
    };
    for (const auto& c : cases) {
        AnimationPlayer player(framesOf(c.delays));
        player.reverse = c.reverse;
        player._maxLoops = c.maxLoops;
        Log log;
        record(player, log);
        for (double seconds : c.updates) {
            log.clear();
            // Clearing before each update keeps only the last update's events for the comparison.
            player.update(seconds);
        }
        EXPECT_EQ(log, c.events) << c.label;
        EXPECT_EQ(player._currFrame, c.frame) << c.label;
        EXPECT_EQ(shownFrame(player), c.frame) << c.label;
        // Compared within a tolerance because t comes from seconds multiplied into milliseconds.
        EXPECT_NEAR(player._t, c.t, 1e-9) << c.label;
        EXPECT_EQ(player.playing, c.playing) << c.label;
        EXPECT_EQ(player._loops, c.loops) << c.label;
    }
}

// Neither a stopped player nor a NaN or infinite time step moves the player: no events fire and t
// stays 0.
TEST(AnimationPlayer, AStoppedPlayerOrABadFrameTimeDoesNothing) {
    AnimationPlayer player(framesOf({100, 100}));
    Log log;
    record(player, log);
    player.playing = false;
    player.update(1.0);
    player.playing = true;
    player.update(std::nan(""));
    player.update(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(player._t, 0);
}

/// A loop-end listener's action, and what the update then leaves.
struct LoopEndCase {
    const char* label;
    std::function<void(AnimationPlayer&)> onLoopEnd;
    Log events;
    int frame;
    bool playing;
    double t;
};

// With 0.2 s the player reaches frame 2 at t 0; the next 0.12 s (120 ms) ends frame 2 after 100
// ms, so the loop ends with 20 ms left. Each case's listener acts at that moment, and the case
// records where the update leaves the frame, t and playing.
TEST(AnimationPlayer, LoopEndListenersStopJumpOrCancel) {
    // Three frames of 100 ms, updated by 0.32 s from frame 0: the loop ends with 20 ms left.
    const std::vector<LoopEndCase> cases = {
        {"stop: the last frame shows again", [](AnimationPlayer& p) { p.playing = false; },
         {"e2", "E2", "loop", "s2", "S2", "change"}, 2, false, 20},
        {"cancel: like stop, but still playing", [](AnimationPlayer& p) { p.onLoopEnd.cancel(); },
         {"e2", "E2", "loop", "s2", "S2", "change"}, 2, true, 20},
        {"jump: the update ends on the frame jumped to", [](AnimationPlayer& p) { p.set_frame(1); },
         {"e2", "E2", "loop", "e2", "E2", "s1", "S1", "change"}, 1, true, 0},
        {"jump to the boundary frame itself counts as staying", [](AnimationPlayer& p) { p.set_frame(2); },
         {"e2", "E2", "loop", "s2", "S2", "change", "s0", "S0", "change"}, 0, true, 0},
    };
    for (const auto& c : cases) {
        AnimationPlayer player(framesOf({100, 100, 100}));
        Log log;
        record(player, log);
        // Added after record, so the case's action runs after "loop" has been logged.
        player.onLoopEnd.add([&player, &c] { c.onLoopEnd(player); });
        player.update(0.2);
        log.clear();
        player.update(0.12);
        EXPECT_EQ(log, c.events) << c.label;
        EXPECT_EQ(player._currFrame, c.frame) << c.label;
        EXPECT_EQ(shownFrame(player), c.frame) << c.label;
        EXPECT_EQ(player.playing, c.playing) << c.label;
        EXPECT_NEAR(player._t, c.t, 1e-9) << c.label;
    }
}

TEST(AnimationPlayer, CancelledLoopEndGoesOnFromTheBoundaryNextUpdate) {
    AnimationPlayer player(framesOf({100, 100, 100}));
    // Passing true makes the listener run once: only the first loop end is cancelled, which holds
    // the player on frame 2 with 50 ms spent.
    player.onLoopEnd.add([&player] { player.onLoopEnd.cancel(); }, true);   // once
    player.update(0.35);
    EXPECT_EQ(player._currFrame, 2);
    EXPECT_TRUE(player.playing);
    Log log;
    record(player, log);
    player.update(0.06);   // 50 + 60 ms: frame 2 ends at last
    EXPECT_EQ(log, (Log{"e2", "E2", "loop", "s0", "S0", "change"}));
    EXPECT_EQ(player._currFrame, 0);
}

// A listener that stops the player does not cut the current update short: 0.25 s still reaches
// frame 2, and only the next update is ignored.
TEST(AnimationPlayer, FrameListenersDoNotInterruptTheStepping) {
    // Stopping from a frame event stops the player from the next update on.
    AnimationPlayer stopped(framesOf({100, 100, 100}));
    stopped.onFrameStart[1].add([&stopped] { stopped.playing = false; });
    stopped.update(0.25);
    EXPECT_EQ(stopped._currFrame, 2);
    EXPECT_FALSE(stopped.playing);
    stopped.update(0.5);
    EXPECT_EQ(stopped._currFrame, 2);

    // A jump from a frame event is overridden when the update ends on another frame; during the
    // stepping the listeners still see the frame the update began on.
    AnimationPlayer jumped(framesOf({100, 100, 100}));
    Log log;
    record(jumped, log);
    // The jump's own events (e0 E0 s2 S2 change) appear nested between s1 and S1 because they fire
    // inside frame 1's start. The update still ends on frame 1, where its stepping stopped.
    jumped.onFrameStart[1].add([&jumped] { jumped.set_frame(2); }, true);
    jumped.update(0.1);
    EXPECT_EQ(log, (Log{"e0", "E0", "s1", "e0", "E0", "s2", "S2", "change", "S1", "change"}));
    EXPECT_EQ(jumped._currFrame, 1);
    EXPECT_EQ(shownFrame(jumped), 1);

    // It is kept when the stepping comes back to the frame the update began on.
    AnimationPlayer kept(framesOf({100, 100, 100}));
    // 0.3 s from frame 0 runs a whole loop back to frame 0, so the jump made in frame 0's start
    // survives, with t 0.
    kept.onFrameStart[0].add([&kept] { kept.set_frame(1); }, true);
    kept.update(0.3);
    EXPECT_EQ(kept._currFrame, 1);
    EXPECT_EQ(shownFrame(kept), 1);
    EXPECT_EQ(kept._t, 0);
}

TEST(AnimationPlayer, AListenerMayDropTheLastOwner) {
    auto player = std::make_shared<AnimationPlayer>(framesOf({100, 100}));
    // holder points at the only owner by address, so the listener's reset drops the last reference
    // in the middle of update; the update is then made through a raw pointer, which holds no
    // ownership.
    std::shared_ptr<AnimationPlayer>* holder = &player;
    player->onFrameEnd[0].add([holder] { holder->reset(); });
    AnimationPlayer* raw = player.get();
    raw->update(0.15);   // runs to its end on the player kept alive for the update
    EXPECT_EQ(player, nullptr);
}

// set_frame wraps the index by the frame count: -1 → 2, 3 → 0, -3 → 0, 7 → 1. It returns the frame
// shown and sets t to 0 even from 42. Jumping to the frame already shown skips the end event.
TEST(AnimationPlayer, JumpsWrapTheIndexAndRestartTheFrame) {
    struct Case {
        int from, to, shown;
        Log events;
    };
    const std::vector<Case> cases = {
        {0, -1, 2, {"e0", "E0", "s2", "S2", "change"}},
        {1, 3, 0, {"e1", "E1", "s0", "S0", "change"}},
        {1, -3, 0, {"e1", "E1", "s0", "S0", "change"}},
        {2, 7, 1, {"e2", "E2", "s1", "S1", "change"}},
        {1, 1, 1, {"s1", "S1", "change"}},   // the frame shown: no end event
    };
    for (const auto& c : cases) {
        AnimationPlayer player(framesOf({100, 100, 100}));
        player.set_frame(c.from);
        player._t = 42;
        Log log;
        record(player, log);
        EXPECT_EQ(player.set_frame(c.to), c.shown) << c.to;
        EXPECT_EQ(log, c.events) << c.to;
        EXPECT_EQ(shownFrame(player), c.shown) << c.to;
        EXPECT_EQ(player._t, 0) << c.to;
    }
}

// reset rewinds to frame 0, or to the last frame when reverse is set, and clears loops; only
// reset(true) sets playing again.
TEST(AnimationPlayer, ResetRewindsAndOnlyRestartsWhenAsked) {
    AnimationPlayer player(framesOf({100, 100, 100}));
    player._maxLoops = 1;
    player.update(0.35);
    ASSERT_FALSE(player.playing);
    ASSERT_EQ(player._loops, 1);
    player.reset();
    EXPECT_EQ(player._currFrame, 0);
    EXPECT_EQ(player._loops, 0);
    EXPECT_FALSE(player.playing);
    player.reset(true);
    EXPECT_TRUE(player.playing);
    player.update(0.1);
    EXPECT_EQ(player._currFrame, 1);

    player.reverse = true;
    player.reset();
    EXPECT_EQ(player._currFrame, 2);
}

// duration sums the delays from one index to another inclusive, wrapping the indices, in seconds.
// -1..-1 is frame 2 alone, 0.2 s; 2..0 wraps to 200+100+100 = 0.4 s; 4..5 becomes 1..2, 100+200 =
// 0.3 s. With no arguments it covers every frame.
TEST(AnimationPlayer, DurationSumsTheDelaysOfARangeInSeconds) {
    AnimationPlayer player(framesOf({100, 100, 200}));
    struct Case {
        int from, to;
        double seconds;
    };
    for (const Case c : {Case{0, -1, 0.4}, Case{2, 0, 0.4}, Case{-1, -1, 0.2}, Case{1, 1, 0.1}, Case{0, 1, 0.2},
                         Case{4, 5, 0.3}}) {
        EXPECT_NEAR(player.duration(c.from, c.to), c.seconds, 1e-12) << c.from << ".." << c.to;
    }
    EXPECT_NEAR(player.duration(), 0.4, 1e-12);
}

TEST(AnimationPlayerRecord, IsSixValuesAndRestoresTheShownFrame) {
    AnimationPlayer player(framesOf({100, 100, 100}));
    // 230 ms from frame 0 leaves the player on frame 2 with 30 ms spent.
    player.update(0.23);
    player._maxLoops = 5;
    player._loops = 3;
    player.reverse = true;
    player.playing = false;
    ByteBuffer buffer;
    player.save(buffer);
    // The record is frame, loops, maxLoops, t as a float, then reverse and playing as ints.
    EXPECT_EQ(testsupport::bytesOf(buffer), RecordBytes().i(2).i(3).i(5).f(30).i(1).i(0).bytes);

    AnimationPlayer fresh(framesOf({100, 100, 100}));
    Log log;
    record(fresh, log);
    buffer.setPosition(0);
    fresh.load(buffer);
    // Loading fires only "change", with no frame end or start events; t is compared loosely
    // because it went through a float.
    EXPECT_EQ(log, (Log{"change"}));
    EXPECT_EQ(fresh._currFrame, 2);
    EXPECT_EQ(shownFrame(fresh), 2);
    EXPECT_EQ(fresh._loops, 3);
    EXPECT_EQ(fresh._maxLoops, 5);
    EXPECT_NEAR(fresh._t, 30, 1e-4);
    EXPECT_TRUE(fresh.reverse);
    EXPECT_FALSE(fresh.playing);
}

// Frames outside 0..2 load as frame 0 instead of wrapping. For the flags, only 1 reads as true, so
// 2 and -1 both load as false.
TEST(AnimationPlayerRecord, OutOfRangeFramesFallBackToZeroAndOnlyOneIsTrue) {
    for (const int frame : {3, -1, 100}) {
        ByteBuffer buffer(RecordBytes().i(frame).i(0).i(0).f(0).i(2).i(-1).bytes);
        AnimationPlayer player(framesOf({100, 100, 100}));
        player.set_frame(1);
        player.load(buffer);
        EXPECT_EQ(player._currFrame, 0) << frame;
        EXPECT_EQ(shownFrame(player), 0) << frame;
        EXPECT_FALSE(player.reverse) << frame;
        EXPECT_FALSE(player.playing) << frame;
    }
}

TEST(AnimationPlayerByName, FieldsAndOperations) {
    auto player = std::make_shared<AnimationPlayer>(framesOf({100, 100, 200}));
    const platform::core::Value target(player);
    using platform::core::FieldAccess;
    using platform::core::Value;
    FieldAccess::set(target, "_maxLoops", Value(2));
    EXPECT_EQ(player->_maxLoops, 2);
    // Writing "frame" by name wraps like set_frame: -1 selects frame 2.
    FieldAccess::set(target, "frame", Value(-1));
    EXPECT_EQ(player->_currFrame, 2);
    EXPECT_EQ(FieldAccess::get(target, "frameCount").toInt(), 3);
    EXPECT_EQ(FieldAccess::get(target, "frames").size(), 3u);
    EXPECT_NEAR(FieldAccess::call(target, "duration").toFloat(), 0.4, 1e-12);
    const Value args[] = {Value(true)};
    FieldAccess::call(target, "reset", args);
    EXPECT_EQ(player->_currFrame, 0);

    // A frame index written by name out of range does not break the stepping.
    FieldAccess::set(target, "_currFrame", Value(7));
    // _currFrame was written directly as 7, past the three frames; the update is still expected to
    // land on frame 2.
    player->update(0.1);
    EXPECT_EQ(player->_currFrame, 2);
}

}  // namespace
