#pragma once
// The state of one named repeat query of Controls: when it last answered and the value it was
// last asked with.

#include "platform/core/ClassBuilder.hpp"

class TimeoutValue : public platform::core::Object {
    PM_CLASS(TimeoutValue)
public:
    /// Records `state` at the current TimeStamp reading.
    explicit TimeoutValue(bool state = false);

    /// TimeStamp reading, in seconds, of the last answer.
    double time = 0;
    /// The value last passed for this name.
    bool state = false;
};
