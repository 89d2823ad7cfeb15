#pragma once
// A pair of whole numbers: grid cells, world-map positions, measured text sizes. Mutable and
// shared by reference.

#include <cstdint>

#include "platform/core/ClassBuilder.hpp"

namespace utils::structs {

class IntPoint : public platform::core::Object {
    PM_CLASS(IntPoint)
public:
    explicit IntPoint(std::int32_t x = 0, std::int32_t y = 0) : x(x), y(y) {}

    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace utils::structs
