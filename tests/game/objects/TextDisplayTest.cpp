// The banner's phases and timing, its letter colours and its slides, stepped frame by frame as
// the scene steps an entity (tweens, then the entity's update).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/objects/TextDisplay.hpp"
#include "game/render/TextFontFixture.hpp"
#include "platform/engine/EngineGlobals.hpp"

using objects::TextDisplay;
using platform::engine::EngineGlobals;

namespace {

constexpr double kFrame = 1.0 / 64;   // exact in binary, so phase times add up without drift

class TextDisplayTest : public testsupport::TextFontTest {
protected:
    void SetUp() override {
        TextFontTest::SetUp();
        render::BlitText::registerBFont("main", "fonts/t");
        banner = std::make_shared<TextDisplay>();
    }
    void TearDown() override {
        banner.reset();
        EngineGlobals::elapsed = 0;
        TextFontTest::TearDown();
    }
    void step() {
        EngineGlobals::elapsed = kFrame;
        banner->updateTweens();
        banner->update();
    }
    /// Steps until the predicate holds; the seconds it took (-1 after 20 seconds).
    template <class Pred>
    double stepUntil(Pred done) {
        for (int n = 1; n <= 20 * 64; ++n) {
            step();
            if (done()) return n * kFrame;
        }
        return -1;
    }
    std::vector<int> tints() const {
        std::vector<int> out;
        for (const auto& line : banner->txt->textFormatted)
            for (const auto& piece : line->pieces)
                if (!piece->text.empty()) out.push_back(piece->tint);
        return out;
    }

    std::shared_ptr<TextDisplay> banner;
};

TEST_F(TextDisplayTest, StartsIdleAtTheTopWithItsGraphicSetUp) {
    EXPECT_EQ(banner->get_x(), 0);
    EXPECT_EQ(banner->get_y(), 10);
    EXPECT_EQ(banner->txt->x, -4);
    EXPECT_EQ(banner->txt->canvasWidth, 256);
    EXPECT_EQ(banner->txt->canvasHeight, 64);
    EXPECT_EQ(banner->txt->background & 0xFFFFFF, 0x1C374E);
    EXPECT_EQ(banner->txt->align, render::Align::Center);
    EXPECT_EQ(banner->txt->scrollX, 0);
    EXPECT_EQ(banner->txt->scrollY, 0);
    EXPECT_FALSE(banner->busy);
    EXPECT_EQ(banner->_t, -1);
    EXPECT_FALSE(banner->motion->active);
}

TEST_F(TextDisplayTest, DisplayTimeGrowsWithCodePointsWithinBounds) {
    struct Case {
        std::string text;
        double seconds;
    };
    const std::vector<Case> cases = {
        {"", 4.0},
        {std::string(60, 'a'), 4.0},
        {std::string(90, 'a'), 4.5},
        {std::string(100, 'a'), 5.0},
        {std::string(120, 'a'), 6.0},
        {std::string(200, 'a'), 6.0},
        // Code points, not bytes: 100 CJK characters are 300 bytes.
        [] {
            std::string s;
            for (int i = 0; i < 100; ++i) s += "你";
            return Case{s, 5.0};
        }(),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        banner->display(c.text);
        EXPECT_DOUBLE_EQ(banner->displayTime, c.seconds);
        // The whole cycle: a one-second slide in, the display time, a one-second slide out.
        const double in = stepUntil([&] { return banner->_t >= 0; });
        EXPECT_NEAR(in, 1.0, 2 * kFrame);
        const double shown = stepUntil([&] { return banner->_t == -2; });
        EXPECT_NEAR(shown, c.seconds, 2 * kFrame);
        EXPECT_TRUE(banner->busy);
        const double out = stepUntil([&] { return !banner->busy; });
        EXPECT_NEAR(out, 1.0, 2 * kFrame);
        EXPECT_EQ(banner->txt->x, 256);
        EXPECT_EQ(banner->get_y(), 10);
    }
}

TEST_F(TextDisplayTest, LettersTakeTheThreeColourPatternRestartingAtEveryWord) {
    constexpr int c0 = 0x68A941, c1 = 0x1E8BD8, c2 = 0xFBC52A;
    struct Case {
        std::string text;
        std::vector<int> tints;   // of the pieces that hold a character
    };
    const std::vector<Case> cases = {
        {"abcde f", {c0, c1, c2, c1, c2, c1, c0}},
        {"ab\nab", {c0, c1, c0, c1}},   // the line break takes colour 2 and resets the count
        {"a  b", {c0, c1, c0, c0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        banner->display(c.text);
        EXPECT_EQ(banner->text, c.text);
        EXPECT_EQ(tints(), c.tints);
    }
    // The colours are drawn: the first letter of a word is green.
    banner->display("a");
    const auto& piece = *banner->txt->textFormatted.at(0)->pieces.at(0);
    EXPECT_FLOAT_EQ(piece.red, 0x68 / 255.0f);
    EXPECT_FLOAT_EQ(piece.green, 0xA9 / 255.0f);
    EXPECT_FLOAT_EQ(piece.blue, 0x41 / 255.0f);
}

TEST_F(TextDisplayTest, SlidesInFromTheLeftWithBackOutThenOutToTheRight) {
    banner->display("ab");
    std::vector<double> xs;
    while (banner->_t < 0 && xs.size() < 200) {
        step();
        xs.push_back(banner->txt->x);
    }
    ASSERT_FALSE(xs.empty());
    EXPECT_LT(xs.front(), -200) << "starts a canvas width left of the screen";
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), -1) << "back-out overshoots its end";
    EXPECT_EQ(banner->txt->x, -1);
    // Shown: the graphic rests at -1.
    step();
    EXPECT_EQ(banner->txt->x, -1);
    stepUntil([&] { return banner->_t == -2; });
    // Back-in first pulls back left of where it was, then leaves to the right.
    std::vector<double> out;
    while (banner->busy && out.size() < 200) {
        step();
        out.push_back(banner->txt->x);
    }
    EXPECT_LT(*std::min_element(out.begin(), out.end()), -1);
    EXPECT_EQ(banner->txt->x, 256);
}

TEST_F(TextDisplayTest, ANewTextWhileSlidingOutSlidesInAgain) {
    banner->display("ab");
    stepUntil([&] { return banner->_t == -2; });
    step();
    banner->display("ba");
    EXPECT_EQ(banner->_t, -1);
    EXPECT_EQ(banner->text, "ba");
    EXPECT_LT(banner->motion->value, -200);
    EXPECT_NEAR(stepUntil([&] { return banner->_t >= 0; }), 1.0, 2 * kFrame);
    EXPECT_TRUE(banner->busy);
    stepUntil([&] { return banner->_t == -2; });
    EXPECT_TRUE(banner->busy);
    stepUntil([&] { return !banner->busy; });
    EXPECT_EQ(banner->txt->x, 256);
}

}  // namespace
