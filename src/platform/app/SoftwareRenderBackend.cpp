#include "platform/app/SoftwareRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/AtlasTexture.hpp"

// The vector loops are built three times on x86-64, for AVX-512 and for AVX2 as well as the
// baseline, and the processor's best is chosen when the program loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PM_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define PM_WIDE_VECTORS
#endif

// Texel rows are spread over pixels with AVX2 shuffles where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PM_TEXEL_SHUFFLES 1
#endif

namespace platform::app {

namespace {

/// x / 255 rounded, for x in 0 .. 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint32_t toChannelByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);   // truncation is floor here
}

/// Scratch lines are worked in whole blocks of this many pixels, so that the vector loops over
/// them need no tail; their storage is rounded up to match.
constexpr int kBlock = 8;

constexpr int wholeBlocks(int n) { return (n + kBlock - 1) / kBlock * kBlock; }

/// Tint and alpha of one quad, as 8-bit factors.
struct Tint {
    std::uint32_t r, g, b, a;
    bool plain;   // all 255: the texel is used as it is
};

/// A texel as it is laid down ("ink"): its channels tinted and its alpha scaled, straight alpha,
/// packed as 0xAARRGGBB.
inline std::uint32_t inkOf(std::uint32_t texel, const Tint& t) {
    const std::uint32_t a = div255((texel >> 24) * t.a);
    const std::uint32_t r = div255(((texel >> 16) & 255) * t.r);
    const std::uint32_t g = div255(((texel >> 8) & 255) * t.g);
    const std::uint32_t b = div255((texel & 255) * t.b);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

/// Turns the texels of wholeBlocks(n) pixels into inks, in place.
PM_WIDE_VECTORS void tintTexels(std::uint32_t* __restrict texels, int n, Tint tint) {
    for (int i = 0; i < n; i += kBlock) {
        for (int j = 0; j < kBlock; ++j) texels[i + j] = inkOf(texels[i + j], tint);
    }
}

/// What the alphas of n inks have in common: their AND (255 when all are opaque), their OR (0
/// when all are clear), and whether any is 0 or 255 (none is when all are translucent).
struct AlphaSummary {
    std::uint32_t all, any, someSolid;
};

PM_WIDE_VECTORS AlphaSummary summariseAlphas(const std::uint32_t* __restrict inks, int n) {
    std::uint32_t all = 255, any = 0, someSolid = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = inks[i] >> 24;
        all &= a;
        any |= a;
        someSolid |= static_cast<std::uint32_t>(a - 1 >= 254);   // 0 wraps round
    }
    return {all, any, someSolid};
}

/// The AND and the OR of the alphas of n <= kBlock inks (someSolid is not worked out); a whole
/// block is summed in one fixed-length loop, which compilers turn into a few vector steps.
inline AlphaSummary summariseBlock(const std::uint32_t* inks, int n) {
    std::uint32_t all = 255, any = 0;
    if (n == kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            all &= inks[i] >> 24;
            any |= inks[i] >> 24;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            all &= inks[i] >> 24;
            any |= inks[i] >> 24;
        }
    }
    return {all, any, 0};
}

/// Lays an ink on a pixel, source-over as GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA does for the
/// colour; the alpha accumulates as a + (1 - a) * old alpha, which is the same sum with the
/// ink's alpha standing in for its colour. Every channel is (ink * a + old * (255 - a)) / 255
/// rounded, worked two channels at a time in 16-bit lanes (no lane exceeds 255 * 255 + 255).
/// An opaque ink gives itself and a clear one leaves the pixel as it was, so it needs no branch.
inline std::uint32_t blendInk(std::uint32_t dst, std::uint32_t ink) {
    constexpr std::uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00800080u;
    const std::uint32_t a = ink >> 24, inv = 255 - a;
    std::uint32_t rb = (ink & kLanes) * a + (dst & kLanes) * inv + kHalf;
    std::uint32_t ga = (((ink >> 8) & 0xFFu) | 0x00FF0000u) * a + ((dst >> 8) & kLanes) * inv + kHalf;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
    return rb | ga;
}

