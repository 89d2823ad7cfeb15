/*
 * Tests the process-wide random source. Seeding makes the sequence repeatable, random() stays in
 * [0, 1), and randomInt floors bound times a draw and keeps the result in range even for odd
 * bounds or draws. setSource swaps in a caller's function until resetSource. Every fixture test
 * resets the source in TearDown, so a source replaced in one test never feeds the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/RandomSource.hpp"

using namespace platform::core;

namespace {

class RandomSourceTest : public testing::Test {
protected:
    // Runs after every test, even one that fails midway, because setSource changes state shared by
    // the whole process.
    void TearDown() override { RandomSource::resetSource(); }
};

TEST_F(RandomSourceTest, SameSeedGivesTheSameNumbers) {
    RandomSource::seed(1234);
    std::vector<double> first;
    for (int i = 0; i < 20; ++i) first.push_back(RandomSource::random());
    RandomSource::seed(1234);
    // Reseeding with the same value must replay the first 20 draws exactly, so the doubles are
    // compared for equality and not within a tolerance.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomSource::random(), first[i]);
    RandomSource::seed(1235);
    EXPECT_NE(RandomSource::random(), first[0]);
}

TEST_F(RandomSourceTest, NumbersLieInTheHalfOpenUnitRangeAndIntsCoverTheirRange) {
    RandomSource::seed(7);
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double r = RandomSource::random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // With 20000 draws, missing both [0, 0.01) and (0.99, 1) would point to a source that does not
    // cover the whole range.
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);

    std::vector<int> hits(5, 0);
    for (int i = 0; i < 1000; ++i) {
        const int v = RandomSource::randomInt(5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++hits[v];
    }
    // Each of the 5 values expects about 200 of the 1000 draws, so fewer than 100 points to a
    // missing or lopsided value.
    for (int h : hits) EXPECT_GT(h, 100);
}

struct RandomIntCase {
    double drawn;
    int bound;
    int expected;
};

class RandomInt : public RandomSourceTest, public testing::WithParamInterface<RandomIntCase> {};

// Worked example: a draw of 0.25 with bound 4 gives floor(1.0) = 1, while 0.2499 gives
// floor(0.9996) = 0.
TEST_P(RandomInt, IsTheFloorOfBoundTimesTheDraw) {
    const RandomIntCase& c = GetParam();
    RandomSource::setSource([&c] { return c.drawn; });
    EXPECT_EQ(RandomSource::randomInt(c.bound), c.expected);
}

// Bounds of 0 and -3 give 0. A draw of 1.0 is held to bound - 1 = 3, and -0.5 and NaN give 0.
INSTANTIATE_TEST_SUITE_P(Draws, RandomInt,
                         testing::Values(RandomIntCase{0.0, 4, 0}, RandomIntCase{0.2499, 4, 0}, RandomIntCase{0.25, 4, 1},
                                         RandomIntCase{0.5, 3, 1}, RandomIntCase{0.999999, 4, 3},
                                         RandomIntCase{0.5, 0, 0}, RandomIntCase{0.5, -3, 0},
                                         // a replaced source outside [0, 1) still gives an index in range
                                         RandomIntCase{1.0, 4, 3}, RandomIntCase{-0.5, 4, 0},
                                         RandomIntCase{std::numeric_limits<double>::quiet_NaN(), 4, 0}));

TEST_F(RandomSourceTest, ReplacedSourceIsUsedUntilReset) {
    std::vector<double> draws{0.1, 0.7, 0.3};
    std::size_t next = 0;
    RandomSource::setSource([&] { return draws[next++ % draws.size()]; });
    EXPECT_EQ(RandomSource::random(), 0.1);
    EXPECT_EQ(RandomSource::random(), 0.7);
    // The third draw is 0.3, and floor(10 × 0.3) gives 3.
    EXPECT_EQ(RandomSource::randomInt(10), 3);
    RandomSource::resetSource();
    RandomSource::seed(99);
    const double a = RandomSource::random();
    RandomSource::seed(99);
    EXPECT_EQ(RandomSource::random(), a);
    // next stays at 3, so once resetSource has run the seeded draws no longer call the replaced
    // lambda.
    EXPECT_EQ(next, 3u);
}

}  // namespace
