#pragma once
// A point in time as milliseconds since 1970-01-01 00:00:00 UTC, written as local time
// "YYYY-MM-DD hh:mm:ss".

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Object.hpp"

namespace platform::core {

class DateValue : public Object {
public:
    explicit DateValue(double milliseconds) : time_(milliseconds) {}

    /// Milliseconds since 1970 (UTC).
    double time() const { return time_; }
    /// The local date and time "YYYY-MM-DD hh:mm:ss"; "Invalid Date" when the time is not a
    /// finite number within the range a date can hold.
    std::string toText() const override;

    /// The time of a local date and time written exactly as "YYYY-MM-DD hh:mm:ss" (digits where
    /// the digits go); nothing when the text has another shape.
    static std::optional<double> parseLocal(std::string_view text);

private:
    double time_;
};

}  // namespace platform::core
