#pragma once
// A picture that an artefact pedestal shows in one of its states, with its offset.

#include <cstdint>
#include <string>

#include "platform/core/ClassBuilder.hpp"

namespace scenes {

class DecorationInfo : public platform::core::Object {
    PM_CLASS(DecorationInfo)
public:
    DecorationInfo(std::string asset = "", std::int32_t x = 0, std::int32_t y = 0) : asset(std::move(asset)), x(x), y(y) {}

    /// Image name.
    std::string asset;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace scenes
