#include "platform/app/SoftwareRenderBackend.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/engine/AtlasTexture.hpp"

// The blending loops are built twice on x86-64, for AVX2 as well as the baseline, and the
// processor's best is chosen when the program loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PM_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PM_WIDE_VECTORS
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

/// Tint and alpha of one quad, as 8-bit factors.
struct Tint {
    std::uint32_t r, g, b, a;
    bool plain;   // all 255: the texel is used as it is
};

/// A texel as it is laid down ("ink"): its channels tinted and its alpha scaled, straight alpha,
/// packed as 0xAARRGGBB.
inline std::uint32_t inkOf(std::uint32_t texel, const Tint& t) {
    if (t.plain) return texel;
    const std::uint32_t a = div255((texel >> 24) * t.a);
    const std::uint32_t r = div255(((texel >> 16) & 255) * t.r);
    const std::uint32_t g = div255(((texel >> 8) & 255) * t.g);
    const std::uint32_t b = div255((texel & 255) * t.b);
    return (a << 24) | (r << 16) | (g << 8) | b;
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

/// count pixels of one ink made ready for blendBytes: for each byte of each pixel (in memory
/// order), the ink's channel times its alpha (its alpha times 255 for the alpha byte) and
/// 255 - alpha.
void premultiplyInk(std::uint32_t ink, int count, std::uint16_t* weighted, std::uint8_t* remainder) {
    constexpr int kAlphaByte = std::endian::native == std::endian::little ? 3 : 0;
    const std::uint32_t a = ink >> 24;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &ink, sizeof ink);
    bytes[kAlphaByte] = 255;
    std::uint16_t pixel[4];
    for (int k = 0; k < 4; ++k) pixel[k] = static_cast<std::uint16_t>(bytes[k] * a);
    std::uint64_t pixelWeights;
    std::memcpy(&pixelWeights, pixel, sizeof pixel);
    const std::uint32_t pixelRemainders = (255 - a) * 0x01010101u;
    for (int i = 0; i < count; ++i) {
        std::memcpy(weighted + 4 * i, &pixelWeights, sizeof pixelWeights);
        std::memcpy(remainder + 4 * i, &pixelRemainders, sizeof pixelRemainders);
    }
}

/// blendInk byte by byte from premultiplied inks: each byte becomes (old * remainder + weighted)
/// / 255 rounded, all in 16 bits (at most 255 * 255 + 255), which compilers turn into wide
/// vector arithmetic.
PM_WIDE_VECTORS void blendBytes(std::uint8_t* __restrict dst, const std::uint16_t* __restrict weighted,
                                const std::uint8_t* __restrict remainder, int n) {
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint16_t>(dst[i] * remainder[i] + weighted[i] + 128);
        dst[i] = static_cast<std::uint8_t>((x + (x >> 8)) >> 8);
    }
}

using Cover = SoftwareRenderBackend::Cover;

