#pragma once
// Pictures of the 256 x 160 logical screen composed in a test, and their comparison with a
// window screenshot at a whole-number zoom.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/PixelImage.hpp"

namespace e2e {

constexpr int kLogicalWidth = 256;
constexpr int kLogicalHeight = 160;

/// Draws the ARGB pixel `top` over the opaque pixel `out` with an extra opacity.
inline void blendOver(std::uint32_t& out, std::uint32_t top, double opacity) {
    const double a = (top >> 24) / 255.0 * opacity;
    std::uint32_t mixed = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const double v = ((top >> shift) & 255) * a + ((out >> shift) & 255) * (1 - a);
        mixed |= static_cast<std::uint32_t>(v + 0.5) << shift;
    }
    out = mixed;
}

/// Window pixels that differ from the logical picture by more than `tolerance` in a channel; the
/// first five are described in `report`.
inline int differingPixels(const platform::display::PixelImage& shot, const std::vector<std::uint32_t>& logical,
                           int zoom, int tolerance, std::string& report) {
    std::ostringstream out;
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const std::uint32_t want = logical[static_cast<std::size_t>(y / zoom * kLogicalWidth + x / zoom)];
            const std::uint32_t have = shot.getPixel32(x, y);
            bool same = true;
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((want >> shift) & 255) - static_cast<int>((have >> shift) & 255)) >
                    tolerance)
                    same = false;
            if (!same && ++wrong <= 5)
                out << "window (" << x << ", " << y << "): 0x" << std::hex << have << " instead of 0x" << want
                    << std::dec << "\n";
        }
    report = out.str();
    return wrong;
}

}  // namespace e2e
