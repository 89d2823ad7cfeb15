#pragma once
// A motion along a path of straight segments and quadratic curves, at constant speed along the
// path: the eased progress is a fraction of the path's length.

#include <vector>

#include "platform/display/Point2D.hpp"
#include "platform/engine/EngineMotion.hpp"

namespace platform::engine {

class EnginePathMotion : public EngineMotion {
    PM_CLASS(EnginePathMotion)
public:
    explicit EnginePathMotion(Listener complete = {}, TweenMode mode = TweenMode::Persist)
        : EngineMotion(0, mode, std::move(complete)) {}

    /// The first point starts the path; each later one adds a straight segment to it.
    void addPoint(double x, double y);
    /// Adds a quadratic curve from the last point through the pull of the control point to
    /// (x, y). Error when the path has no point yet.
    void addCurve(double controlX, double controlY, double x, double y);
    void clearPoints();
    /// The points given to addPoint and the end points of curves, in order (not the controls).
    int pointCount() const { return static_cast<int>(points_.size()); }
    display::Point2D getPoint(int index) const;
    /// Length of the whole path in pixels.
    double distance() const { return length_; }

    /// Starts the motion from the first point over the duration.
    void setMotion(double duration, EaseFunction ease = nullptr);
    /// Starts the motion with the duration = length / speed (pixels per second); a speed that
    /// is not positive completes it at once.
    void setMotionSpeed(double speed, EaseFunction ease = nullptr);

protected:
    void updateValues() override;

private:
    struct Segment {
        display::Point2D from, control, to;
        bool curve = false;
        double start = 0;   // distance along the path where the segment begins
        double length = 0;
        std::vector<double> lengths;  // curves: length up to each sample of the curve parameter
    };
    static display::Point2D curvePoint(const Segment& s, double u);
    void placeAt(double distance);

    std::vector<display::Point2D> points_;
    std::vector<Segment> segments_;
    double length_ = 0;
};

}  // namespace platform::engine