inline Cover coverOf(std::uint32_t ink) {
    const std::uint32_t a = ink >> 24;
    return a == 255 ? Cover::Opaque : a == 0 ? Cover::Clear : Cover::Translucent;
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

/// The texel index (column or row) that the pixels of a row sample, one after another: for
/// pixel x = from + i, texelIndex(origin + (slope * (x + 0.5 - ox) + rowTerm) + bias).
/// The sample is stepped along the row in 32.32 fixed point; only where a step lands so close
/// to a texel edge that the rounding of the full sum could fall on its other side is the sum
/// worked out in full, so the result is the full sum's at every pixel.
class TexelWalk {
public:
    TexelWalk(int n, int from, double ox, double slope, double rowTerm, double origin, int first, int last)
        : from_(from), first_(first), last_(last), ox_(ox), slope_(slope), rowTerm_(rowTerm), origin_(origin) {
        const double pxFirst = from + 0.5 - ox;
        const double start = origin + (slope * pxFirst + rowTerm) + kTexelBias;
        // Each of the sum's five roundings is within 2^-53 of the largest magnitude involved, at
        // the first pixel and at any other; the fixed-point start and step add 2^-33 each per pixel.
        const double magnitude = std::abs(origin) + std::abs(slope) * (std::abs(pxFirst) + n) + std::abs(rowTerm) + 1;
        const double slack = magnitude * 0x1p-49 + (n + 2) * 0x1p-32;
        const double reach = std::abs(start) + std::abs(slope) * n;
        if (!(reach < 0x1p20) || !(slack < 0x1p-10)) {
            near_ = 0x80000000u;   // every fraction counts as near: each sample is summed in full
            return;
        }
        constexpr double kOne = 0x1p32;
        step_ = std::llround(slope * kOne);
        near_ = static_cast<std::uint32_t>(slack * kOne) + 2;
        sample_ = std::llround(start * kOne);
    }

    /// The index for pixel from + i; called for i = 0, 1, 2, ... in turn.
    int next(int i) {
        const auto fraction = static_cast<std::uint32_t>(sample_);
        const auto whole = static_cast<int>(sample_ >> 32);
        sample_ += step_;
        if (fraction < near_ || fraction > ~near_) {
            const double px = (from_ + i) + 0.5 - ox_;
            return texelIndex(origin_ + (slope_ * px + rowTerm_) + kTexelBias, first_, last_);
        }
        return whole < first_ ? first_ : (whole > last_ ? last_ : whole);
    }

private:
    int from_, first_, last_;
    double ox_, slope_, rowTerm_, origin_;
    std::int64_t sample_ = 0, step_ = 0;
    std::uint32_t near_ = 0;
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

/// Narrows [from, to) to the pixels p whose centres meet coef * (p * kSub) + k >= least, the
/// inside of one edge along a row or a column: all or none of them when coef is 0.
void narrowSpan(int& from, int& to, std::int64_t coef, std::int64_t k, std::int64_t least) {
    if (coef == 0) {
        if (k < least) from = to;
    } else if (coef > 0) {
        const std::int64_t first = ceilDiv(least - k, coef * kSub);
        if (first > from) from = static_cast<int>(std::min<std::int64_t>(first, to));
    } else {
        const std::int64_t last = floorDiv(k - least, -coef * kSub);
        if (last + 1 < to) to = static_cast<int>(std::max<std::int64_t>(last + 1, from));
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
        // edges have ny = 0 and its level edges nx = 0. The covered columns form one run, cut
        // into runs of pixels that show the same texel column.
        int firstX = x0, endX = x1, firstY = y0, endY = y1;
        for (const Edge& e : edges) {
            const std::int64_t least = e.keepOnEdge ? 0 : 1;
            if (e.ny == 0) narrowSpan(firstX, endX, e.nx, e.nx * (kSub / 2) + e.c, least);
            if (e.nx == 0) narrowSpan(firstY, endY, e.ny, e.ny * (kSub / 2) + e.c, least);
        }
        if (firstX >= endX || firstY >= endY) return;
        const int covered = endX - firstX;
        const auto count = static_cast<std::size_t>(std::max(covered, endY - firstY));
        if (columns_.size() < count) columns_.resize(count);
        if (rows_.size() < count) rows_.resize(count);
        TexelWalk columnWalk(covered, firstX, ox, ia, 0.0, srcX, uFirst, uLast);
        for (int i = 0; i < covered; ++i) columns_[static_cast<std::size_t>(i)] = columnWalk.next(i);
        TexelWalk rowWalk(endY - firstY, firstY, oy, id, 0.0, srcY, vFirst, vLast);
        for (int i = 0; i < endY - firstY; ++i) rows_[static_cast<std::size_t>(i)] = rowWalk.next(i);
        runs_.clear();
        for (int x = firstX; x < endX; ++x) {
            const int column = columns_[static_cast<std::size_t>(x - firstX)];
            if (!runs_.empty() && runs_.back().column == column) {
                ++runs_.back().end;
            } else {
                runs_.push_back(Run{x, x + 1, column});
            }
        }
        // The inks of the covered pixels depend on the texel row alone: they are worked out once
        // per texel row, with the stretches that are opaque, clear or translucent, and laid on
        // every window row that shows that texel row.
        line_.resize(static_cast<std::size_t>(covered));
        weighted_.resize(4 * line_.size());
        remainder_.resize(4 * line_.size());
        int lineTexelRow = -1;
        for (int y = firstY; y < endY; ++y) {
            const int texelRowIndex = rows_[static_cast<std::size_t>(y - firstY)];
            if (texelRowIndex != lineTexelRow) {
                lineTexelRow = texelRowIndex;
                const std::uint32_t* source = texels + static_cast<std::ptrdiff_t>(texelRowIndex) * texW;
                stretches_.clear();
                for (const Run& run : runs_) {
                    const std::uint32_t ink = inkOf(source[run.column], tint);
                    const int begin = run.begin - firstX, length = run.end - run.begin;
                    std::fill_n(line_.begin() + begin, length, ink);
                    const Cover cover = coverOf(ink);
                    if (cover == Cover::Translucent) {
                        premultiplyInk(ink, length, weighted_.data() + 4 * begin, remainder_.data() + 4 * begin);
                    }
                    if (!stretches_.empty() && stretches_.back().cover == cover) {
                        stretches_.back().end = begin + length;
                    } else {
                        stretches_.push_back(Stretch{begin, begin + length, cover});
                    }
                }
            }
            std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride + firstX;
            for (const Stretch& s : stretches_) {
                const int n = s.end - s.begin;
                if (s.cover == Cover::Opaque) {
                    std::memcpy(row + s.begin, line_.data() + s.begin, static_cast<std::size_t>(n) * sizeof *row);
                } else if (s.cover == Cover::Translucent) {
                    blendBytes(reinterpret_cast<std::uint8_t*>(row + s.begin), weighted_.data() + 4 * s.begin,
                               remainder_.data() + 4 * s.begin, 4 * n);
                }
            }
        }
        return;
    }

    // Turned: on each row the centres inside all four edges form one run, found exactly from
    // the edge functions; the texel is looked up pixel by pixel.
    for (int y = y0; y < y1; ++y) {
        const std::int64_t cy = static_cast<std::int64_t>(y) * kSub + kSub / 2;
        int from = x0, to = x1;
        for (const Edge& e : edges) {
            // e.nx * (x * kSub + kSub / 2) + k >= least, with least 0 on a kept edge and 1 otherwise.
            narrowSpan(from, to, e.nx, e.nx * (kSub / 2) + e.ny * cy + e.c, e.keepOnEdge ? 0 : 1);
        }
        if (from >= to) continue;
        const double py = y + 0.5 - oy;
        const double uRow = ic * py, vRow = id * py;
        const int n = to - from;
        const auto count = static_cast<std::size_t>(n);
        if (line_.size() < count) line_.resize(count);
        std::uint32_t* __restrict inks = line_.data();
        TexelWalk columnWalk(n, from, ox, ia, uRow, srcX, uFirst, uLast);
        TexelWalk rowWalk(n, from, ox, ib, vRow, srcY, vFirst, vLast);
        for (int i = 0; i < n; ++i) {
            const int column = columnWalk.next(i);
            inks[i] = texels[static_cast<std::ptrdiff_t>(rowWalk.next(i)) * texW + column];
        }
        if (!tint.plain) {
            for (int i = 0; i < n; ++i) inks[i] = inkOf(inks[i], tint);
        }
        std::uint32_t opaque = 255, any = 0;   // the AND and the OR of the inks' alphas
        for (int i = 0; i < n; ++i) {
            opaque &= inks[i] >> 24;
            any |= inks[i] >> 24;
        }
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride + from;
        if (opaque == 255) {
            std::memcpy(row, inks, count * sizeof *row);
        } else if (any != 0) {
            blendSpan(row, inks, n);
        }
    }
}

}  // namespace platform::app