/// Lays n inks on n pixels.
PM_WIDE_VECTORS void blendSpan(std::uint32_t* __restrict dst, const std::uint32_t* __restrict inks, int n) {
    for (int i = 0; i < n; ++i) dst[i] = blendInk(dst[i], inks[i]);
}

using Cover = SoftwareRenderBackend::Cover;
using TexelGroup = SoftwareRenderBackend::TexelGroup;

/// line[i] = source[columns[i]] for the pixels of groups that could not be shuffled, and for the
/// pixels after the last whole group.
void gatherTexels(const std::uint32_t* __restrict source, const int* __restrict columns, int from, int to,
                  std::uint32_t* __restrict line) {
    for (int i = from; i < to; ++i) line[i] = source[columns[i]];
}

#ifdef PM_TEXEL_SHUFFLES
/// spreadTexelRow with AVX2: one load and one shuffle for each group of eight pixels.
__attribute__((target("avx2"))) void shuffleTexelRow(const std::uint32_t* __restrict source,
                                                      const int* __restrict columns, const TexelGroup* groups, int n,
                                                      std::uint32_t* __restrict line) {
    const int whole = n / 8;
    for (int g = 0; g < whole; ++g) {
        if (groups[g].base < 0) {
            gatherTexels(source, columns, 8 * g, 8 * g + 8, line);
            continue;
        }
        const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + groups[g].base));
        const __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups[g].picks));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 8 * g), _mm256_permutevar8x32_epi32(texels, picks));
    }
    gatherTexels(source, columns, 8 * whole, n, line);
}

