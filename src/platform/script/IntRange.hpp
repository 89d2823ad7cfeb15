#pragma once
// The value of a...b: the integers from a up to b - 1, consumed as they are iterated.

#include <cstdint>
#include <string>

#include "platform/core/ClassBuilder.hpp"

namespace platform::script {

class IntRange : public core::Object {
    PM_CLASS(IntRange)
public:
    IntRange(std::int32_t from, std::int32_t to) : current_(from), end_(to) {}

    bool hasNext() const { return current_ < end_; }
    std::int32_t next() { return current_++; }
    std::string toText() const override;

private:
    std::int32_t current_;
    std::int32_t end_;
};

}  // namespace platform::script
