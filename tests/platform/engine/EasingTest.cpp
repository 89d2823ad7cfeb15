// The 27 easing curves by code, checked against the standard formulas written out here in
// their usual (time, begin, change, duration) form.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/engine/Easing.hpp"

using platform::engine::Easing;

namespace {

constexpr double pi = std::numbers::pi;

// Standard curves with begin 0, change 1, duration 1.
double bounceOutRef(double t) {
    // Four parabolas with the same coefficient, each re-centred on its own segment; at t = 0.5 the
    // second branch applies (0.5 < 2/2.75), t becomes 0.5 - 1.5/2.75 ≈ -0.04545, and 7.5625 * t *
    // t + 0.75 gives 0.765625, the spot value checked below.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// One row per curve: the numeric code, the name that byName and nameOf must agree on, and the
// reference function it is compared against.
struct Reference {
    int code;
    const char* name;
    std::function<double(double)> f;
};

// Rows run through codes 1 to 27 with no gaps; the first test requires the row count to equal
// Easing::count, so a curve added to Easing without a row here fails.
const Reference references[] = {
    {1, "quadIn", [](double t) { return t * t; }},
    {2, "quadOut", [](double t) { return -t * (t - 2); }},
    {3, "quadInOut", [](double t) { t *= 2; return t < 1 ? t * t / 2 : -((t - 1) * (t - 3) - 1) / 2; }},
    {4, "cubeIn", [](double t) { return std::pow(t, 3); }},
    {5, "cubeOut", [](double t) { return std::pow(t - 1, 3) + 1; }},
    {6, "cubeInOut", [](double t) { t *= 2; return t < 1 ? std::pow(t, 3) / 2 : (std::pow(t - 2, 3) + 2) / 2; }},
    {7, "quartIn", [](double t) { return std::pow(t, 4); }},
    {8, "quartOut", [](double t) { return -(std::pow(t - 1, 4) - 1); }},
    {9, "quartInOut", [](double t) { t *= 2; return t < 1 ? std::pow(t, 4) / 2 : -(std::pow(t - 2, 4) - 2) / 2; }},
    {10, "quintIn", [](double t) { return std::pow(t, 5); }},
    {11, "quintOut", [](double t) { return std::pow(t - 1, 5) + 1; }},
    {12, "quintInOut", [](double t) { t *= 2; return t < 1 ? std::pow(t, 5) / 2 : (std::pow(t - 2, 5) + 2) / 2; }},
    {13, "sineIn", [](double t) { return -std::cos(t * pi / 2) + 1; }},
    {14, "sineOut", [](double t) { return std::sin(t * pi / 2); }},
    {15, "sineInOut", [](double t) { return -(std::cos(pi * t) - 1) / 2; }},
    {16, "bounceIn", [](double t) { return 1 - bounceOutRef(1 - t); }},
    {17, "bounceOut", [](double t) { return bounceOutRef(t); }},
    {18, "bounceInOut",
     [](double t) { return t < 0.5 ? (1 - bounceOutRef(1 - 2 * t)) / 2 : bounceOutRef(2 * t - 1) / 2 + 0.5; }},
    {19, "circIn", [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
    {20, "circOut", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {21, "circInOut", [](double t) {
         // In-out curves double t so each half runs over 0..2; the first half is the in-curve
         // halved and the second is the out-curve halved and lifted by 0.5.
         t *= 2;
         return t < 1 ? -(std::sqrt(1 - t * t) - 1) / 2 : (std::sqrt(1 - (t - 2) * (t - 2)) + 1) / 2;
     }},
    {22, "expoIn", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {23, "expoOut", [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
    {24, "expoInOut", [](double t) {
         // The exponential formulas miss the end points (2^-10 / 2 at t = 0), so 0 and 1 are
         // returned exactly; without this the end point checks at 1e-12 would fail.
         if (t == 0 || t == 1) return t;
         t *= 2;
         return t < 1 ? std::pow(2, 10 * (t - 1)) / 2 : (-std::pow(2, -10 * (t - 1)) + 2) / 2;
     }},
    {25, "backIn", [](double t) { const double s = 1.70158; return t * t * ((s + 1) * t - s); }},
    {26, "backOut", [](double t) { const double s = 1.70158; t -= 1; return t * t * ((s + 1) * t + s) + 1; }},
    {27, "backInOut", [](double t) {
         // The in-out variant uses a larger s than backIn and backOut, so its overshoot differs
         // from theirs.
         const double s = 1.70158 * 1.525;
         t *= 2;
         if (t < 1) return t * t * ((s + 1) * t - s) / 2;
         t -= 2;
         return (t * t * ((s + 1) * t + s) + 2) / 2;
     }},
};

TEST(Easing, EveryCodeMatchesTheStandardCurveAtFixedPoints) {
    // Every code Easing knows must have a reference row, and no row may be extra.
    ASSERT_EQ(std::size(references), static_cast<std::size_t>(Easing::count));
    for (const Reference& r : references) {
        // byCode, nameOf, codeOf and byName must all map to one another for each code.
        const auto ease = Easing::byCode(r.code);
        ASSERT_NE(ease, nullptr) << r.code;
        EXPECT_EQ(Easing::nameOf(ease), r.name) << r.code;
        EXPECT_EQ(Easing::codeOf(ease), r.code);
        EXPECT_EQ(Easing::byName(r.name), ease);
        // Five samples including both end points, each compared at a tolerance of 1e-12.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
            EXPECT_NEAR(ease(t), r.f(t), 1e-12) << r.name << " at " << t;
        // The end points are also pinned to 0 and 1 directly, so a wrong reference row cannot pass
        // just by matching a wrong curve.
        EXPECT_NEAR(ease(0), 0, 1e-12) << r.name;
        EXPECT_NEAR(ease(1), 1, 1e-12) << r.name;
    }
}

TEST(Easing, SpotValues) {
    // A few values worked out by hand, independent of the formulas above.
    EXPECT_DOUBLE_EQ(Easing::byCode(1)(0.5), 0.25);
    // cubeOut: (0.5 - 1)^3 + 1 = -0.125 + 1 = 0.875.
    EXPECT_DOUBLE_EQ(Easing::byCode(5)(0.5), 0.875);
    EXPECT_DOUBLE_EQ(Easing::byCode(17)(0.5), 0.765625);
    // expoIn: 2^(10 * (0.5 - 1)) = 2^-5 = 1/32.
    EXPECT_DOUBLE_EQ(Easing::byCode(22)(0.5), 1.0 / 32);
    EXPECT_DOUBLE_EQ(Easing::byCode(15)(0.5), 0.5);
    // backIn at 0.25: 0.0625 * (2.70158 * 0.25 - 1.70158) ≈ 0.0625 * -1.026, below 0.
    EXPECT_LT(Easing::byCode(25)(0.25), 0);  // back curves overshoot
    // backOut at 0.75: t becomes -0.25, 0.0625 * (2.70158 * -0.25 + 1.70158) + 1 ≈ 1.064, above 1.
    EXPECT_GT(Easing::byCode(26)(0.75), 1);
}

TEST(Easing, CodeZeroAndUnknownCodesAreLinear) {
    // 28 is one past the last code; negative, zero and large codes all give nullptr, which apply
    // treats as the identity curve.
    for (int code : {0, -1, 28, 1000}) EXPECT_EQ(Easing::byCode(code), nullptr) << code;
    EXPECT_EQ(Easing::codeOf(nullptr), 0);
    auto own = [](double t) { return t; };
    // Unary plus turns the captureless lambda into a plain function pointer, the form codeOf
    // compares; a pointer Easing does not know maps to 0.
    EXPECT_EQ(Easing::codeOf(+own), 0);  // a curve of the game's own is written as 0
    EXPECT_EQ(Easing::byName("elasticOut"), nullptr);
    // A null curve leaves the time unchanged.
    EXPECT_EQ(Easing::apply(nullptr, 0.3), 0.3);
}

}  // namespace
