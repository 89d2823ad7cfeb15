#pragma once
// The standard easing curves. An easing maps the linear progress t (0..1) of a tween to the
// eased progress; a null easing means linear. Each curve has a stable code, written into
// saved motions: 0 for none, 1 to 27 for the curves in the order of `all()`.

#include <array>
#include <string_view>

namespace platform::engine {

using EaseFunction = double (*)(double);

class Easing {
public:
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);

    struct Curve {
        std::string_view name;
        EaseFunction function;
    };
    static constexpr int count = 27;
    /// The curves in code order: all()[code - 1].
    static const std::array<Curve, count>& all();

    /// The curve of a code 1..27; nullptr (linear) for 0 and for any other value.
    static EaseFunction byCode(int code);
    /// The code of a curve; 0 for nullptr and for a function that is not one of the 27.
    static int codeOf(EaseFunction ease);
    /// The curve of a name ("quadIn"); nullptr when no curve has that name.
    static EaseFunction byName(std::string_view name);
    /// The name of a curve; empty for nullptr and for a function that is not one of the 27.
    static std::string_view nameOf(EaseFunction ease);
    /// ease(t), or t when ease is null.
    static double apply(EaseFunction ease, double t) { return ease ? ease(t) : t; }
};

}  // namespace platform::engine