const bool kHasTexelShuffles = [] {
    __builtin_cpu_init();   // this may run before the library's own start-up code
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

/// The texels of one texel row under the n covered pixels of an upright quad:
/// line[i] = source[columns[i]], eight pixels at a time where their groups allow it.
void spreadTexelRow(const std::uint32_t* source, const int* columns, const TexelGroup* groups, int n,
                    std::uint32_t* line) {
#ifdef PM_TEXEL_SHUFFLES
    if (kHasTexelShuffles) {
        shuffleTexelRow(source, columns, groups, n, line);
        return;
    }
#endif
    (void)groups;
    gatherTexels(source, columns, 0, n, line);
}

/// Asks for the texels of a small source rectangle before the quad is drawn: a sprite's texel
/// rows lie a texture row apart, and read only as each is needed each would wait for memory in
/// turn; asked for together, they arrive together.
void prefetchSource(const display::PixelImage& texture, const engine::DrawQuad& q) {
    constexpr int kLine = 64 / sizeof(std::uint32_t);   // texels per cache line
    constexpr double kMaxTexels = 64 * 64;
    if (!std::isfinite(q.srcX) || !std::isfinite(q.srcY) || !(q.srcWidth > 0) || !(q.srcHeight > 0) ||
        !(static_cast<double>(q.srcWidth) * q.srcHeight <= kMaxTexels)) {
        return;
    }
    const int texW = texture.width(), texH = texture.height();
    const int u0 = std::clamp(static_cast<int>(std::clamp(q.srcX, -1.0f, static_cast<float>(texW))), 0, texW - 1);
    const int v0 = std::clamp(static_cast<int>(std::clamp(q.srcY, -1.0f, static_cast<float>(texH))), 0, texH - 1);
    const int u1 = std::clamp(static_cast<int>(std::clamp(q.srcX + q.srcWidth, -1.0f, static_cast<float>(texW))), 0, texW - 1);
    const int v1 = std::clamp(static_cast<int>(std::clamp(q.srcY + q.srcHeight, -1.0f, static_cast<float>(texH))), 0, texH - 1);
    const std::uint32_t* texels = texture.pixels().data();
    for (int v = v0; v <= v1; ++v) {
        const std::uint32_t* row = texels + static_cast<std::ptrdiff_t>(v) * texW;
        for (int u = u0; u < u1 + kLine; u += kLine) __builtin_prefetch(row + std::min(u, u1));
    }
}

/// The first or last texel index for a sample position: floor(v + bias) kept in [first, last].
/// Positions beyond +-2^30 (and NaN) go to either end, as the clamp would take them anyway.
inline int texelIndex(double v, int first, int last) {
    constexpr double kRange = 1 << 30;
    v = v > -kRange ? v : -kRange;
    v = v < kRange ? v : kRange;
    int t = static_cast<int>(v);   // truncation toward zero
    t -= t > v;
    return t < first ? first : (t > last ? last : t);
}

/// Sub-pixel steps of the snapped corners.
constexpr std::int64_t kSub = 256;
/// Nudges samples that fall exactly on a texel boundary (as pixel centres of quads at half
/// pixels do) clear of it, so that rounding in either back end cannot flip the choice; the
/// OpenGL back end's shader adds the same.
constexpr double kTexelBias = 1.0 / 512;

/// Texel indices from fixed-point samples: out[i] is the whole part of sample + i * step (32.32
/// fixed point) kept in [first, last], for i < n. Returns whether any sample's fraction lies
/// within `near` of a texel edge, where its index must be worked out in full.
PM_WIDE_VECTORS bool stepTexelIndices(std::int64_t sample, std::int64_t step, int n, int first, int last,
                                      std::uint32_t near, int* __restrict out) {
    std::uint32_t anyNear = 0;
    for (int i = 0; i < n; ++i) {
        const auto fraction = static_cast<std::uint32_t>(sample);
        const auto whole = static_cast<std::int32_t>(static_cast<std::uint64_t>(sample) >> 32);
        // fraction < near or fraction >= 2^32 - near, in one unsigned comparison.
        anyNear |= static_cast<std::uint32_t>(fraction + near) < 2 * near;
        out[i] = whole < first ? first : (whole > last ? last : whole);
        sample += step;
    }
    return anyNear != 0;
}

/// Where the texels of a turned quad may be read: columns [uFirst, uLast] and rows [vFirst,
/// vLast] of a texture `width` texels wide; and how near a texel edge each walk's samples may
/// come before they are summed in full.
struct TexelBox {
    int uFirst, uLast, vFirst, vLast, width;
    std::uint32_t nearU, nearV;
};

/// Texel offsets (row * width + column) from a column walk and a row walk stepped together, each
/// as stepTexelIndices does it, for i < n. Returns whether any sample lies near a texel edge.
PM_WIDE_VECTORS bool stepTexelOffsets(std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dv, int n,
                                      TexelBox box, std::ptrdiff_t* __restrict out) {
    std::uint32_t anyNear = 0;
    for (int i = 0; i < n; ++i) {
        const auto uFraction = static_cast<std::uint32_t>(u), vFraction = static_cast<std::uint32_t>(v);
        const auto uWhole = static_cast<std::int32_t>(static_cast<std::uint64_t>(u) >> 32);
        const auto vWhole = static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32);
        anyNear |= static_cast<std::uint32_t>(uFraction + box.nearU) < 2 * box.nearU;
        anyNear |= static_cast<std::uint32_t>(vFraction + box.nearV) < 2 * box.nearV;
        const int column = uWhole < box.uFirst ? box.uFirst : (uWhole > box.uLast ? box.uLast : uWhole);
        const int row = vWhole < box.vFirst ? box.vFirst : (vWhole > box.vLast ? box.vLast : vWhole);
        out[i] = static_cast<std::ptrdiff_t>(row) * box.width + column;
        u += du;
        v += dv;
    }
    return anyNear != 0;
}

