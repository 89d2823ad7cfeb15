/*
 * Implements the 27 easing curves as plain functions of t, plus one table that fixes each curve's
 * name and code. byCode, codeOf, byName and nameOf all index or search that table, so the order of
 * its entries is the saved code. Every curve maps t = 0 to 0 and t = 1 to 1. In between, the back
 * curves overshoot past these bounds and the circ curves need t within 0..1.
 */
#include "platform/engine/Easing.hpp"

#include <cmath>
#include <numbers>

namespace platform::engine {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;          // overshoot of the back curves
constexpr double kBackInOut = kBack * 1.525;

}  // namespace

double Easing::quadIn(double t) { return t * t; }
// Equal to 1 - (1 - t)^2, so t = 0.5 gives 0.75.
double Easing::quadOut(double t) { return -t * (t - 2); }
// The two halves meet at t = 0.5, where 2 * 0.25 and 1 - 2 * 0.25 are both 0.5.
double Easing::quadInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1); }

double Easing::cubeIn(double t) { return t * t * t; }
double Easing::cubeOut(double t) {
    // Mirrors cubeIn: 1 + (t - 1)^3, so t = 0.5 gives 0.875.
    const double u = t - 1;
    return 1 + u * u * u;
}
double Easing::cubeInOut(double t) {
    // 4t^3 on the first half and 1 + 4(t - 1)^3 on the second; both give 0.5 at t = 0.5.
    if (t < 0.5) return 4 * t * t * t;
    const double u = t - 1;
    return 1 + 4 * u * u * u;
}

double Easing::quartIn(double t) { return t * t * t * t; }
double Easing::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double Easing::quartInOut(double t) {
    if (t < 0.5) return 8 * t * t * t * t;
    // The power is even, so the second half subtracts: 1 - 8(t - 1)^4, which is 0.5 at t = 0.5.
    const double u = t - 1;
    return 1 - 8 * u * u * u * u;
}

double Easing::quintIn(double t) { return t * t * t * t * t; }
double Easing::quintOut(double t) {
    const double u = t - 1;
    return 1 + u * u * u * u * u;
}
double Easing::quintInOut(double t) {
    if (t < 0.5) return 16 * t * t * t * t * t;
    const double u = t - 1;
    return 1 + 16 * u * u * u * u * u;
}

double Easing::sineIn(double t) { return 1 - std::cos(t * kPi / 2); }
double Easing::sineOut(double t) { return std::sin(t * kPi / 2); }
// At t = 0.5 this is (1 - cos(pi/2)) / 2 = 0.5.
double Easing::sineInOut(double t) { return (1 - std::cos(kPi * t)) / 2; }

double Easing::bounceOut(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    // Four parabola pieces split at 1/d, 2/d and 2.5/d. At t = 1 the last piece gives 7.5625 *
    // (0.125/2.75)^2 + 0.984375 = 0.015625 + 0.984375 = 1.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
// Mirrors bounceOut in both time and value.
double Easing::bounceIn(double t) { return 1 - bounceOut(1 - t); }
double Easing::bounceInOut(double t) {
    // Each half is a whole bounce squeezed into half the time and scaled to half the height.
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
}

// t must stay within 0..1, or the square root gets a negative argument and gives NaN.
double Easing::circIn(double t) { return 1 - std::sqrt(1 - t * t); }
double Easing::circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double Easing::circInOut(double t) {
    if (t < 0.5) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
    const double u = 2 * t - 2;
    return (std::sqrt(1 - u * u) + 1) / 2;
}

// 2^(10(t - 1)) is about 0.001 at t = 0, so the end is returned as exactly 0. expoOut does the
// same at t = 1.
double Easing::expoIn(double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double Easing::expoOut(double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }
double Easing::expoInOut(double t) {
    // Both ends are exact here too; in the middle, t = 0.5 gives 2^0 / 2 = 0.5.
    if (t == 0 || t == 1) return t;
    if (t < 0.5) return std::pow(2, 20 * t - 10) / 2;
    return (2 - std::pow(2, -20 * t + 10)) / 2;
}

// Dips below 0 before rising: backIn(0.5) = 0.25 * (1.35079 - 1.70158), about -0.0877.
double Easing::backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
double Easing::backOut(double t) {
    const double u = t - 1;
    // Mirrors backIn, so the curve overshoots above 1 before settling.
    return 1 + u * u * ((kBack + 1) * u + kBack);
}
double Easing::backInOut(double t) {
    // Both halves use the larger overshoot. u = 2t runs 0..2, and the second half shifts it down
    // to -1..0.
    const double s = kBackInOut;
    double u = 2 * t;
    if (u < 1) return u * u * ((s + 1) * u - s) / 2;
    u -= 2;
    return (u * u * ((s + 1) * u + s) + 2) / 2;
}

const std::array<Easing::Curve, Easing::count>& Easing::all() {
    // Entry order is the code order: quadIn is code 1 and backInOut is code 27.
    static const std::array<Curve, count> curves = {{
        {"quadIn", &quadIn},       {"quadOut", &quadOut},       {"quadInOut", &quadInOut},
        {"cubeIn", &cubeIn},       {"cubeOut", &cubeOut},       {"cubeInOut", &cubeInOut},
        {"quartIn", &quartIn},     {"quartOut", &quartOut},     {"quartInOut", &quartInOut},
        {"quintIn", &quintIn},     {"quintOut", &quintOut},     {"quintInOut", &quintInOut},
        {"sineIn", &sineIn},       {"sineOut", &sineOut},       {"sineInOut", &sineInOut},
        {"bounceIn", &bounceIn},   {"bounceOut", &bounceOut},   {"bounceInOut", &bounceInOut},
        {"circIn", &circIn},       {"circOut", &circOut},       {"circInOut", &circInOut},
        {"expoIn", &expoIn},       {"expoOut", &expoOut},       {"expoInOut", &expoInOut},
        {"backIn", &backIn},       {"backOut", &backOut},       {"backInOut", &backInOut},
    }};
    return curves;
}

EaseFunction Easing::byCode(int code) {
    // Codes start at 1; 0, negative values and values above 27 give linear.
    if (code < 1 || code > count) return nullptr;
    return all()[static_cast<std::size_t>(code - 1)].function;
}

int Easing::codeOf(EaseFunction ease) {
    if (!ease) return 0;
    const auto& curves = all();
    // Compares function addresses across all 27 entries.
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (curves[i].function == ease) return static_cast<int>(i) + 1;
    return 0;
}

EaseFunction Easing::byName(std::string_view name) {
    for (const auto& c : all())
        if (c.name == name) return c.function;
    return nullptr;
}

std::string_view Easing::nameOf(EaseFunction ease) {
    const int code = codeOf(ease);
    // Goes through codeOf, so an unknown function gives an empty name.
    return code == 0 ? std::string_view() : all()[static_cast<std::size_t>(code - 1)].name;
}

}  // namespace platform::engine
