#include "platform/app/SoftwareRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/AtlasTexture.hpp"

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

/// A texel as it is laid down: its channels tinted and its alpha scaled, straight alpha.
struct Ink {
    std::uint32_t r, g, b, a;
};

inline Ink inkOf(std::uint32_t texel, const Tint& t) {
    Ink k{(texel >> 16) & 255, (texel >> 8) & 255, texel & 255, texel >> 24};
    if (!t.plain) {
        k.a = div255(k.a * t.a);
        k.r = div255(k.r * t.r);
        k.g = div255(k.g * t.g);
        k.b = div255(k.b * t.b);
    }
    return k;
}

inline std::uint32_t opaquePixel(const Ink& k) { return 0xFF000000u | (k.r << 16) | (k.g << 8) | k.b; }

/// Blends a translucent ink (alpha 1 .. 254) over the pixel: source-over, as GL_SRC_ALPHA,
/// GL_ONE_MINUS_SRC_ALPHA does for the colour; the alpha accumulates as a + (1 - a) * old alpha.
inline void blend(std::uint32_t& dst, const Ink& k) {
    const std::uint32_t inv = 255 - k.a;
    const std::uint32_t dr = (dst >> 16) & 255, dg = (dst >> 8) & 255, db = dst & 255, da = dst >> 24;
    const std::uint32_t outA = k.a + div255(da * inv);
    const std::uint32_t outR = div255(k.r * k.a + dr * inv);
    const std::uint32_t outG = div255(k.g * k.a + dg * inv);
    const std::uint32_t outB = div255(k.b * k.a + db * inv);
    dst = (outA << 24) | (outR << 16) | (outG << 8) | outB;
}

/// Lays one texel on one pixel: nothing when the ink is clear, the ink when it is opaque.
inline void put(std::uint32_t& dst, std::uint32_t texel, const Tint& t) {
    const Ink k = inkOf(texel, t);
    if (k.a == 0) return;
    if (k.a == 255) {
        dst = opaquePixel(k);
        return;
    }
    blend(dst, k);
}

/// floor(v) as an int for |v| < 2^30; beyond that (and for NaN) a value past either end, which
/// the texel clamps then bring back to the first or last texel.
inline int floorToInt(double v) {
    constexpr double kRange = 1 << 30;
    if (!(v > -kRange)) return std::numeric_limits<int>::min();
    if (!(v < kRange)) return std::numeric_limits<int>::max();
    const int t = static_cast<int>(v);   // truncation toward zero
    return t > v ? t - 1 : t;
}

/// Sub-pixel steps of the snapped corners.
constexpr std::int64_t kSub = 256;
/// Nudges samples that fall exactly on a texel boundary (as pixel centres of quads at half
/// pixels do) clear of it, so that rounding in either back end cannot flip the choice; the
/// OpenGL back end's shader adds the same.
constexpr double kTexelBias = 1.0 / 512;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

}  // namespace

void SoftwareRenderBackend::beginFrame(const engine::FrameInfo& frame) {
    frame_ = frame;
    const int w = std::max(0, frame.windowWidth);
    const int h = std::max(0, frame.windowHeight);
    if (!image_ || image_->width() != w || image_->height() != h) {
        image_ = std::make_shared<display::PixelImage>(w, h, true, frame.stageColor);
    } else {
        image_->fill(frame.stageColor);
    }
    clipLeft_ = std::clamp(frame.screenX, 0, w);
    clipTop_ = std::clamp(frame.screenY, 0, h);
    clipRight_ = std::clamp(frame.screenX + std::max(0, frame.screenWidth), clipLeft_, w);
    clipBottom_ = std::clamp(frame.screenY + std::max(0, frame.screenHeight), clipTop_, h);
    image_->fillRect(display::Rect{static_cast<double>(clipLeft_), static_cast<double>(clipTop_),
                                   static_cast<double>(clipRight_ - clipLeft_),
                                   static_cast<double>(clipBottom_ - clipTop_)},
                     frame.screenColor);
}