/// The texel index (column or row) that pixel centres sample along one axis of the texture,
/// over the pixels of one quad: for pixel (x, y),
///   texelIndex(origin + (slopeX * px + slopeY * py) + bias),  px = x + 0.5 - ox, py = y + 0.5 - oy.
/// The sample is stepped from the quad's first pixel in 32.32 fixed point, along rows and down
/// columns; only where a sample lands so close to a texel edge that the rounding of the full sum
/// could fall on its other side is the sum worked out in full, so the result is the full sum's
/// at every pixel.
class TexelWalk {
public:
    /// For the pixels of the box [x0, x0 + columns) x [y0, y0 + rows).
    TexelWalk(double origin, double slopeX, double slopeY, double ox, double oy, int x0, int y0, int columns, int rows,
              int first, int last)
        : x0_(x0), y0_(y0), first_(first), last_(last), origin_(origin), slopeX_(slopeX), slopeY_(slopeY), ox_(ox), oy_(oy) {
        const double px0 = x0 + 0.5 - ox, py0 = y0 + 0.5 - oy;
        const double start = origin + (slopeX * px0 + slopeY * py0) + kTexelBias;
        // Each of the full sum's roundings (seven, with those of px and py) is within 2^-53 of the
        // largest magnitude involved, so the sum is within 2^-50 of it from the true value, and so
        // is the fixed-point start; rounding the start and the steps to 2^-32 adds 2^-33 per step
        // taken. A sample farther than `slack` from a texel edge has the true value's index, and so
        // has the full sum.
        const double magnitude = std::abs(origin) + std::abs(slopeX) * (std::abs(px0) + columns) +
                                 std::abs(slopeY) * (std::abs(py0) + rows) + 1;
        const double slack = magnitude * 0x1p-49 + (columns + rows + 2) * 0x1p-32;
        const double reach = std::abs(start) + std::abs(slopeX) * columns + std::abs(slopeY) * rows;
        if (!(reach < 0x1p20) || !(slack < 0x1p-10)) {
            exact_ = true;   // each sample is summed in full
            return;
        }
        constexpr double kOne = 0x1p32;
        stepX_ = std::llround(slopeX * kOne);
        stepY_ = std::llround(slopeY * kOne);
        near_ = static_cast<std::uint32_t>(slack * kOne) + 2;
        base_ = std::llround(start * kOne);
    }

    /// The indices of the n pixels (x, y), (x + 1, y), ... of one row; out holds wholeBlocks(n),
    /// the last ones some index inside the texture.
    void fillRow(int x, int y, int n, int* out) const { fill(x, y, n, 1, 0, out); }
    /// The indices of the n pixels (x, y), (x, y + 1), ... of one column.
    void fillColumn(int x, int y, int n, int* out) const { fill(x, y, n, 0, 1, out); }

    /// The texel offsets (row * width + column) of the n pixels (x, y), (x + 1, y), ... of one
    /// row, from the walk of its columns and the walk of its rows; out holds wholeBlocks(n), the
    /// last ones some offset inside the texture.
    static void fillOffsets(const TexelWalk& columns, const TexelWalk& rows, int width, int x, int y, int n,
                            std::ptrdiff_t* out) {
        const auto exactOffset = [&](int px, int py) {
            return static_cast<std::ptrdiff_t>(rows.exactIndex(px, py)) * width + columns.exactIndex(px, py);
        };
        if (columns.exact_ || rows.exact_) {
            for (int i = 0; i < n; ++i) out[i] = exactOffset(x + i, y);
            std::fill(out + n, out + wholeBlocks(n), exactOffset(x, y));
            return;
        }
        const std::int64_t u = columns.sampleAt(x, y), v = rows.sampleAt(x, y);
        const TexelBox box{columns.first_, columns.last_, rows.first_, rows.last_, width, columns.near_, rows.near_};
        if (!stepTexelOffsets(u, columns.stepX_, v, rows.stepX_, wholeBlocks(n), box, out)) return;
        for (int i = 0; i < n; ++i) {
            if (columns.isNear(u + i * columns.stepX_) || rows.isNear(v + i * rows.stepX_)) out[i] = exactOffset(x + i, y);
        }
    }

private:
    std::int64_t sampleAt(int x, int y) const { return base_ + (x - x0_) * stepX_ + (y - y0_) * stepY_; }
    bool isNear(std::int64_t sample) const {
        return static_cast<std::uint32_t>(static_cast<std::uint32_t>(sample) + near_) < 2 * near_;
    }

    void fill(int x, int y, int n, int dx, int dy, int* out) const {
        if (exact_) {
            for (int i = 0; i < n; ++i) out[i] = exactIndex(x + i * dx, y + i * dy);
            std::fill(out + n, out + wholeBlocks(n), first_);
            return;
        }
        const std::int64_t sample = sampleAt(x, y);
        const std::int64_t step = dx * stepX_ + dy * stepY_;
        // Whole blocks: the samples past n cost nothing in the vector loop, and one of them
        // next to a texel edge only asks for the check below.
        if (!stepTexelIndices(sample, step, wholeBlocks(n), first_, last_, near_, out)) return;
        for (int i = 0; i < n; ++i) {
            if (isNear(sample + i * step)) out[i] = exactIndex(x + i * dx, y + i * dy);
        }
    }

