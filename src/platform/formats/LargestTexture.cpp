/*
 * One relaxed atomic holds the side: setSide(40000) stores MAX_SIDE, setSide(0) changes nothing,
 * and reset restores SOFTWARE_SIDE.
 */
#include "platform/formats/LargestTexture.hpp"

#include <algorithm>

namespace platform::formats {

int LargestTexture::side() { return side_.load(std::memory_order_relaxed); }

void LargestTexture::setSide(int side) {
    if (side >= 1) side_.store(std::min(side, MAX_SIDE), std::memory_order_relaxed);
}

void LargestTexture::reset() { side_.store(SOFTWARE_SIDE, std::memory_order_relaxed); }

}  // namespace platform::formats
