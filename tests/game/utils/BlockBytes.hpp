#pragma once
// Expected byte images of the binary progress records, built independently of ByteBuffer:
// 32-bit integers big-endian, aligned texts as 16-bit length, 16-bit pad count, the bytes and
// zero padding to a multiple of four.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"

namespace testsupport {

class BlockBytes {
public:
    BlockBytes& i(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    BlockBytes& text(const std::string& t) {
        const auto n = static_cast<std::uint16_t>(t.size());
        const std::uint16_t pad = n % 4 == 0 ? 0 : static_cast<std::uint16_t>(4 - n % 4);
        bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        bytes.push_back(static_cast<std::uint8_t>(n));
        bytes.push_back(static_cast<std::uint8_t>(pad >> 8));
        bytes.push_back(static_cast<std::uint8_t>(pad));
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.insert(bytes.end(), pad, 0);
        return *this;
    }
    BlockBytes& append(const BlockBytes& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    platform::core::ByteBuffer buffer() const { return platform::core::ByteBuffer(bytes); }

    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> writtenBytes(const platform::core::ByteBuffer& buffer) {
    return {buffer.data().begin(), buffer.data().end()};
}

}  // namespace testsupport