    int exactIndex(int x, int y) const {
        const double px = x + 0.5 - ox_, py = y + 0.5 - oy_;
        return texelIndex(origin_ + (slopeX_ * px + slopeY_ * py) + kTexelBias, first_, last_);
    }

    int x0_, y0_, first_, last_;
    double origin_, slopeX_, slopeY_, ox_, oy_;
    bool exact_ = false;
    std::int64_t base_ = 0, stepX_ = 0, stepY_ = 0;
    std::uint32_t near_ = 0;
};

/// Grows a scratch vector to at least n elements, in whole blocks, and gives its storage, kept
/// from quad to quad.
template <class T>
T* grow(std::vector<T>& v, int n) {
    const auto size = static_cast<std::size_t>(wholeBlocks(n));
    if (v.size() < size) v.resize(size);
    return v.data();
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

/// Narrows [from, to) to the pixels p whose centres meet coef * (p * kSub) + k >= least, the
/// inside of one edge along a row or a column: all or none of them when coef is 0. The boundary
/// is guessed by a floating-point division and settled by testing pixels exactly, which is
/// cheaper than dividing 64-bit integers.
void narrowSpan(int& from, int& to, std::int64_t coef, std::int64_t k, std::int64_t least) {
    if (from >= to) return;
    const std::int64_t scaled = coef * kSub;
    auto inside = [&](std::int64_t p) { return scaled * p + k >= least; };
    auto boundary = [&] { return static_cast<double>(least - k) / static_cast<double>(scaled); };
    if (coef == 0) {
        if (k < least) from = to;
    } else if (coef > 0) {
        // The inside is p >= the first pixel inside: find it in (from, to], to when there is none.
        if (inside(from)) return;
        std::int64_t p = static_cast<std::int64_t>(std::clamp(std::ceil(boundary()), from + 1.0, double(to)));
        while (p > from + 1 && inside(p - 1)) --p;
        while (p < to && !inside(p)) ++p;
        from = static_cast<int>(p);
    } else {
        // The inside is p <= the last pixel inside: find it in [from - 1, to - 1), from - 1 when
        // there is none.
        if (inside(to - 1)) return;
        std::int64_t p = static_cast<std::int64_t>(std::clamp(std::floor(boundary()), from - 1.0, to - 2.0));
        while (p >= from && !inside(p)) --p;
        while (p + 1 < to - 1 && inside(p + 1)) ++p;
        to = static_cast<int>(p + 1);
    }
}

}  // namespace

void SoftwareRenderBackend::beginFrame(const engine::FrameInfo& frame) {
    frame_ = frame;
    const int w = std::max(0, frame.windowWidth);
    const int h = std::max(0, frame.windowHeight);
    if (!image_ || image_->width() != w || image_->height() != h) {
        image_ = std::make_shared<display::PixelImage>(w, h);
    }
    clipLeft_ = std::clamp(frame.screenX, 0, w);
    clipTop_ = std::clamp(frame.screenY, 0, h);
    clipRight_ = std::clamp(frame.screenX + std::max(0, frame.screenWidth), clipLeft_, w);
    clipBottom_ = std::clamp(frame.screenY + std::max(0, frame.screenHeight), clipTop_, h);
    // The stage around the screen and the screen itself, each pixel written once.
    std::uint32_t* pixels = image_->pixels().data();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * w;
        if (y < clipTop_ || y >= clipBottom_) {
            std::fill_n(row, w, frame.stageColor);
            continue;
        }
        std::fill_n(row, clipLeft_, frame.stageColor);
        std::fill_n(row + clipLeft_, clipRight_ - clipLeft_, frame.screenColor);
        std::fill_n(row + clipRight_, w - clipRight_, frame.stageColor);
    }
    image_->markChanged();
}

void SoftwareRenderBackend::draw(const engine::DrawList& list) {
    if (!image_) return;
    for (const engine::DrawBatch& batch : list.batches()) {
        if (!batch.texture) continue;
        const display::PixelImage& texture = *batch.texture->image();
        if (texture.width() == 0 || texture.height() == 0) continue;
        const std::size_t count = batch.quads.size();
        for (std::size_t i = 0; i < count; ++i) {
            prefetchSource(texture, batch.quads[i]);
            drawQuad(texture, batch.quads[i]);
        }
    }
    image_->markChanged();
}

