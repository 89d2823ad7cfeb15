/*
 * Checks the use and alternative-use calls of the interaction component: which listeners each call
 * runs, in what order, and how a cancel turns the answer false. It also checks the save and load
 * of the component's two flags. Uses runs every UseCase row through one body, which records each
 * listener call into a local trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/modules/base/InteractionModule.hpp"
#include "platform/core/ByteBuffer.hpp"

using modules::base::InteractionModule;
using Trace = std::vector<std::string>;

namespace {

struct UseCase {
    const char* name;
    bool alternative;
    const char* cancels;  // the event whose listener cancels, or ""
    bool answer;
    Trace events;
};

class Uses : public ::testing::TestWithParam<UseCase> {};

TEST_P(Uses, AnswerAndEvents) {
    const UseCase& c = GetParam();
    InteractionModule m;
    Trace trace;
    // A std::string copy, so it can be cleared before the second use.
    std::string cancels = c.cancels;
    m.onUse.add([&] {
        trace.push_back("use");
        if (cancels == "use") m.onUse.cancel();
    });
    m.onAltUse.add([&] {
        trace.push_back("alt");
        if (cancels == "alt") m.onAltUse.cancel();
    });
    m.onAnyUse.add([&](bool alternative) {
        trace.push_back(alternative ? "any true" : "any false");
        if (cancels == "any") m.onAnyUse.cancel();
    });
    EXPECT_FALSE(m.usable);  // the flags play no part
    // use runs onUse, then onAnyUse(false); altUse runs onAltUse, then onAnyUse(true). onAnyUse
    // runs even after the first event was cancelled, and a cancel in either event makes the answer
    // false.
    EXPECT_EQ(c.alternative ? m.altUse() : m.use(), c.answer);
    EXPECT_EQ(trace, c.events);
    // Each use counts on its own: a later use without cancelling answers true.
    cancels = "";
    EXPECT_TRUE(c.alternative ? m.altUse() : m.use());
}

INSTANTIATE_TEST_SUITE_P(
    Interaction, Uses,
    ::testing::Values(UseCase{"use", false, "", true, {"use", "any false"}},
                      UseCase{"useCancelled", false, "use", false, {"use", "any false"}},
                      UseCase{"useAnyCancelled", false, "any", false, {"use", "any false"}},
                      UseCase{"altUse", true, "", true, {"alt", "any true"}},
                      UseCase{"altUseCancelled", true, "alt", false, {"alt", "any true"}},
                      UseCase{"altUseAnyCancelled", true, "any", false, {"alt", "any true"}},
                      UseCase{"useIgnoresTheAltListener", false, "alt", true, {"use", "any false"}}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

TEST(InteractionModule, FlagsRoundTrip) {
    // Each pair is loaded into a component that holds the opposite flags, so a passing load must
    // have read both flags.
    for (auto [usable, altUsable] : std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, true}}) {
        InteractionModule saved;
        saved.usable = usable;
        saved.altUsable = altUsable;
        platform::core::ByteBuffer record;
        saved.save(record);
        InteractionModule loaded;
        loaded.usable = !usable;
        loaded.altUsable = !altUsable;
        record.setPosition(0);
        loaded.load(record);
        EXPECT_EQ(loaded.usable, usable);
        EXPECT_EQ(loaded.altUsable, altUsable);
        EXPECT_FALSE(loaded.active);
    }
}

}  // namespace
