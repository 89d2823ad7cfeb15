#include "platform/app/SoftwareRenderBackend.hpp"

#include <algorithm>
#include <cmath>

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

/// Blends the tinted texel over the pixel (source-over, as GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
/// does for the colour; the alpha accumulates as a - a's complement times the old alpha).
inline void put(std::uint32_t& dst, std::uint32_t texel, const Tint& t) {
    std::uint32_t sa = texel >> 24;
    std::uint32_t sr = (texel >> 16) & 255, sg = (texel >> 8) & 255, sb = texel & 255;
    if (!t.plain) {
        sa = div255(sa * t.a);
        sr = div255(sr * t.r);
        sg = div255(sg * t.g);
        sb = div255(sb * t.b);
    }
    if (sa == 0) return;
    if (sa == 255) {
        dst = 0xFF000000u | (sr << 16) | (sg << 8) | sb;
        return;
    }
    const std::uint32_t inv = 255 - sa;
    const std::uint32_t dr = (dst >> 16) & 255, dg = (dst >> 8) & 255, db = dst & 255, da = dst >> 24;
    const std::uint32_t outA = sa + div255(da * inv);
    const std::uint32_t outR = div255(sr * sa + dr * inv);
    const std::uint32_t outG = div255(sg * sa + dg * inv);
    const std::uint32_t outB = div255(sb * sa + db * inv);
    dst = (outA << 24) | (outR << 16) | (outG << 8) | outB;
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
    auto texelColumn = [&](double u) {
        return std::clamp(static_cast<int>(std::floor(srcX + u + kTexelBias)), uFirst, uLast);
    };
    auto texelRow = [&](double v) {
        return std::clamp(static_cast<int>(std::floor(srcY + v + kTexelBias)), vFirst, vLast);
    };
    const std::uint32_t* texels = texture.pixels().data();
    std::uint32_t* target = image_->pixels().data();
    const int stride = image_->width();
    const Tint tint{tr, tg, tb, ta, tr == 255 && tg == 255 && tb == 255 && ta == 255};
    auto inside = [&](std::int64_t px, std::int64_t py) {
        for (const Edge& e : edges) {
            const std::int64_t f = e.nx * px + e.ny * py + e.c;
            if (f < 0 || (f == 0 && !e.keepOnEdge)) return false;
        }
        return true;
    };

    if (q.b == 0 && q.c == 0) {
        // Not turned: coverage and texel column depend on x only, the row on y only.
        // Its upright edges have ny = 0 and its level edges nx = 0.
        columns_.clear();
        for (int x = x0; x < x1; ++x) {
            const std::int64_t cx = static_cast<std::int64_t>(x) * kSub + kSub / 2;
            bool in = true;
            for (const Edge& e : edges) {
                if (e.ny != 0) continue;
                const std::int64_t f = e.nx * cx + e.c;
                if (f < 0 || (f == 0 && !e.keepOnEdge)) in = false;
            }
            if (in) {
                columns_.push_back(x);
                columns_.push_back(texelColumn(ia * (x + 0.5 - ox)));
            }
        }
        if (columns_.empty()) return;
        for (int y = y0; y < y1; ++y) {
            const std::int64_t cy = static_cast<std::int64_t>(y) * kSub + kSub / 2;
            bool in = true;
            for (const Edge& e : edges) {
                if (e.nx != 0) continue;
                const std::int64_t f = e.ny * cy + e.c;
                if (f < 0 || (f == 0 && !e.keepOnEdge)) in = false;
            }
            if (!in) continue;
            const std::uint32_t* source = texels + static_cast<std::ptrdiff_t>(texelRow(id * (y + 0.5 - oy))) * texW;
            std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride;
            for (std::size_t i = 0; i < columns_.size(); i += 2) put(row[columns_[i]], source[columns_[i + 1]], tint);
        }
        return;
    }

    for (int y = y0; y < y1; ++y) {
        const std::int64_t cy = static_cast<std::int64_t>(y) * kSub + kSub / 2;
        const double py = y + 0.5 - oy;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = x0; x < x1; ++x) {
            if (!inside(static_cast<std::int64_t>(x) * kSub + kSub / 2, cy)) continue;
            const double px = x + 0.5 - ox;
            const int tu = texelColumn(ia * px + ic * py);
            const int tv = texelRow(ib * px + id * py);
            put(row[x], texels[static_cast<std::ptrdiff_t>(tv) * texW + tu], tint);
        }
    }
}

}  // namespace platform::app
