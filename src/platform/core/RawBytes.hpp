#pragma once
// A plain block of bytes of fixed length (no position, no byte order).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"

namespace platform::core {

class RawBytes : public Object {
public:
    RawBytes() = default;
    /// A block of `length` zero bytes.
    explicit RawBytes(std::size_t length) : bytes_(length, 0) {}
    explicit RawBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t length() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace platform::core
