#pragma once
// Expected byte images of graphic state records, built independently of ByteBuffer: 32-bit
// integers big-endian, 32-bit floats little-endian (the byte order of every state record).

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/ByteBuffer.hpp"

namespace testsupport {

class RecordBytes {
public:
    RecordBytes& i(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    RecordBytes& f(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int shift = 0; shift <= 24; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    /// The base part: x, y, red, green, blue, alpha, scaleX, scaleY, width, height, visible, active.
    RecordBytes& base(float x, float y, float r, float g, float b, float a, float sx, float sy, int w, int h,
                      bool visible, bool active) {
        return f(x).f(y).f(r).f(g).f(b).f(a).f(sx).f(sy).i(w).i(h).i(visible ? 1 : 0).i(active ? 1 : 0);
    }

    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> bytesOf(const platform::core::ByteBuffer& buffer) {
    return {buffer.data().begin(), buffer.data().end()};
}

}  // namespace testsupport