void SoftwareRenderBackend::drawQuad(const display::PixelImage& texture, const engine::DrawQuad& q) {
    const float w = q.srcWidth, h = q.srcHeight;
    if (!(w > 0) || !(h > 0) || clipLeft_ >= clipRight_ || clipTop_ >= clipBottom_) return;
    const double det = static_cast<double>(q.a) * q.d - static_cast<double>(q.b) * q.c;
    if (det == 0 || !std::isfinite(det)) return;
    const std::uint32_t tr = toChannelByte(q.red), tg = toChannelByte(q.green), tb = toChannelByte(q.blue), ta = toChannelByte(q.alpha);
    if (ta == 0) return;

    // Corners as the OpenGL back end computes them (in float), snapped to 1/256 pixel like a GL
    // rasteriser's vertex positions. Coverage is decided exactly on the snapped corners.
    const float ax = q.a * w, bx = q.b * w, cy = q.c * h, dy = q.d * h;
    const float cornerX[4] = {q.tx, q.tx + ax, q.tx + ax + cy, q.tx + cy};
    const float cornerY[4] = {q.ty, q.ty + bx, q.ty + bx + dy, q.ty + dy};
    constexpr double kLimit = 1 << 20;   // pixels; keeps the edge products inside 64 bits
    std::int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        const double x = frame_.screenX + static_cast<double>(cornerX[i]);
        const double y = frame_.screenY + static_cast<double>(cornerY[i]);
        if (!(std::abs(x) < kLimit) || !(std::abs(y) < kLimit)) return;
        X[i] = std::llround(x * kSub);
        Y[i] = std::llround(y * kSub);
    }
    const std::int64_t minX = std::min({X[0], X[1], X[2], X[3]}), maxX = std::max({X[0], X[1], X[2], X[3]});
    const std::int64_t minY = std::min({Y[0], Y[1], Y[2], Y[3]}), maxY = std::max({Y[0], Y[1], Y[2], Y[3]});
    // Pixels whose centres (x + 0.5) can lie inside.
    auto firstPixel = [](std::int64_t v) { return static_cast<int>(floorDiv(v - kSub / 2, kSub)); };
    const int x0 = std::clamp(firstPixel(minX), clipLeft_, clipRight_);
    const int x1 = std::clamp(firstPixel(maxX) + 1, clipLeft_, clipRight_);
    const int y0 = std::clamp(firstPixel(minY), clipTop_, clipBottom_);
    const int y1 = std::clamp(firstPixel(maxY) + 1, clipTop_, clipBottom_);
    if (x0 >= x1 || y0 >= y1) return;

    // The quad's edges as functions that are positive inside. A centre exactly on an edge
    // counts when the quad lies to the edge's right, or (for a level edge) above it: OpenGL's
    // rule, whose window rows count from the bottom.
    struct Edge {
        std::int64_t nx, ny, c;   // inside: nx * X + ny * Y + c > 0
        bool keepOnEdge;
    } edges[4];
    const double orientation = det > 0 ? 1 : -1;   // corners run clockwise on screen when positive
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const std::int64_t ex = X[j] - X[i], ey = Y[j] - Y[i];
        Edge& e = edges[i];
        e.nx = orientation > 0 ? -ey : ey;
        e.ny = orientation > 0 ? ex : -ex;
        e.c = -(e.nx * X[i] + e.ny * Y[i]);
        e.keepOnEdge = e.nx > 0 || (e.nx == 0 && e.ny < 0);
    }

    // Pixel centre -> offset (u, v) inside the source rectangle, for sampling.
    const double a = q.a, b = q.b, c = q.c, d = q.d;
    const double ox = frame_.screenX + static_cast<double>(q.tx);
    const double oy = frame_.screenY + static_cast<double>(q.ty);
    const double ia = d / det, ic = -c / det, ib = -b / det, id = a / det;

    const int texW = texture.width(), texH = texture.height();
    const double srcX = q.srcX, srcY = q.srcY;
    const int uFirst = std::clamp(static_cast<int>(std::floor(std::clamp(srcX, -1.0, double(texW)))), 0, texW - 1);
    const int vFirst = std::clamp(static_cast<int>(std::floor(std::clamp(srcY, -1.0, double(texH)))), 0, texH - 1);
    const int uLast = std::clamp(static_cast<int>(std::ceil(std::clamp(srcX + w, -1.0, double(texW)))) - 1, 0, texW - 1);
    const int vLast = std::clamp(static_cast<int>(std::ceil(std::clamp(srcY + h, -1.0, double(texH)))) - 1, 0, texH - 1);
    const std::uint32_t* texels = texture.pixels().data();
    std::uint32_t* target = image_->pixels().data();
    const int stride = image_->width();
    const Tint tint{tr, tg, tb, ta, tr == 255 && tg == 255 && tb == 255 && ta == 255};

    if (q.b == 0 && q.c == 0) {
        // Not turned: coverage and texel column depend on x only, the row on y only. Its upright
        // edges have ny = 0 and its level edges nx = 0.
        int firstX = x0, endX = x1, firstY = y0, endY = y1;
        for (const Edge& e : edges) {
            const std::int64_t least = e.keepOnEdge ? 0 : 1;
            if (e.ny == 0) narrowSpan(firstX, endX, e.nx, e.nx * (kSub / 2) + e.c, least);
            if (e.nx == 0) narrowSpan(firstY, endY, e.ny, e.ny * (kSub / 2) + e.c, least);
        }
        if (firstX >= endX || firstY >= endY) return;
        const int covered = endX - firstX, coveredRows = endY - firstY;
        int* columns = grow(columns_, covered);
        int* rows = grow(rows_, coveredRows);
        std::uint32_t* line = grow(line_, covered);
        TexelWalk(srcX, ia, 0.0, ox, oy, firstX, firstY, covered, coveredRows, uFirst, uLast)
            .fillRow(firstX, firstY, covered, columns);
        TexelWalk(srcY, 0.0, id, ox, oy, firstX, firstY, covered, coveredRows, vFirst, vLast)
            .fillColumn(firstX, firstY, coveredRows, rows);
        const TexelGroup* groups = groupTexels(columns, covered, texW);
        // The inks of the covered pixels depend on the texel row alone: they are worked out once
        // per texel row, with the stretches that are opaque or translucent, and laid on every
        // window row that shows that texel row.
        int lineTexelRow = -1;
        for (int y = firstY; y < endY; ++y) {
            const int texelRowIndex = rows[y - firstY];
            if (texelRowIndex != lineTexelRow) {
                lineTexelRow = texelRowIndex;
                const std::uint32_t* source = texels + static_cast<std::ptrdiff_t>(texelRowIndex) * texW;
                spreadTexelRow(source, columns, groups, covered, line);
                if (!tint.plain) tintTexels(line, covered, tint);   // past `covered` too: harmless
                findStretches(line, covered);
            }
            std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride + firstX;
            for (const Stretch& s : stretches_) {
                const int n = s.end - s.begin;
                if (s.cover == Cover::Opaque) {
                    std::memcpy(row + s.begin, line + s.begin, static_cast<std::size_t>(n) * sizeof *row);
                } else {
                    blendSpan(row + s.begin, line + s.begin, n);
                }
            }
        }
        return;
    }

    // Turned: on each row the centres inside all four edges form one run, found exactly from
    // the edge functions; the texel is looked up pixel by pixel.
    const int columnCount = x1 - x0, rowCount = y1 - y0;
    const TexelWalk columnWalk(srcX, ia, ic, ox, oy, x0, y0, columnCount, rowCount, uFirst, uLast);
    const TexelWalk rowWalk(srcY, ib, id, ox, oy, x0, y0, columnCount, rowCount, vFirst, vLast);
    std::ptrdiff_t* offsets = grow(offsets_, columnCount);
    std::uint32_t* inks = grow(line_, columnCount);
    for (int y = y0; y < y1; ++y) {
        const std::int64_t cy = static_cast<std::int64_t>(y) * kSub + kSub / 2;
        int from = x0, to = x1;
        for (const Edge& e : edges) {
            // e.nx * (x * kSub + kSub / 2) + k >= least, with least 0 on a kept edge and 1 otherwise.
            narrowSpan(from, to, e.nx, e.nx * (kSub / 2) + e.ny * cy + e.c, e.keepOnEdge ? 0 : 1);
        }
        if (from >= to) continue;
        const int n = to - from;
        TexelWalk::fillOffsets(columnWalk, rowWalk, texW, from, y, n, offsets);
        // The offsets past n (to the end of the last block) are inside the texture too, and the
        // tint works whole blocks.
        AlphaSummary alphas{255, 0, 0};
        if (tint.plain) {
            // The alphas are summed up on the way: read back at once, the inks just stored one by
            // one would wait for the stores.
            for (int i = 0; i < n; ++i) {
                inks[i] = texels[offsets[i]];
                alphas.all &= inks[i] >> 24;
                alphas.any |= inks[i] >> 24;
            }
        } else {
            for (int i = 0; i < wholeBlocks(n); ++i) inks[i] = texels[offsets[i]];
            tintTexels(inks, n, tint);
            alphas = summariseAlphas(inks, n);
        }
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride + from;
        if (alphas.all == 255) {
            std::memcpy(row, inks, static_cast<std::size_t>(n) * sizeof *row);
        } else if (alphas.any != 0) {
            blendSpan(row, inks, n);
        }
    }
}

