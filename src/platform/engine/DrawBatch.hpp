#pragma once
// What game graphics draw: textured, transformed, tinted quads in submission order.
// Graphics append quads through AtlasTexture::drawQuad into the frame's DrawList; a render
// back end (OpenGL or software) consumes the list. Window pixels, nearest sampling, normal
// (source-over, non-premultiplied) blending.

#include <vector>

namespace platform::engine {

class AtlasTexture;

struct DrawQuad {
    // Source rectangle in texture pixels.
    float srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
    // Puts the source pixel at offset (u, v) from the rectangle's top-left corner at
    // (a*u + c*v + tx, b*u + d*v + ty) in window pixels.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Tint multiplies the texel colour channel by channel (1 = unchanged); alpha multiplies its alpha.
    float red = 1, green = 1, blue = 1, alpha = 1;
};

/// A run of quads on one texture.
struct DrawBatch {
    AtlasTexture* texture = nullptr;
    std::vector<DrawQuad> quads;
};

/// The quads of one frame, batched by texture in submission order: a new batch opens whenever
/// the texture changes.
class DrawList {
public:
    void add(AtlasTexture& texture, const DrawQuad& quad) {
        if (batches_.empty() || batches_.back().texture != &texture) batches_.push_back(DrawBatch{&texture, {}});
        batches_.back().quads.push_back(quad);
    }
    void clear() { batches_.clear(); }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    std::size_t quadCount() const {
        std::size_t n = 0;
        for (const auto& b : batches_) n += b.quads.size();
        return n;
    }

    /// The list that drawQuad appends to (main thread only).
    static DrawList& current();

private:
    std::vector<DrawBatch> batches_;
};

}  // namespace platform::engine
