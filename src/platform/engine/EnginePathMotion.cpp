/*
 * Builds a path in which each added point or curve after the first point becomes a segment. Each
 * segment records where it starts along the path and its length, and curves also record running
 * lengths at 64 evenly spaced parameter samples. setMotion puts the point at the path's start and
 * starts the tween. Each step, updateValues turns the eased scale into a distance along the whole
 * length. placeAt then finds the segment by binary search on the start distances and interpolates
 * inside it, inverting the sampled lengths for curves.
 */
#include "platform/engine/EnginePathMotion.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(platform::engine::EnginePathMotion, "platform.engine.EnginePathMotion",
                  platform::engine::EngineMotion) {
    using T = platform::engine::EnginePathMotion;
    c.method("addPoint", &T::addPoint);
    c.method("addCurve", &T::addCurve);
    c.method("clearPoints", &T::clearPoints);
    c.method("distance", &T::distance);
}

namespace platform::engine {

namespace {

// A curve's length is measured as the sum of chords between this many samples.
constexpr int kCurveSamples = 64;

double lengthBetween(const display::Point2D& a, const display::Point2D& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

void EnginePathMotion::addPoint(double x, double y) {
    const display::Point2D p{x, y};
    // The first point only opens the path and makes no segment.
    if (!points_.empty()) {
        Segment s;
        s.from = points_.back();
        s.to = p;
        s.start = length_;
        s.length = lengthBetween(s.from, s.to);
        length_ += s.length;
        segments_.push_back(std::move(s));
    }
    points_.push_back(p);
}

void EnginePathMotion::addCurve(double controlX, double controlY, double x, double y) {
    if (points_.empty()) throw core::Error("A path curve needs a start point");
    Segment s;
    s.curve = true;
    s.from = points_.back();
    s.control = {controlX, controlY};
    s.to = {x, y};
    s.start = length_;
    s.lengths.reserve(kCurveSamples + 1);
    s.lengths.push_back(0);
    display::Point2D previous = s.from;
    // Each sample adds the chord from the previous sample, so lengths[i] is the distance to
    // parameter i/64.
    for (int i = 1; i <= kCurveSamples; ++i) {
        const display::Point2D p = curvePoint(s, static_cast<double>(i) / kCurveSamples);
        s.lengths.push_back(s.lengths.back() + lengthBetween(previous, p));
        previous = p;
    }
    s.length = s.lengths.back();
    length_ += s.length;
    points_.push_back(s.to);
    segments_.push_back(std::move(s));
}

void EnginePathMotion::clearPoints() {
    points_.clear();
    segments_.clear();
    length_ = 0;
}

display::Point2D EnginePathMotion::getPoint(int index) const {
    if (index < 0 || index >= pointCount()) return {};
    return points_[static_cast<std::size_t>(index)];
}

void EnginePathMotion::setMotion(double duration, EaseFunction ease) {
    placeAt(0);
    this->duration = duration;
    this->ease = ease;
    start();
}

void EnginePathMotion::setMotionSpeed(double speed, EaseFunction ease) {
    // For example, a path 300 long at speed 150 takes 2 seconds.
    setMotion(speed > 0 ? length_ / speed : 0, ease);
}

void EnginePathMotion::updateValues() {
    const double t = get_scale();
    // At or past the end, the point lands exactly on the last point instead of going through the
    // search.
    if (t >= 1 && !points_.empty()) {
        x = points_.back().x;
        y = points_.back().y;
        return;
    }
    // For example, with length 300 and scale 0.5, the point is placed at distance 150.
    placeAt(length_ * t);
}

display::Point2D EnginePathMotion::curvePoint(const Segment& s, double u) {
    // Quadratic Bézier in Bernstein form: u=0 gives from and u=1 gives to; u=0.5 gives a quarter
    // of from, half of control and a quarter of to.
    const double v = 1 - u;
    return {v * v * s.from.x + 2 * v * u * s.control.x + u * u * s.to.x,
            v * v * s.from.y + 2 * v * u * s.control.y + u * u * s.to.y};
}

void EnginePathMotion::placeAt(double distance) {
    if (points_.empty()) return;
    // A single point, or a distance that is zero, negative or NaN, places the point at the start.
    if (segments_.empty() || !(distance > 0)) {
        x = points_.front().x;
        y = points_.front().y;
        return;
    }
    distance = std::min(distance, length_);
    // The last segment that begins at or before the distance.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), distance,
                               [](double d, const Segment& s) { return d < s.start; });
    // upper_bound finds the first segment starting after the distance, and stepping back one gives
    // the segment that holds it. For example, with starts 0, 100 and 250, distance 150 picks the
    // one starting at 100, with along = 50.
    const Segment& s = *(it == segments_.begin() ? it : it - 1);
    const double along = distance - s.start;
    // A zero-length segment would divide by zero, so the point goes to its end.
    if (!(s.length > 0)) {
        x = s.to.x;
        y = s.to.y;
        return;
    }
    if (!s.curve) {
        const double f = std::min(along / s.length, 1.0);
        x = s.from.x + (s.to.x - s.from.x) * f;
        y = s.from.y + (s.to.y - s.from.y) * f;
        return;
    }
    // Invert the sampled arc length to find the curve parameter at that distance.
    auto at = std::upper_bound(s.lengths.begin(), s.lengths.end(), along);
    // i is the last sample whose running length is at or below along.
    std::size_t i = at == s.lengths.begin() ? 0 : static_cast<std::size_t>(at - s.lengths.begin()) - 1;
    // When along equals the full curve length, upper_bound returns the end, so i would be 64; it
    // is clamped to 63, the last span.
    i = std::min<std::size_t>(i, kCurveSamples - 1);
    const double span = s.lengths[i + 1] - s.lengths[i];
    // The distance is interpolated linearly between two samples; with lengths 10 and 14 and along
    // 12, within is 0.5 and the parameter is (i+0.5)/64.
    const double within = span > 0 ? std::clamp((along - s.lengths[i]) / span, 0.0, 1.0) : 0;
    const display::Point2D p = curvePoint(s, (static_cast<double>(i) + within) / kCurveSamples);
    x = p.x;
    y = p.y;
}

}  // namespace platform::engine
