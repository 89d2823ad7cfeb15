#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ByteBuffer.hpp"

namespace harness {

/// The bytes a buffer holds, as a vector tests can compare and print.
inline std::vector<std::uint8_t> bytesOf(const platform::core::ByteBuffer& buffer) {
    return std::vector<std::uint8_t>(buffer.data().begin(), buffer.data().end());
}

}  // namespace harness