void SoftwareRenderBackend::draw(const engine::DrawList& list) {
    if (!image_) return;
    for (const engine::DrawBatch& batch : list.batches()) {
        if (!batch.texture) continue;
        const display::PixelImage& texture = *batch.texture->image();
        if (texture.width() == 0 || texture.height() == 0) continue;
        for (const engine::DrawQuad& quad : batch.quads) drawQuad(texture, quad);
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
    auto texelColumn = [&](double u) { return std::clamp(floorToInt(srcX + u + kTexelBias), uFirst, uLast); };
    auto texelRow = [&](double v) { return std::clamp(floorToInt(srcY + v + kTexelBias), vFirst, vLast); };
    const std::uint32_t* texels = texture.pixels().data();
    std::uint32_t* target = image_->pixels().data();
    const int stride = image_->width();
    const Tint tint{tr, tg, tb, ta, tr == 255 && tg == 255 && tb == 255 && ta == 255};

    if (q.b == 0 && q.c == 0) {
        // Not turned: coverage and texel column depend on x only, the row on y only. Its upright
        // edges have ny = 0 and its level edges nx = 0. The covered columns form one run, cut
        // into runs of pixels that show the same texel column.
        runs_.clear();
        int covered = 0, firstX = 0;
        for (int x = x0; x < x1; ++x) {
            const std::int64_t cx = static_cast<std::int64_t>(x) * kSub + kSub / 2;
            bool in = true;
            for (const Edge& e : edges) {
                if (e.ny != 0) continue;
                const std::int64_t f = e.nx * cx + e.c;
                if (f < 0 || (f == 0 && !e.keepOnEdge)) in = false;
            }
            if (!in) continue;
            if (covered++ == 0) firstX = x;
            const int column = texelColumn(ia * (x + 0.5 - ox));
            if (!runs_.empty() && runs_.back().column == column && runs_.back().end == x) {
                ++runs_.back().end;
            } else {
                runs_.push_back(Run{x, x + 1, column});
            }
        }
        if (runs_.empty()) return;
        // A row whose every pixel took an opaque texel depends on the texels alone, so the next
        // row, when it reads the same texel row, is a copy of it.
        int lastRow = -2, lastTexelRow = -1;
        bool lastOpaque = false;
        for (int y = y0; y < y1; ++y) {
            const std::int64_t cy = static_cast<std::int64_t>(y) * kSub + kSub / 2;
            bool in = true;
            for (const Edge& e : edges) {
                if (e.nx != 0) continue;
                const std::int64_t f = e.ny * cy + e.c;
                if (f < 0 || (f == 0 && !e.keepOnEdge)) in = false;
            }
            if (!in) continue;
            const int texelRowIndex = texelRow(id * (y + 0.5 - oy));
            std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride;
            if (lastOpaque && lastRow == y - 1 && lastTexelRow == texelRowIndex) {
                std::memcpy(row + firstX, row - stride + firstX, static_cast<std::size_t>(covered) * sizeof *row);
                lastRow = y;
                continue;
            }
            const std::uint32_t* source = texels + static_cast<std::ptrdiff_t>(texelRowIndex) * texW;
            bool opaque = true;
            for (const Run& run : runs_) {
                const Ink k = inkOf(source[run.column], tint);
                if (k.a == 255) {
                    std::fill(row + run.begin, row + run.end, opaquePixel(k));
                } else {
                    opaque = false;
                    if (k.a == 0) continue;
                    for (int x = run.begin; x < run.end; ++x) blend(row[x], k);
                }
            }
            lastRow = y;
            lastTexelRow = texelRowIndex;
            lastOpaque = opaque;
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
            const std::int64_t k = e.nx * (kSub / 2) + e.ny * cy + e.c;
            const std::int64_t least = e.keepOnEdge ? 0 : 1;
            if (e.nx == 0) {
                if (k < least) from = to;
            } else if (e.nx > 0) {
                const std::int64_t first = ceilDiv(least - k, e.nx * kSub);
                if (first > from) from = static_cast<int>(std::min<std::int64_t>(first, to));
            } else {
                const std::int64_t last = floorDiv(k - least, -e.nx * kSub);
                if (last + 1 < to) to = static_cast<int>(std::max<std::int64_t>(last + 1, from));
            }
        }
        if (from >= to) continue;
        const double py = y + 0.5 - oy;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = from; x < to; ++x) {
            const double px = x + 0.5 - ox;
            const int tu = texelColumn(ia * px + ic * py);
            const int tv = texelRow(ib * px + id * py);
            put(row[x], texels[static_cast<std::ptrdiff_t>(tv) * texW + tu], tint);
        }
    }
}

}  // namespace platform::app
