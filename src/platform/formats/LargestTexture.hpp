#pragma once
// The widest and tallest picture the renderer holds as one texture. Every picture the game loads
// becomes a texture, so the picture readers refuse a file whose header declares a larger side,
// before anything is allocated for its pixels. The value is the software back end's until a
// renderer reports what its device holds.

#include <atomic>

namespace platform::formats {

class LargestTexture {
public:
    /// What the software back end holds.
    static constexpr int SOFTWARE_SIDE = 16384;
    /// The most a renderer may report: vertices carry texel bounds as 16-bit numbers.
    static constexpr int MAX_SIDE = 32768;

    /// The largest side in pixels a picture may have.
    static int side();
    /// A renderer reports what its device holds (held to MAX_SIDE); a value below 1 is ignored.
    static void setSide(int side);
    /// Back to the software back end's size (its renderer is gone).
    static void reset();

private:
    static inline std::atomic<int> side_{SOFTWARE_SIDE};
};

}  // namespace platform::formats