const SoftwareRenderBackend::TexelGroup* SoftwareRenderBackend::groupTexels(const int* columns, int n, int texW) {
    TexelGroup* groups = grow(groups_, n / 8);
    for (int g = 0; g < n / 8; ++g) {
        const int* c = columns + 8 * g;
        const auto [lo, hi] = std::minmax_element(c, c + 8);
        if (*hi - *lo >= 8 || texW < 8) {
            groups[g].base = -1;
            continue;
        }
        // The eight texels read stay inside the texture row.
        groups[g].base = std::min(*lo, texW - 8);
        for (int j = 0; j < 8; ++j) groups[g].picks[j] = c[j] - groups[g].base;
    }
    return groups;
}

void SoftwareRenderBackend::findStretches(const std::uint32_t* inks, int n) {
    stretches_.clear();
    // Most lines are all opaque, all clear or all translucent, which one look at the whole line
    // finds. A line whose first or last block already mixes clear or opaque inks with others (a
    // sprite's clear edge beside its body) is not, and goes to the blocks at once.
    auto mixes = [](const AlphaSummary& block) {
        return block.all != 255 && block.any != 0 && (block.all == 0 || block.any == 255);
    };
    const int lastBlock = (n - 1) / kBlock * kBlock;
    const bool mixedAtAnEnd =
        mixes(summariseBlock(inks, std::min(kBlock, n))) || mixes(summariseBlock(inks + lastBlock, n - lastBlock));
    if (!mixedAtAnEnd) {
        const AlphaSummary alphas = summariseAlphas(inks, n);
        if (alphas.all == 255) {
            stretches_.push_back(Stretch{0, n, Cover::Opaque});
            return;
        }
        if (alphas.any == 0) return;
        if (!alphas.someSolid) {
            stretches_.push_back(Stretch{0, n, Cover::Translucent});
            return;
        }
    }
    // A mixed line is cut in blocks: one that is all opaque is copied, one that is all clear is
    // skipped, and any other is blended, which lays its opaque inks as they are and leaves the
    // pixels under its clear ones, so the picture is the same as cutting it pixel by pixel.
    // Neighbouring blocks of one kind join into one stretch.
    for (int begin = 0; begin < n; begin += kBlock) {
        const int end = std::min(begin + kBlock, n);
        const AlphaSummary block = summariseBlock(inks + begin, end - begin);
        const Cover cover = block.all == 255 ? Cover::Opaque : block.any == 0 ? Cover::Clear : Cover::Translucent;
        if (cover == Cover::Clear) continue;
        if (!stretches_.empty() && stretches_.back().cover == cover && stretches_.back().end == begin) {
            stretches_.back().end = end;
        } else {
            stretches_.push_back(Stretch{begin, end, cover});
        }
    }
}

}  // namespace platform::app
