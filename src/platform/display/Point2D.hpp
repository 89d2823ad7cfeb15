/*
 * A plain pair of double coordinates, compared member by member.
 */
#pragma once

namespace platform::display {

struct Point2D {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point2D&, const Point2D&) = default;
};

}  // namespace platform::display
